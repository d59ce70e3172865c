// The Luts 2D page: the project's 2D transfer functions and the six buttons acting on the
// selected one. The 2D editor and the volume-rendering window let a removed table go.
#ifndef ABA_LUTS_2_D_H
#define ABA_LUTS_2_D_H

#include "AbaDoProjeto.h"

class AbaLuts2D : public AbaDoProjeto {
public:
  explicit AbaLuts2D(JanelaProjeto& janela);
  KelElement* cria() override;
  void novaLut2D();
  void carregarLut2D();
  void salvarLut2D();
  void editarLut2D();
  void renomearLut2D();
  void removerLut2D();
};

#endif
