// The pictures of the dialog's two OpenGL views (the canvases of the Area and Tempo pages, which
// it asks the dialog for). The area view: the selection filled (blue in volume mode, grey in ray
// mode), its corners in red, the outline being dragged (the mouse says where), and in ray mode
// the cells' lines and the rays the steps take. The time bar: the selected range in red. Both
// are white, flat, in pixels from the bottom left, and end by showing the memory available
// anew. It keeps the area view's drawing size, by which grid and view coordinates map. It
// includes none of the parts that draw through it (the pages, the mouse, the steps, the edits).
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

  // The outline of the selection being dragged, shifted by the lines given, shown on the area
  // view from its next drawing on; or none.
  void mostraContorno(int deslocIl, int deslocXl);
  void escondeContorno();

private:
  void iniciaDesenho2D(int largura, int altura);
  void terminaDesenho2D(KelElement* canvas);

  int largura, altura;
  bool contorno = false;
  int contornoIl = 0, contornoXl = 0;
};

#endif
