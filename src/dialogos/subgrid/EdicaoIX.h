// "Editar Inline e Xline", run from the Area page's "Editar...": the selection's inline and
// crossline ends typed. On "Fechar" each axis is repaired: a start outside the grid (or at its
// last line) becomes the first line, an end outside (or at the first) the last, and a start not
// below the end gives the whole axis; in volume mode the ends are then rounded to the lines.
#ifndef EDICAO_IX_H
#define EDICAO_IX_H

#include "ParteDaJanelaSubGrid.h"

class EdicaoIX : public ParteDaJanelaSubGrid {
public:
  explicit EdicaoIX(JanelaSubGrid& janela);
  static void registraChamadas();
  // The dialog, made and left hidden; JanelaSubGrid destroys it.
  void cria();

  void edita();
  void fechaEdicao();
  // The fields brought in line with the selection.
  void mostraSelecao();

  KelElement* getDialogo() const { return dialogoIX; }

private:
  KelElement* dialogoIX;
  KelElement* camposEdIX[4];
};

#endif
