#include "FimExterno.h"

#include "JanelaProjeto.h"
#include "kelend.h"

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

void FimExterno::sinal(int numero)
{
  if (janela)
    janela->guardaTrabalho();
  KelEndBySignal(numero);
}

void FimExterno::telaPerdida()
{
  if (janela)
    janela->guardaTrabalho();
}

int FimExterno::pergunta()
{
  saidaAceita = janela && janela->perguntaFimDeSessao();
  return janela == nullptr || saidaAceita ? 1 : 0;
}

void FimExterno::fimDaSessao()
{
  if (janela)
    janela->guardaTrabalho(!saidaAceita);
}

void FimExterno::saidaCancelada()
{
  saidaAceita = false;
}
