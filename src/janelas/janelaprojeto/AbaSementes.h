// The Sementes page: the project's seeds; "Nova" asks the position (the popups' "Criar" too) and
// makes a seed there; "Cor" the colour dialog over the selected seed's colour (confirmed, it
// becomes the colour of the seed and of the next ones); "Propriedades" the description with the
// value of every volume holding the seed; removal without a question; a move by the pressed
// button's step times the project grid's increment, refused off the grid; the drawing scale of
// every seed from the size field (below 1 changes nothing).
#ifndef ABA_SEMENTES_H
#define ABA_SEMENTES_H

#include "AbaDoProjeto.h"

class AbaSementes : public AbaDoProjeto {
public:
  explicit AbaSementes(JanelaProjeto& janela);
  KelElement* cria() override;
  void novaSemente();
  void propriedadesSemente();
  void mudaCorSemente();
  void removerSemente();
  void posicaoSemente(KelElement* botao);
  void tamanhoSemente(KelElement* campo, int valor);
  // A new seed at the position in the current seed colour, in the main 3D view and the project;
  // the list refilled and the view redrawn. No grid check; nothing without a project.
  void criaSemente(int inlineNum, int crossline, float tempo);

  // The colour of the next seeds (red, green, blue).
  const float* getCorSemente() const { return corSemente; }
  KelElement* getBotaoPosicao(int i) const { return botoesPosicaoSemente[i]; }
  KelElement* getTextoIncremento() const { return textoIncSemente; }
  KelElement* getTextoTamanho() const { return textoTamanhoSemente; }

private:
  // "+" and "-" for inline, crossline and the fastest axis.
  KelElement* botoesPosicaoSemente[6];
  KelElement* textoIncSemente;
  KelElement* textoTamanhoSemente;
  float corSemente[3];
};

#endif
