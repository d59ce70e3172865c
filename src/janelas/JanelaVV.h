// "Visualização Volumétrica": direct rendering of a byte volume of the project through the
// texture-brick renderer, with a 1D table or, with a second volume on the same grid, a 2D
// table; around it the project grid and up to three axis slices; lighting from a normals
// volume file. Its own camera (CameraAuxiliar) turns with a virtual trackball and moves with
// the keys.
//
// The project window builds it once, gives it the project's default 1D table whenever a project
// is put in place, clears it when the project is closed, and shows it from "Janelas" ->
// "Volume". Without the renderer (the context lacks what it needs) the window is never shown.
//
// Its volume and tables are the project's: before it touches them again it lets go of any that
// the project has deleted (removed, or the project closed). A lost 1D table gives way to the
// project's default one, a lost 2D table to 1D mode.
//
// The named actions of its canvas and controls (AcoesJanelaVV) call the public operations below.
#ifndef JANELAVV_H
#define JANELAVV_H

#include "Janela.h"
#include "Lut1D.h"
#include "Lut2D.h"
#include "Vigiado.h"

#include <memory>

class CameraAuxiliar;
class EsferaVirtual;
class Fatia;
class GridRenderizavel;
class JanelaProjeto;
class VisualizadorVolumetrico;
class VolumeUChar;

class JanelaVV : public Janela {
public:
  enum { ZOOM = 0, ROTACAO = 1 };

  JanelaVV();
  explicit JanelaVV(Janela* dono);
  ~JanelaVV() override;

  // The dialog when there is a renderer; otherwise the message that there is none. -2.
  int mostra();
  // kind 1 the primary volume (null clears the window), 2 the secondary one. -2.
  int setVolume(VolumeUChar* volume, int tipo);
  void setLut1D(Lut1D* lut);
  void setLut2D(Lut2D* lut);
  // A 2D table about to be deleted: the window lets go of it and, when it was rendering with
  // it, goes back to its 1D table and redraws.
  void retiraLut2D(Lut2D* lut);
  Lut1D* getLut1D() const { return lut1D; }
  Lut2D* getLut2D() const { return lut2D; }
  // Redraws now. -2.
  int desenha();
  // The current 1D table again.
  void notifica(Janela* janela) override;

  // The controls' actions.
  void redimensiona(int largura, int altura);
  void botao(int botao, int pressionado, int x, int y);
  void movimento(int x, int y);
  void teclado(int tecla);
  void setModo(int modo);
  void fatoresDeEscala();
  void escolheVolume(int tipo);
  void escolheLut1D();
  void escolheLut2D();
  void calculaNormais();
  void setIluminacao(int ligada);
  void setGridProjetoVisivel(int visivel);
  void setFundo();
  void alternaFatia(KelElement* toggle, int estado);
  void passoFatia(KelElement* botao);
  // 48 frames turning about the vertical, each saved as "<name>NNN.tif", after the save dialog.
  void salvaVideo();
  // The colour buffer as a TIFF image: 1, or 0 when the buffer cannot be held.
  int salvaImagem(const char* arquivo);
  // The light dialog, from (0, 0, -1); its answer is kept.
  void direcaoLuz();

  // For the windows and tests that look at it.
  KelElement* getDialogo() const { return dialogo; }
  KelElement* getCanvas() const { return canvas; }
  KelElement* getElemento(const char* titulo) const;
  VisualizadorVolumetrico* getVisualizador() const { return visualizador; }
  CameraAuxiliar* getCamera() const { return camera; }
  VolumeUChar* getVolume() const { return volume; }
  Fatia* getFatia(int tipo) const { return fatias[tipo]; }
  bool getFatiaVisivel(int tipo) const { return fatiaVisivel[tipo] != 0; }
  int getModoTF() const { return modoTF; }
  int getModo() const { return modo; }
  int getFundoBranco() const { return fundoBranco; }
  bool getGridProjetoVisivel() const { return gridProjetoVisivel != 0; }
  void getEscala(double* x, double* y, double* z) const;
  void getLuz(double* x, double* y, double* z) const;

protected:
  void criaDialogo();
  void reiniciaEstado();
  void apagaFatias();
  bool tornaCorrente();
  JanelaProjeto* janelaProjeto() const;
  const char* nomeEixo() const;
  void qualidade(bool alta);
  void mostraTabela();

  KelElement* canvas;
  int largura, altura;
  KelElement* botaoVolumePrimario;
  KelElement* botaoVolumeSecundario;
  KelElement* botaoLut1D;
  KelElement* botaoLut2D;
  KelElement* botaoNormais;
  KelElement* botaoEscala;
  KelElement* toggleIluminado;
  KelElement* toggleFatias[3];
  KelElement* botoesFatias[6];
  KelElement* textoIncremento;
  KelElement* radioFundo;
  KelElement* radioModo;
  KelElement* toggleGrade;
  int fundoBranco;
  unsigned char gridProjetoVisivel;
  int arrastando;
  int ultimoX, ultimoY;
  int modo;
  GridRenderizavel* grid;
  double escala[3];
  VolumeUChar* volume;
  // The primary volume's life: a volume the project deletes (removed, or the project closed
  // under us) is forgotten before the window touches it again.
  std::weak_ptr<bool> vidaVolume;
  void esqueceVolumeRemovido();
  // The same for the tables; then for the volume and the tables.
  void esqueceTabelasRemovidas();
  void esqueceRemovidos();
  // The 1D table to the slices (always) and to the renderer (in 1D mode), without a redraw.
  void aplicaLut1D(Lut1D* lut);
  CameraAuxiliar* camera;
  Vigiado<Lut1D> lut1D;
  Vigiado<Lut2D> lut2D;
  int modoTF;
  VisualizadorVolumetrico* visualizador;
  Fatia* fatias[3];
  unsigned char fatiaVisivel[3];
  EsferaVirtual* esfera;
  double luz[3];
};

#endif
