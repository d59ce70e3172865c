// The pictures of the dialog's two OpenGL views. The area view: the selection filled (blue in
// volume mode, grey in ray mode), its corners in red, the outline being dragged (MouseNaArea),
// and in ray mode the cells' lines and the rays the steps take. The time bar: the selected range
// in red. Both are white, flat, in pixels from the bottom left, and end by showing the memory
// available anew. It keeps the area view's drawing size, by which grid and view coordinates map.
#ifndef DESENHO_SUB_GRID_H
#define DESENHO_SUB_GRID_H

#include "ParteDaJanelaSubGrid.h"

class DesenhoSubGrid : public ParteDaJanelaSubGrid {
public:
  explicit DesenhoSubGrid(JanelaSubGrid& janela);
  static void registraChamadas();

  // Nothing while a view has no context.
  void desenhaArea();
  void desenhaTempo();

  // Coordinates of the area view (y from the bottom), and back (y from the top).
  void gridParaCanvas(int inl, int xl, float* x, float* y) const;
  void canvasParaGrid(int x, int y, int* inl, int* xl) const;
  // The selection's corners on the area view; an axis of a single line fills the view.
  void retanguloSelecao(float* x1, float* y1, float* x2, float* y2) const;

  int getLargura() const { return largura; }
  int getAltura() const { return altura; }

private:
  void iniciaDesenho2D(int largura, int altura);
  void terminaDesenho2D(KelElement* canvas);

  int largura, altura;
};

#endif
