// The mouse on the area view. The left button on a corner of the selection and a drag: the
// selection spans from the opposite corner to the pointer. On the inside and a drag: an outline
// follows, kept within the grid, and the selection moves there on release. A double click inside
// selects the whole grid. The cursor's read-out follows the pointer. In volume mode the
// selection is rounded to the grid's lines after each change.
#ifndef MOUSE_NA_AREA_H
#define MOUSE_NA_AREA_H

#include "ParteDaJanelaSubGrid.h"

class MouseNaArea : public ParteDaJanelaSubGrid {
public:
  explicit MouseNaArea(JanelaSubGrid& janela);
  static void registraChamadas();

  // "BUTTON_CB" and "MOTION_CB" of the view (x, y from its top left).
  void botaoArea(int botao, int pressionado, int x, int y, const char* estado);
  void movimentoArea(int x, int y, const char* estado);
  // The selection's answer to a point (y from the bottom): 1 a corner (the anchor set to the
  // opposite one), 2 inside, 0 elsewhere.
  int testaSelecao(float x, float y);

  // What a drag is doing (0 nothing, 1 a corner, 2 the inside) and how far the inside has
  // moved, in lines; the drawing is told the outline from them.
  int getModoSelecao() const { return modoSelecao; }
  int getDeslocIl() const { return deslocIl; }
  int getDeslocXl() const { return deslocXl; }

private:
  // The drawing told the outline of the drag under way (while the inside is dragged), or none.
  void informaContorno();

  int modoSelecao;
  int ancoraIl, ancoraXl;
  int ultimoX, ultimoY;
  int deslocIl, deslocXl;
};

#endif
