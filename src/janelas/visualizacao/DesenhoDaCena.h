// The drawing of the view's scene on its 3D canvas: the OpenGL state the view starts with, the
// background, the light fixed to the eye, the project grid's outline, the scene's objects (and
// their own grids; the horizons from the buffers the canvas's context keeps for them,
// SerieDeHorizontes) and, over them, the grid's labels; and the canvas's size, which the camera
// and the labels follow.
//
// The drawing keeps the plan of its scene from one frame to the next (the objects drawn one by one
// and, between them, the series of horizons drawn together), made again only when the scene's list
// changed (the window tells, mudouCena) or an object of it told that it was shown, hidden or had its
// outline shown or hidden (Objeto::mudouDesenho, followed through MudancasDoDesenho): a frame with
// nothing changed does not go through the scene's objects.
#ifndef DESENHO_DA_CENA_H
#define DESENHO_DA_CENA_H

#include "GridRenderizavel.h"
#include "MudancasDoDesenho.h"
#include "ParteDaVisualizacao.h"

#include <memory>
#include <unordered_map>
#include <vector>

class Horizonte;
class Objeto;
class SerieDeHorizontes;

class DesenhoDaCena : public ParteDaVisualizacao {
public:
  explicit DesenhoDaCena(JanelaVisualizacao& janela);
  ~DesenhoDaCena() override;

  // Once, with the canvas's context current.
  void inicializaGL();
  void desenhaCena();
  void setLargura(int largura);
  void setAltura(int altura);
  // The project's survey grid, drawn as an outline with labels.
  void setGrid(const GridVolumetrico& grid);
  const GridVolumetrico& getGrid() const { return gridRenderizavel; }
  // The scene's list changed (an object added or removed, the scene emptied): the plan is made
  // again at the next frame.
  void mudouCena() { planoValido = false; }

  // The canvas's callbacks (user data: this part).
  static void desenha(void* desenho);
  static int callbackRedimensiona(int largura, int altura, void* desenho);

private:
  // How an object is drawn: alone, in a series of horizons, or not at all (a hidden horizon).
  enum Modo : char { SOZINHO, EM_SERIE, OCULTO };
  static Modo modoDe(const Objeto* objeto);
  // A step of the plan: an object drawn alone, or (none) a series of horizons.
  struct Passo {
    Objeto* objeto;
    std::vector<Horizonte*> serie;
  };
  // The plan made again when the scene changed since it was made.
  void atualizaPlano();

  GridRenderizavel gridRenderizavel;
  std::vector<Passo> plano;
  bool planoValido = false;
  // How each object of the plan was drawn when it was made.
  std::unordered_map<const Objeto*, Modo> modos;
  // The scene's objects, followed for their notices.
  MudancasDoDesenho mudancas;
  // The horizons' buffers, kept in the canvas's context from one frame to the next.
  std::unique_ptr<SerieDeHorizontes> horizontes;
  int largura = 500;
  int altura = 500;
};

#endif
