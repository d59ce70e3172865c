/*
 * Builds the Sementes page and carries its edits to the selected seed, the project, the list and
 * the main view. The position asked by novaSemente goes to criaSemente, the one place here that
 * makes a seed. corSemente links two handlers: mudaCorSemente stores the confirmed colour there
 * and criaSemente gives it to the next seed. The size, unlike colour and position, is set on the
 * Semente class and needs no selection.
 */
#include "AbaSementes.h"

#include "GridVolumetrico.h"
#include "janela_visualizacao.h"
#include "kel.h"
#include "PopupSemente.h"
#include "Semente.h"
#include "textoFormatado.h"

#include <cstdio>
#include <new>
#include <string>

AbaSementes::AbaSementes(JanelaProjeto& janela)
    : AbaDoProjeto(janela, Item::SEMENTE, &Projeto::getSementes), botoesPosicaoSemente{}, textoIncSemente(nullptr),
      textoTamanhoSemente(nullptr), corSemente{1.0f, 1.0f, 0.0f}
{
}

KelElement* AbaSementes::cria()
{
  KelSetFunction("JanelaProjeto_nova_semente_act", KelToCallback(acaoDaAba<AbaSementes, &AbaSementes::novaSemente>));
  KelSetFunction("JanelaProjeto_propriedades_semente_act",
                 KelToCallback(acaoDaAba<AbaSementes, &AbaSementes::propriedadesSemente>));
  KelSetFunction("JanelaProjeto_cor_semente_act", KelToCallback(acaoDaAba<AbaSementes, &AbaSementes::mudaCorSemente>));
  KelSetFunction("JanelaProjeto_remover_semente_act",
                 KelToCallback(acaoDaAba<AbaSementes, &AbaSementes::removerSemente>));
  KelSetFunction("JanelaProjeto_posicao_semente_act",
                 KelToCallback(botaoDaAba<AbaSementes, &AbaSementes::posicaoSemente>));
  KelSetFunction("JanelaProjeto_tamanho_semente_act",
                 KelToCallback(passoDaAba<AbaSementes, &AbaSementes::tamanhoSemente>));
  KelElement* botoes = KelVbox(botao("Nova", "JanelaProjeto_nova_semente_act"),
                               botao("Cor", "JanelaProjeto_cor_semente_act"),
                               botao("Propriedades", "JanelaProjeto_propriedades_semente_act"),
                               botao("Remover", "JanelaProjeto_remover_semente_act"), nullptr);
  KelSetAttribute(botoes, "EXPAND", "HORIZONTAL");
  // Even indices are "+" and odd ones "-", in pairs by axis (0 and 1 inline, 2 and 3 crossline, 4
  // and 5 the third). posicaoSemente decodes the index by this same layout.
  for (int i = 0; i < 6; ++i)
    botoesPosicaoSemente[i] = botao(i % 2 ? "-" : "+", "JanelaProjeto_posicao_semente_act");
  textoIncSemente = campoPasso("JanelaProjeto_inc_semente_act");
  KelElement* posicao = paresDeEixos(botoesPosicaoSemente, janelaProjeto.rotuloEixo(1));
  KelAppend(posicao, KelLabel("Incremento"));
  KelAppend(posicao, textoIncSemente);
  KelElement* molduraPosicao = moldura("Posição", posicao);
  KelSetAttribute(molduraPosicao, "EXPAND", "HORIZONTAL");
  textoTamanhoSemente = campoPasso("JanelaProjeto_tamanho_semente_act");
  KelElement* tamanho = KelVbox(textoTamanhoSemente, nullptr);
  KelSetAttribute(tamanho, "EXPAND", "HORIZONTAL");
  KelElement* direita = KelVbox(botoes, molduraPosicao, moldura("Tamanho", tamanho), KelFill(), nullptr);
  return criaPagina("Sementes", listaDeAba(), direita);
}

