// The Area page: the area view (DesenhoSubGrid draws it, MouseNaArea follows the mouse on it)
// with the grid's inline and crossline ends beside it, the selection's ends with "Editar..."
// (EdicaoIX), the inline and crossline steps with their "-" and "+" (PassosDaSelecao), and the
// cursor's inline and crossline. In ray mode the view has one cell per line and per ray.
#ifndef ABA_AREA_H
#define ABA_AREA_H

#include "ParteDaJanelaSubGrid.h"

class AbaArea : public ParteDaJanelaSubGrid {
public:
  explicit AbaArea(JanelaSubGrid& janela);
  static void registraChamadas();
  KelElement* cria();

  // The fields brought in line with the selection's ends, and with its steps.
  void mostraSelecao();
  void mostraIncrementos();
  // The cursor's read-out.
  void mostraCursor(int inl, int xl);
  // A step field's text (tipo 'c' inline, 'C' crossline; 'i', 'I', 'x', 'X' the ends): the
  // selection takes its leading number; a text that begins with none changes nothing.
  void textoArea(char tipo, const char* texto);

  KelElement* getCanvas() const { return canvasArea; }

private:
  KelElement* canvasArea;
  KelElement* camposIX[4];
  KelElement* campoIncIl;
  KelElement* campoIncXl;
  KelElement* cursorIl;
  KelElement* cursorXl;
};

#endif
