// The ends of the program that come from outside its windows, led to the project window: a
// signal (logout, hang-up, Ctrl+C) and the loss of the display keep the work and end the program
// as the signal or the loss would (the signal's status, 1 for the display); the desktop session's
// logout asks the exit question first, and its answer lets the logout go on or cancels it.
//
// Whatever runs then (an attribute, a quantisation, a scan, a filter, an output being put in
// place on a worker) is first stopped and its threads joined, at any instant of it; then the
// work is kept (the project window's recovery copy); then every run's output is closed as its
// end would close it (an unfinished one given up, the old file as it was); then the program
// ends.
#ifndef FIMEXTERNO_H
#define FIMEXTERNO_H

class JanelaProjeto;

class FimExterno {
public:
  // Watches SIGTERM, SIGHUP and SIGINT (those the program was not started ignoring), the
  // display, and the session manager when there is one, for the window.
  static void instala(JanelaProjeto* janela);
  // The window is about to go: nothing is led to it any more.
  static void desinstala();

private:
  // The end's order: the runs stopped, the work kept (unless alteracoes is false), the outputs
  // closed.
  static void guarda(bool alteracoes);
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