void AbaSementes::novaSemente()
{
  if (!projeto)
    return;
  const std::string formato = std::string("Semente\nInline = %40.10%d\nCrossline = %40.10%d\n") +
                              (projeto->getEixoX() ? projeto->getEixoX() : "") + " = %40.10%f\n";
  // The types and order of these variables must follow the conversions in formato: two integers,
  // then a float.
  int inlineNum = 0, crossline = 0;
  float tempo = 0.0f;
  if (KelFormattedInput(formato.c_str(), &inlineNum, &crossline, &tempo) == -1)
    return;
  criaSemente(inlineNum, crossline, tempo);
}

void AbaSementes::propriedadesSemente()
{
  if (Semente* semente = selecionado<Semente>())
    mostraMensagem("Sementes", PopupSemente::texto(semente, projeto, PopupSemente::DA_JANELA));
}

void AbaSementes::mudaCorSemente()
{
  Semente* semente = selecionado<Semente>();
  if (!semente)
    return;
  // Confirmed, the colour is also the one of the seeds made afterwards.
  if (PopupSemente::escolheCor(semente, KEL_POS_MOUSE, KEL_POS_MOUSE))
    semente->getCor(&corSemente[0], &corSemente[1], &corSemente[2]);
  // Redraws after a dialog that was not confirmed too; only corSemente depends on the
  // confirmation.
  redesenhaVisualizacao();
}

void AbaSementes::removerSemente()
{
  Semente* semente = selecionado<Semente>();
  retira(semente, &Projeto::removeSemente);
}

void AbaSementes::posicaoSemente(KelElement* botao)
{
  Semente* semente = selecionado<Semente>();
  const int k = indiceDoBotao(botoesPosicaoSemente, botao);
  if (!semente || k < 0)
    return;
  // The row is noted before the refill below, so that the moved seed can be selected again and the
  // same button pressed repeatedly.
  const int linha = KelGetInt(lista, "VALUE");
  const int passo = KelGetInt(textoIncSemente, "VALUE");
  int inlineNum, crossline;
  float tempo;
  semente->getPosicao(&inlineNum, &crossline, &tempo);
  GridVolumetrico grid;
  projeto->copiaGrid(&grid);
  // k / 2 picks the axis and k % 2 the sign: button 3 is crossline "-", so with step 2 and a grid
  // increment of 4, crossline 100 becomes 92.
  const int sinal = k % 2 ? -1 : 1;
  if (k / 2 == 0)
    inlineNum += sinal * passo * grid.getInlineIncremento();
  else if (k / 2 == 1)
    crossline += sinal * passo * grid.getCrosslineIncremento();
  else
    tempo += sinal * passo * grid.getTempoIncremento();
  // Tested on the local copies before setPosicao, so a refused move leaves the seed, the list and
  // the view untouched.
  if (!grid.contemPonto(inlineNum, crossline, tempo))
    return;
  semente->setPosicao(inlineNum, crossline, tempo);
  preenche();
  // The text is a temporary that ends with this statement, so the call used here must be one that
  // copies it.
  KelStoreAttribute(lista, "VALUE", textoFormatado("%d", linha).c_str());
  redesenhaVisualizacao();
}

void AbaSementes::tamanhoSemente(KelElement*, int valor)
{
  if (!projeto || valor <= 0)
    return;
  Semente::setTamanho(valor);
  redesenhaVisualizacao();
}

void AbaSementes::criaSemente(int inlineNum, int crossline, float tempo)
{
  if (!projeto)
    return;
  Semente* semente = new (std::nothrow) Semente(inlineNum, crossline, tempo);
  if (!semente)
    return;
  // Coloured before the view and the project receive it, so neither holds it in another colour.
  semente->setCor(corSemente[0], corSemente[1], corSemente[2]);
  // The view is optional: without one the seed still enters the project and the list.
  if (janelaVisualizacao)
    janelaVisualizacao->adicionaObjeto(semente);
  projeto->adicionaSemente(semente);
  // Comes after the seed has entered the project, whose seeds are what the list shows.
  preenche();
  if (janelaVisualizacao)
    janelaVisualizacao->redesenha();
}
