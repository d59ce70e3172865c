/*
 * Turns a volume and a set of seeds picked by the user into a background tracking of a new
 * horizon. Control goes through the volume list, the seed list and the parameter form, and each
 * can end the command before the project is touched. After that the horizon joins the project, the
 * tracker is started, and the observers are told whether or not it could start. The tracker and
 * its window reach the members behind the getters only after a successful start.
 */
#include "CmdRastrearHorizonte.h"

#include "AvisoObjeto.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "JanelaProcesso.h"
#include "Lista.h"
#include "Projeto.h"
#include "RastreadorOtimizador.h"
#include "Semente.h"
#include "VolumeUChar.h"
#include "dialogosHorizonte.h"
#include "escolheItemLista.h"
#include "kel.h"
#include "mensagem.h"

#include "textoFormatado.h"

#include <memory>
#include <string>

int CmdRastrearHorizonte::parametros[4] = {3, 1, 127, 255};

CmdRastrearHorizonte::CmdRastrearHorizonte(Projeto* p, Janela* d) : projeto(p), dono(d) {}

void CmdRastrearHorizonte::executa()
{
  if (projeto == nullptr)
    return;
  VolumeUChar* volume = dynamic_cast<VolumeUChar*>(escolheItemLista("Volume", projeto->getVolumes()));
  if (volume == nullptr)
    return;
  Lista sementes;
  escolheItensLista("Sementes", projeto->getSementes(), &sementes);
  // The tracker starts only from seeds on nodes of the volume's grid.
  const GridVolumetrico* grid = volume->getGrid();
  // Goes from the last index down, so that removing a seed does not shift those still to be
  // checked.
  for (int i = sementes.getNumero() - 1; i >= 0; --i) {
    Semente* s = dynamic_cast<Semente*>(sementes.get(i));
    int inl = 0, xl = 0;
    float t = 0.0f;
    if (s != nullptr)
      s->getPosicao(&inl, &xl, &t);
    if (s == nullptr || !grid->contemPonto(inl, xl, t))
      sementes.removeIndice(i);
  }
  if (sementes.getNumero() == 0)
    return;
  // The form edits a copy, so a cancelled one leaves the shared parameters as they were.
  int valores[4] = {parametros[0], parametros[1], parametros[2], parametros[3]};
  if (KelFormattedInput("Parâmetros do rastreamento\nJanela do traco = %64.16%d\nJanela de busca = %64.16%d\n"
                        "Menor valor = %64.16%d\nMaior valor = %64.16%d\n",
                        &valores[0], &valores[1], &valores[2], &valores[3]) != 4) {
    sementes.limpa();
    return;
  }
  for (int k = 0; k < 4; ++k)
    parametros[k] = valores[k];
  avisaSementesForaDaFaixa(volume, sementes, valores[2], valores[3]);

  horizonte = new Horizonte();
  horizonte->setNome(primeiroNomeLivreHorizonte(projeto).c_str());
  horizonte->setLut1D(projeto->getLut1DPadrao());
  projeto->adicionaHorizonte(horizonte);

  std::unique_ptr<RastreadorOtimizador> novo(new RastreadorOtimizador());
  novo->setParametros(valores[0], valores[1], valores[2], valores[3]);
  // Declared after the tracker it is given, so when the start fails the window is destroyed first.
  std::unique_ptr<JanelaProcesso> jan(new JanelaProcesso(novo.get(), dono));
  jan->mostra();
  try {
    novo->inicia(horizonte, volume, &sementes);
    // Released only once inicia has returned: an exception before this leaves both to their
    // unique_ptr, which deletes them.
    rastreador = novo.release();
    janela = jan.release();
  } catch (const ExcecaoBase& e) {
    mostraMensagem("Erro em Rastreamento de Horizonte", e.getMensagem());
  }
  sementes.limpa();
  AvisoObjeto aviso(1, horizonte);
  projeto->notificaObservadores(&aviso);
}

void CmdRastrearHorizonte::avisaSementesForaDaFaixa(VolumeUChar* volume, Lista& sementes, int menor, int maior)
{
  // The tracker takes a node only where the code lies in the band: from a seed outside it, it
  // may go nowhere and leave a horizon of that one node.
  std::string texto;
  for (int i = 0; i < sementes.getNumero(); ++i) {
    Semente* s = dynamic_cast<Semente*>(sementes.get(i));
    int inl = 0, xl = 0;
    float t = 0.0f;
    // The cast cannot give null here, since executa has already dropped the entries that are not a
    // Semente.
    s->getPosicao(&inl, &xl, &t);
    // The seed's sample as the tracker takes it (a time typed on a sample starts there).
    const GridVolumetrico* g = volume->getGrid();
    const int amostra = indiceTruncado(t, g->getTempoInicial(), g->getTempoIncremento());
    // Index of the trace's first sample; adding amostra gives the seed's own, so 1000 and sample
    // 20 read the code at 1020.
    const int traco = volume->getIndice(inl, xl, g->getTempoInicial());
    if (traco < 0 || amostra < 0 || amostra >= g->getNumTempos())
      continue;
    const int codigo = volume->getCodigo(traco + amostra);
    // Both ends belong to the band: with 127 and 255, a code of 127 passes and 126 is listed.
    if (codigo >= menor && codigo <= maior)
      continue;
    texto += textoFormatado("Semente em inline %d, crossline %d, %s %g: valor %d.\n", inl, xl,
                            projeto->getEixoX() ? projeto->getEixoX() : "tempo", static_cast<double>(t), codigo);
  }
  if (texto.empty())
    return;
  mostraMensagem("Rastreamento de Horizonte",
                 textoFormatado("%sFora da faixa de Menor valor (%d) a Maior valor (%d): o rastreamento so aceita "
                                "amostras dentro dela, e pode nao passar dessas sementes.",
                                texto.c_str(), menor, maior)
                     .c_str());
}

void CmdRastrearHorizonte::desfaz() {}
