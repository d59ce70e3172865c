// The drawing of the table on the editor's canvas: the canvas's size and its world window over
// the table's codes (18-pixel margins on the left and at the bottom), the three colour planes
// filled from the table for the view shown (opacity, colour, log histogram, cross-plot), the
// regions over them, the centre lines and the regression line, and the two axes' colour strips
// with their marks. Without a table it draws only the background.
#ifndef DESENHO_LUT2D_H
#define DESENHO_LUT2D_H

#include "ParteDaJanelaLut2D.h"

struct GrCanvas;
struct KelElement;

class DesenhoLut2D : public ParteDaJanelaLut2D {
public:
  explicit DesenhoLut2D(JanelaLut2D& janela);
  ~DesenhoLut2D() override;

  // The drawing canvases over the toolkit's canvas, once the dialog is mapped (none when the
  // canvas cannot be drawn on: nothing is drawn then).
  void criaCanvas(KelElement* canvas);

  void desenha();
  void redimensiona(int largura, int altura);
  int getLargura() const;
  int getAltura() const;
  // Codes per pixel along axis 1.
  float getEscalaX() const;
  // Whether the canvas has room beyond its margins.
  bool temMundo() const;
  // The canvas made active with its world window on the table; false (nothing done) when there
  // is nothing to draw on.
  bool ativaMundo();
  void ativaCanvas();
  // The codes under a canvas point (y from the bottom); false while the canvas has no room
  // beyond its margins.
  bool pixelParaCelula(int x, int yb, int* i, int* j);
  void recalculaEscala();
  // The planes for an N1 x N2 table, and their release (once no table is edited).
  void alocaPlanos();
  void liberaPlanos();

private:
  void iniciaPaleta();
  // The world window of the active canvas mapped onto the table's codes.
  void configuraMundo();
  void preencheOpacidade();
  void preencheHistograma();
  void preencheCor();
  void preencheCrossPlot();
  void desenhaMarcas(int eixo);

  unsigned char* planos[3];
  unsigned char paleta[3][256];
  int largura, altura;
  float sx, sy;
  GrCanvas* desenhoCanvas;
  GrCanvas* desenhoDuplo;
};

#endif
