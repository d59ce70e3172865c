// The Probes page: the project's probes; "Propriedades" shows the description; the selected
// probe moved or resized by the pressed button's step times the project grid's increment, in
// survey units.
#ifndef ABA_PROBES_H
#define ABA_PROBES_H

#include "AbaDoProjeto.h"

class AbaProbes : public AbaDoProjeto {
public:
  explicit AbaProbes(JanelaProjeto& janela);
  KelElement* cria() override;
  void propriedadesProbe();
  void posicaoProbe(KelElement* botao);
  void removerProbe();

  KelElement* getBotaoPosicao(int i) const { return botoesPosicaoProbe[i]; }
  KelElement* getBotaoTamanho(int i) const { return botoesTamanhoProbe[i]; }
  KelElement* getTextoIncPosicao() const { return textoIncPosicaoProbe; }
  KelElement* getTextoIncTamanho() const { return textoIncTamanhoProbe; }

private:
  // "+" and "-" for the position and for the size along the three axes.
  KelElement* botaoPropriedadesProbe;
  KelElement* botoesPosicaoProbe[6];
  KelElement* botoesTamanhoProbe[6];
  KelElement* textoIncPosicaoProbe;
  KelElement* textoIncTamanhoProbe;
};

#endif
