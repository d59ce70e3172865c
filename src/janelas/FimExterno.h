// The ends of the program that come from outside its windows, led to the project window: a
// signal (logout, hang-up, Ctrl+C) and the loss of the display keep the work and end the program
// as the signal or the loss would (the signal's status, 1 for the display); the desktop session's
// logout asks the exit question first, and its answer lets the logout go on or cancels it.
//
// The work is kept first (the project window's recovery copy): a desktop that kills the program a
// few seconds after its signal must not find it still waiting on a run. Then whatever runs (an
// attribute, a quantisation, a scan, a filter, an output being put in place on a worker) is
// stopped and its threads joined, at any instant of it, and every run's output is closed as its
// end would close it (an unfinished one given up, the old file as it was); then the program
// ends. That stage is bounded: past PRAZO_DAS_EXECUCOES_MS the program ends where it is, each
// output as a kill leaves it (the old file whole; an unfinished one never in its place). The
// copy has a bound of its own, PRAZO_DA_COPIA_MS (a disk that no longer answers would hold it for
// good): past it the program ends without the new copy, an earlier one left whole, and says so.
#ifndef FIMEXTERNO_H
#define FIMEXTERNO_H

#include <cstdint>
#include <functional>

class JanelaProjeto;

class FimExterno {
public:
  // How long the runs have, once the work is kept, to stop and close their outputs.
  static const int64_t PRAZO_DAS_EXECUCOES_MS = 10000;
  // How long the work has to be kept (the recovery copy written and synced).
  static const int64_t PRAZO_DA_COPIA_MS = 30000;

  // Watches SIGTERM, SIGHUP and SIGINT (those the program was not started ignoring), the
  // display, and the session manager when there is one, for the window.
  static void instala(JanelaProjeto* janela);
  // The window is about to go: nothing is led to it any more.
  static void desinstala();
  // The order of an end from outside: guarda (the work kept) first, then para (the runs stopped,
  // their outputs closed). When guarda has not returned within prazoCopiaMs, or para within
  // prazoMs of its start, corta is called on a thread of its own while the stage still waits: it
  // ends the process.
  static void encerra(const std::function<void()>& guarda, const std::function<void()>& para, int64_t prazoCopiaMs,
                      int64_t prazoMs, const std::function<void()>& corta);

private:
  // The end's order (encerra): the work kept (unless alteracoes is false), then the runs stopped
  // and their outputs closed; corta ends the process when that takes too long.
  static void guarda(bool alteracoes, const std::function<void()>& corta);
  static void sinal(int numero);
  static void telaPerdida();
  static int pergunta();
  static void fimDaSessao();
  static void saidaCancelada();

  static JanelaProjeto* janela;
  // The logout's question was answered "leave": the session's end keeps nothing unsaved.
  static bool saidaAceita;
};

#endif
