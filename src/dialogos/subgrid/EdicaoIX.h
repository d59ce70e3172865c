// "Editar Inline e Xline", run from the Area page's "Editar...": the selection's inline and
// crossline ends typed, each axis repaired on "Fechar" as EdicaoDeFaixas says (in ray mode the
// canvas's extra cell is no line of the grid); in volume mode the ends are then rounded to the
// lines.
#ifndef EDICAO_IX_H
#define EDICAO_IX_H

#include "EdicaoDeFaixas.h"

class EdicaoIX : public EdicaoDeFaixas {
public:
  explicit EdicaoIX(JanelaSubGrid& janela);
  static void registraChamadas();
  // The dialog, made and left hidden.
  void cria();

  void fechaEdicao() override;
  void mostraSelecao() override;
};

#endif
