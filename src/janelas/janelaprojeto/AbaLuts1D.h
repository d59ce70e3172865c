// The Luts 1D page: the project's 1D transfer functions and the six buttons acting on the
// selected one. The project's first ten tables are its defaults: they are neither renamed nor
// removed, and edited only through a copy. The 1D editor and the volume-rendering window let a
// removed table go.
#ifndef ABA_LUTS_1_D_H
#define ABA_LUTS_1_D_H

#include "AbaDoProjeto.h"

class AbaLuts1D : public AbaDoProjeto {
public:
  explicit AbaLuts1D(JanelaProjeto& janela);
  KelElement* cria() override;
  void novaLut1D();
  void carregarLut1D();
  void salvarLut1D();
  void editarLut1D();
  void renomearLut1D();
  void removerLut1D();
};

#endif
