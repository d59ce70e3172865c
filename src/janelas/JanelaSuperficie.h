// "Visualização de Superfície": a small OpenGL view of a list of scene objects of its own
// (horizons and other surfaces), with a simple camera turned by a virtual trackball, per-axis
// scale factors, a light direction, a black or white background, grid outlines, and a seed mode
// in which a click on a surface asks the project window for a seed there.
//
// The window does not own the objects of its list. Its dialog is kept in a field of its own; the
// Janela dialog stays empty.
#ifndef JANELA_SUPERFICIE_H
#define JANELA_SUPERFICIE_H

#include "DirecaoDaLuz.h"
#include "GridRenderizavel.h"
#include "Janela.h"
#include "Lista.h"

#include <vector>

class CameraAuxiliar;
class EsferaVirtual;
class GridVolumetrico;
class JanelaLuz;
class JanelaProjeto;
class Objeto;
struct KelElement;

class JanelaSuperficie : public Janela {
public:
  // The interaction modes.
  enum { ZOOM = 0, ROTACAO = 1, SEMENTE = 2 };

  // Builds the dialog mapped and hidden; the project window is the owner, which names the
  // fastest axis and creates the seeds.
  explicit JanelaSuperficie(JanelaProjeto* janelaProjeto);
  JanelaSuperficie();
  // Destroys the dialog and the light dialog; the objects of the list are not touched.
  ~JanelaSuperficie() override;

  // Shows the dialog; -2.
  int mostra();
  // Draws the scene now and updates the frame-rate label.
  void desenha();

  // The object list; each change refreshes the list control.
  void limpaLista();
  void adicionaObjeto(Objeto* objeto);
  void removeObjeto(Objeto* objeto);
  // The grid outline; its increments become the seeds' cube scale, and the camera is fitted to
  // its box.
  void setGrid(GridVolumetrico grid);

  // The light dialog reports a new direction.
  void notifica(Janela* janela) override;

  // The canvas's callbacks.
  void redimensiona(int largura, int altura);
  void botao(int botao, int pressionado, int x, int y);
  void movimento(int x, int y);

  // The controls' actions.
  void setModo(int modo);
  int getModo() const { return modo; }
  // The mode and background toggles switched on: their "MODE", the background radio.
  void modoDoToggle(KelElement* toggle);
  void fundoDoToggle(KelElement* toggle);
  void selecionaObjetos();
  void setVisibilidade(int estado);
  void setGridVisivel(int estado);
  void setGridProjetoVisivel(int estado);
  void setFundo();
  void mostraDirecaoLuz();
  void fatoresDeEscala();
  void enquadraProjeto();
  void enquadraObjetos();
  // Centres the scene on the box and scales it to fit; a box of no extent leaves the camera as
  // it was.
  void enquadraCaixa(double xmin, double xmax, double ymin, double ymax, double zmin, double zmax);

  // Read-outs.
  KelElement* getDialogo() const { return dialogoSuperficie; }
  KelElement* getCanvas() const { return canvas; }
  KelElement* getLista() const { return listaObjetos; }
  KelElement* getToggleVisivel() const { return toggleVisivel; }
  KelElement* getToggleComGrade() const { return toggleComGrade; }
  KelElement* getRotuloFPS() const { return rotuloFPS; }
  CameraAuxiliar* getCamera() const { return camera; }
  Lista* getObjetos() { return &objetos; }
  JanelaLuz* getJanelaLuz() const { return luz.getJanelaLuz(); }
  bool isFundoBranco() const { return fundoBranco != 0; }
  void getEscalas(double* x, double* y, double* z) const;
  void getCentro(double* x, double* y, double* z) const;

private:
  void criaDialogo();
  void atualizaLista();
  // The modelview of the scene: identity, camera, scale over the grid's increments, centre.
  void aplicaVista();
  // The object under the window point nearest to the eye: true with the hit point.
  bool pontoSob(int x, int y, double* px, double* py, double* pz);
  // The objects whose list items are selected, in order.
  std::vector<Objeto*> selecionados();
  const char* rotuloEixo() const;

  JanelaProjeto* janelaProjeto;
  KelElement* dialogoSuperficie;
  KelElement* canvas;
  KelElement* radioFundo;
  KelElement* toggleVisivel;
  KelElement* toggleComGrade;
  KelElement* molduraComGrade;
  KelElement* listaObjetos;
  KelElement* rotuloFPS;
  char textoFPS[64];
  int largura;
  int altura;
  int fundoBranco;
  int gridProjetoVisivel;
  int arrastando;
  int ultimoX;
  int ultimoY;
  double pontoProximo[3];
  double pontoDistante[3];
  GridRenderizavel* gridRenderizavel;
  CameraAuxiliar* camera;
  double centro[3];
  double escalas[3];
  EsferaVirtual* trackball;
  DirecaoDaLuz luz;
  int modo;
  Lista objetos;
};

#endif
