#include "FimExterno.h"

#include "JanelaProjeto.h"
#include "kelend.h"
#include "processos.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <system_error>
#include <thread>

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

void FimExterno::encerra(const std::function<void()>& guarda, const std::function<void()>& para, int64_t prazoMs,
                         const std::function<void()>& corta)
{
  guarda();
  // A run's thread held by the disk (an output on a slow or hung mount) would otherwise keep the
  // program from ending for as long as it is held.
  std::mutex trava;
  std::condition_variable mudou;
  bool parado = false;
  std::thread vigia;
  try {
    vigia = std::thread([&] {
      std::unique_lock<std::mutex> l(trava);
      if (!mudou.wait_for(l, std::chrono::milliseconds(prazoMs), [&] { return parado; })) {
        l.unlock();
        corta();
      }
    });
  } catch (const std::system_error&) {
    // No thread to watch the bound: the runs are waited for as they are.
  }
  para();
  {
    std::lock_guard<std::mutex> l(trava);
    parado = true;
  }
  mudou.notify_all();
  if (vigia.joinable())
    vigia.join();
}

void FimExterno::guarda(bool alteracoes, const std::function<void()>& corta)
{
  // The copy is written while the runs' threads still work: a snapshot is taken on the loop's
  // thread as the copy kept while the user works always is, and the runs write nothing it reads.
  encerra([alteracoes] {
            if (janela)
              janela->guardaTrabalho(alteracoes);
          },
          [] {
            // No thread writes into an output that is being closed.
            processos_interrompe();
            processos_encerra_saidas();
          },
          PRAZO_DAS_EXECUCOES_MS, corta);
}

void FimExterno::sinal(int numero)
{
  guarda(true, [numero] { KelEndBySignal(numero); });
  KelEndBySignal(numero);
}

void FimExterno::telaPerdida()
{
  guarda(true, [] { KelEndProcess(1); });
}

int FimExterno::pergunta()
{
  saidaAceita = janela && janela->perguntaFimDeSessao();
  return janela == nullptr || saidaAceita ? 1 : 0;
}

void FimExterno::fimDaSessao()
{
  // The session ends the program anyway: past the bound, without another word to the session.
  guarda(!saidaAceita, [] { KelEndProcess(0); });
}

void FimExterno::saidaCancelada()
{
  saidaAceita = false;
}
