// The editor of one 2D transfer function: a table of N1 x N2 cells indexed by the byte codes of a
// primary volume (axis 1, horizontal) and a secondary volume (axis 2, vertical). The user draws
// regions (rectangles, polygons) that paint opacity into the table, moves and reshapes them,
// reorders them, sets their trapezoid profiles, edits the colour marks of axis 1 in the strip
// along the bottom, and looks at the table as its opacity, its colour, the joint histogram of
// the two volumes or their cross-plot with the regression line.
//
// From the two volumes the editor computes the statistics it stores in the table (the log of
// the joint histogram, the regression line's end points in codes) and can colour the table by
// the AVO rule: each cell by its quadrant and its distance from the line in standard
// deviations. The volumes are chosen through the owner (ServicosEditorLut) and used only while
// they are still among the project's volumes.
//
// The editor changes the table in place and reports to its owner (Janela::notifica with itself
// as the origin) after every repaint of the table while "Atualizar automaticamente" is on,
// otherwise when the user presses "Atualizar". Once hidden (esconde) or given no table, and once
// the project has deleted its table (removed, or the project closed), it draws only its
// background and touches no table until it is given one.
//
// Canvas: W x H pixels (532 x 532 until resized), origin at the bottom left; 18-pixel margins on
// the left and at the bottom hold the colour strips of the two axes, the rest shows the table.
//
// The editor keeps the dialog, the table and what ties its parts (janelalut2d/): the controls,
// the drawing of the table, the editing with the mouse and the keys, the volumes' statistics.
// Its members below are the entry points of the callbacks and of the owner.
#ifndef JANELALUT2D_H
#define JANELALUT2D_H

#include "Janela.h"
#include "Lut2DComEstatistica.h"
#include "Vigiado.h"

#include <memory>

class ControlesLut2D;
class DesenhoLut2D;
class EdicaoLut2D;
class EstatisticaLut2D;
class JanelaRetangulo;
class ServicosEditorLut;

class JanelaLut2D : public Janela {
public:
  static const int LARGURA_INICIAL = 532;
  static const int ALTURA_INICIAL = 532;
  static constexpr int MARGEM = 18;
  enum { OPACIDADE = 0, HISTOGRAMA = 1, COR = 2, CROSS_PLOT = 3 };
  enum { RETANGULO = 0, POLIGONO = 1, ELIPSE = 2, SELECAO = 3, CONSTRUINDO = 4 };

  // N1 = N2 = 256, no table: builds the trapezoid dialog and the editor's dialog (mapped,
  // hidden).
  explicit JanelaLut2D(Janela* dono);
  // N1 = N2 = 0.
  JanelaLut2D();
  JanelaLut2D(Janela* dono, Lut2DComEstatistica* tabela);
  // Owner, table and sizes of the other editor.
  JanelaLut2D(const JanelaLut2D& outra);
  JanelaLut2D& operator=(const JanelaLut2D&) = delete;
  ~JanelaLut2D() override;

  // The name also becomes the dialog's title.
  void setNome(const char* nome) override;
  // The repaint of the table: base opacity, every region painted in list order, redraw, and the
  // report to the owner while automatic update is on.
  void notifica(Janela* origem) override;
  virtual int fecha();

  // The table to edit (null: none). A polygon still being built is abandoned first.
  void setLut2D(Lut2DComEstatistica* tabela);
  Lut2DComEstatistica* getLut2D() const;
  // Shows the dialog: -2.
  int mostra();
  // Hides the dialog and forgets the table (dropping a polygon being built in it): -2.
  int esconde();
  JanelaRetangulo* getJanelaRetangulo() const;

  // The callbacks' members.
  void desenha();
  void redimensiona(int largura, int altura);
  // botao is '1' (left), '2' or '3' (right); pressionado 1 or 0; y from the top.
  void botao(int botao, int pressionado, int x, int y);
  void movimento(int x, int y);
  // A toolkit key code: the callback's result.
  int teclado(int tecla);
  void selecionaFerramenta(int ferramenta);
  // A view toggle switched on.
  void mudaVisao(int visao);
  void atualizar();
  void automatica();
  // 2 moves the selected regions to the end of the list (the front), 3 to the start.
  void ordena(int modo);
  // The trapezoid dialog for every selected region in turn.
  void editaParametros();
  void habilitaDesvios(bool habilita);

  // Statistics and colourings. kind 1 primary, 2 secondary.
  void escolheVolume(int tipo);
  void setTituloVolumes(const char* primario, const char* secundario);
  void aplicaCor1D();
  // True when the table was coloured; false (with a message) when it could not be.
  bool calculaAVO();

  KelElement* getDialogo() const;
  KelElement* getCanvas() const;
  KelElement* getMenuRegiao() const;
  int getLargura() const;
  int getAltura() const;
  int getVisao() const;
  int getFerramenta() const;
  bool getAVO() const;
  // The codes under a canvas point (y from the bottom); false while the canvas has no room
  // beyond its margins.
  bool pixelParaCelula(int x, int yb, int* i, int* j);

private:
  // The parts read and change the editor's shared state through their base.
  friend class ParteDaJanelaLut2D;

  ServicosEditorLut* servicos() const;
  void informa();
  // The colouring by the marks of axis 1 shown in "Tipo de Lut" and applied.
  void estadoCor1D();

  Vigiado<Lut2DComEstatistica> tabela;
  int n1, n2;
  int visao;
  int automatico;
  bool avo;

  // Made in this order, each after the parts it reads at its making.
  std::unique_ptr<DesenhoLut2D> desenho;
  std::unique_ptr<EdicaoLut2D> edicao;
  std::unique_ptr<EstatisticaLut2D> estatistica;
  std::unique_ptr<ControlesLut2D> controles;
};

#endif
