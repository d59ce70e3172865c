#include "FimExterno.h"

#include "JanelaProjeto.h"
#include "kelend.h"
#include "processos.h"

#include <csignal>

JanelaProjeto* FimExterno::janela = nullptr;
bool FimExterno::saidaAceita = false;

void FimExterno::instala(JanelaProjeto* j)
{
  janela = j;
  saidaAceita = false;
  for (int numero : {SIGTERM, SIGHUP, SIGINT})
    KelWatchSignal(numero, sinal);
  KelOnDisplayLost(telaPerdida);
  static const KelSessionFunctions sessao = {pergunta, fimDaSessao, saidaCancelada};
  KelSessionOpen(&sessao);
}

void FimExterno::desinstala()
{
  KelSessionClose();
  janela = nullptr;
}

void FimExterno::guarda(bool alteracoes)
{
  // Nothing of a run goes on while the work is kept: the copy is written with the machine to
  // itself, and no thread writes into an output that is being closed.
  processos_interrompe();
  if (janela)
    janela->guardaTrabalho(alteracoes);
  processos_encerra_saidas();
}

void FimExterno::sinal(int numero)
{
  guarda(true);
  KelEndBySignal(numero);
}

void FimExterno::telaPerdida()
{
  guarda(true);
}

int FimExterno::pergunta()
{
  saidaAceita = janela && janela->perguntaFimDeSessao();
  return janela == nullptr || saidaAceita ? 1 : 0;
}

void FimExterno::fimDaSessao()
{
  guarda(!saidaAceita);
}

void FimExterno::saidaCancelada()
{
  saidaAceita = false;
}
