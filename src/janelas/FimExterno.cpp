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

#include <unistd.h>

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

void FimExterno::encerra(const std::function<void()>& guarda, const std::function<void()>& para,
                         int64_t prazoCopiaMs, int64_t prazoMs, const std::function<void()>& corta)
{
  // A disk that no longer answers (an output or the copy on a slow or hung mount) would otherwise
  // keep the program from ending for as long as it holds a thread: each stage has its bound,
  // watched from a thread of its own.
  enum { COPIA, EXECUCOES, FIM };
  std::mutex trava;
  std::condition_variable mudou;
  int fase = COPIA;
  auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(prazoCopiaMs);
  std::thread vigia;
  try {
    vigia = std::thread([&] {
      std::unique_lock<std::mutex> l(trava);
      for (;;) {
        const int f = fase;
        if (f == FIM)
          return;
        if (!mudou.wait_until(l, limite, [&] { return fase != f; })) {
          l.unlock();
          if (f == COPIA) {
            // Straight to the descriptor: a thread held by the disk may hold the stream's lock.
            static const char aviso[] = "tarn: a cópia de recuperação não terminou a tempo (o disco não "
                                        "responde?); o programa termina sem ela.\n";
            [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, aviso, sizeof aviso - 1);
          }
          corta();
          return;
        }
      }
    });
  } catch (const std::system_error&) {
    // No thread to watch the bounds: each stage is waited for as it is.
  }
  auto passa = [&](int proxima, int64_t prazo) {
    {
      std::lock_guard<std::mutex> l(trava);
      fase = proxima;
      limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(prazo);
    }
    mudou.notify_all();
  };
  guarda();
  passa(EXECUCOES, prazoMs);
  para();
  passa(FIM, 0);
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
          PRAZO_DA_COPIA_MS, PRAZO_DAS_EXECUCOES_MS, corta);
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
