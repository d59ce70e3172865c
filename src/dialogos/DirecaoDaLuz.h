// The direction of a 3D view's light fixed to the eye, and the light dialog that changes it: the
// dialog is made once, when first shown, owned here and parented to the view, and starts from the
// current direction. The view hands the reports its children send it (notifica) to recebe; only
// its dialog's set the direction. The light points along its direction, from afar (w = 0).
#ifndef DIRECAODALUZ_H
#define DIRECAODALUZ_H

class Janela;
class JanelaLuz;

class DirecaoDaLuz {
public:
  // Towards -z, the view's own direction; the dialog's owner is the view.
  explicit DirecaoDaLuz(Janela* vista);
  DirecaoDaLuz(const DirecaoDaLuz&) = delete;
  DirecaoDaLuz& operator=(const DirecaoDaLuz&) = delete;
  ~DirecaoDaLuz();

  void mostra();
  // A report of the dialog takes its direction (true); any other window's is ignored (false).
  bool recebe(Janela* origem);
  // The light's position for the eye's light (x, y, z, w).
  const float* getLuz() const { return luz; }
  JanelaLuz* getJanelaLuz() const { return janelaLuz; }

private:
  Janela* vista;
  JanelaLuz* janelaLuz = nullptr;
  float luz[4];
};

#endif
