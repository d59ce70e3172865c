/*
 * Builds the probes page and moves or resizes the selected probe. Twelve buttons share one
 * callback, and posicaoProbe works out from the pressed one whether to move or resize, on which
 * axis and in which direction. The new limits are computed in survey units and set on the probe,
 * then the list is refilled, its selection restored and the view redrawn.
 */
#include "AbaProbes.h"

#include "GridVolumetrico.h"
#include "kel.h"
#include "Probe.h"
#include "textoFormatado.h"

AbaProbes::AbaProbes(JanelaProjeto& janela)
    : AbaDoProjeto(janela, Item::PROBE, &Projeto::getProbes), botaoPropriedadesProbe(nullptr), botoesPosicaoProbe{},
      botoesTamanhoProbe{}, textoIncPosicaoProbe(nullptr), textoIncTamanhoProbe(nullptr)
{
}

KelElement* AbaProbes::cria()
{
  KelSetFunction("JanelaProjeto_propriedades_probe_act",
                 KelToCallback(acaoDaAba<AbaProbes, &AbaProbes::propriedadesProbe>));
  KelSetFunction("JanelaProjeto_posicao_probe_act", KelToCallback(botaoDaAba<AbaProbes, &AbaProbes::posicaoProbe>));
  botaoPropriedadesProbe = botao("Propriedades", "JanelaProjeto_propriedades_probe_act");
  KelElement* botoes = KelVbox(botaoPropriedadesProbe, nullptr);
  // Even indices are "+" and odd ones "-", two per axis; posicaoProbe decodes buttons by this
  // order, so the two must change together.
  for (int i = 0; i < 6; ++i) {
    botoesPosicaoProbe[i] = botao(i % 2 ? "-" : "+", "JanelaProjeto_posicao_probe_act");
    botoesTamanhoProbe[i] = botao(i % 2 ? "-" : "+", "JanelaProjeto_posicao_probe_act");
  }
  textoIncPosicaoProbe = campoPasso("JanelaProjeto_inc_probe_act");
  textoIncTamanhoProbe = campoPasso("JanelaProjeto_inc_probe_act");
  KelElement* posicao = paresDeEixos(botoesPosicaoProbe, janelaProjeto.rotuloEixo(2));
  KelAppend(posicao, KelLabel("Incremento"));
  KelAppend(posicao, textoIncPosicaoProbe);
  KelElement* tamanho = paresDeEixos(botoesTamanhoProbe, janelaProjeto.rotuloEixo(3));
  KelAppend(tamanho, KelLabel("Incremento"));
  KelAppend(tamanho, textoIncTamanhoProbe);
  KelElement* molduraPosicao = moldura("Posição", posicao);
  KelSetAttribute(molduraPosicao, "EXPAND", "HORIZONTAL");
  KelElement* direita = KelVbox(botoes, KelFill(), molduraPosicao, KelFill(), moldura("Tamanho", tamanho), KelFill(),
                                nullptr);
  return criaPagina("Probes", listaDeAba(), direita);
}

void AbaProbes::propriedadesProbe()
{
  if (Item* probe = selecionado<Item>())
    mostraMensagem("Probe", descricao(probe));
}

void AbaProbes::posicaoProbe(KelElement* botao)
{
  Probe* probe = selecionado<Probe>();
  // A button belongs to one array only, so at most one of these two indices is not negative.
  const int posicao = indiceDoBotao(botoesPosicaoProbe, botao);
  const int tamanho = indiceDoBotao(botoesTamanhoProbe, botao);
  if (!probe || (posicao < 0 && tamanho < 0))
    return;
  // Kept because preenche rebuilds the list below; the row is selected again afterwards.
  const int linha = KelGetInt(lista, "VALUE");
  // The limits in survey units, moved by whole steps of the project's grid: a sample index
  // plus a step in survey units would move a probe of fractional time increment wrongly.
  double limites[6];
  probe->getLimitesReais(&limites[0], &limites[1], &limites[2], &limites[3], &limites[4], &limites[5]);
  GridVolumetrico grid;
  projeto->copiaGrid(&grid);
  const double incrementos[3] = {static_cast<double>(grid.getInlineIncremento()),
                                 static_cast<double>(grid.getCrosslineIncremento()),
                                 static_cast<double>(grid.getTempoIncremento())};
  // Index 3, for example, gives axis 1 (crossline) and sign -1, since 3 / 2 is 1 and 3 is odd.
  const int k = posicao >= 0 ? posicao : tamanho;
  const int eixo = k / 2;
  const double sinal = k % 2 ? -1.0 : 1.0;
  if (posicao >= 0) {
    // Moving shifts both limits of the axis, so the size stays the same: step 2 with an inline
    // increment of 4 on "+" turns 100..140 into 108..148.
    const double d = sinal * KelGetInt(textoIncPosicaoProbe, "VALUE") * incrementos[eixo];
    limites[2 * eixo] += d;
    limites[2 * eixo + 1] += d;
  } else {
    // Resizing shifts the axis's second limit only: the same press here would turn 100..140 into
    // 100..148.
    limites[2 * eixo + 1] += sinal * KelGetInt(textoIncTamanhoProbe, "VALUE") * incrementos[eixo];
  }
  tornaCorrenteVisualizacao();
  probe->setLimitesReais(limites[0], limites[1], limites[2], limites[3], limites[4], limites[5]);
  preenche();
  KelStoreAttribute(lista, "VALUE", textoFormatado("%d", linha).c_str());
  redesenhaVisualizacao();
}

void AbaProbes::removerProbe()
{
  Probe* probe = selecionado<Probe>();
  retira(probe, &Projeto::removeProbe);
}
