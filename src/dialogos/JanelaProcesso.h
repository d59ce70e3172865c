// The small window that watches one background process: its name, its state and a progress
// gauge, with buttons to pause, continue and cancel it. It follows the process's notifications
// and refreshes its texts only when the running process reaches a new whole percent, or when it
// has finished.
//
// A window given an owner reports each refresh to it (Janela::notifica, with itself as origin)
// from a deferred call that runs once the process's notification has returned, so the owner
// may delete the window and the process from there. A window deleted first cancels the report.
//
// In the mode with the single "Cancela" (mostraSoCancela), which a caller that waits on the
// window uses, the close box cancels the process as "Cancela" does and leaves the window to
// that caller; a window with an owner refuses its close box while the process has not ended
// (the owner deletes it), and is hidden by it afterwards; otherwise the close box deletes the
// window and leaves the process running.
#ifndef JANELAPROCESSO_H
#define JANELAPROCESSO_H

#include "Janela.h"
#include "Observador.h"

#include <string>
#include <vector>

class Processo;

class JanelaProcesso : public Janela, public Observador {
public:
  // Observes the process and builds the dialog (not shown).
  explicit JanelaProcesso(Processo* processo, Janela* dono = nullptr);
  // The same dialog without a process.
  JanelaProcesso();
  ~JanelaProcesso() override;

  // Shows the dialog; -2. A window already shown is brought back: out of the minimised state,
  // above the others and wholly inside the work area.
  int mostra();
  // The process windows on the screen, oldest first (the project window's "Janelas" menu names
  // them), and whether this one is still among the windows that exist.
  static std::vector<JanelaProcesso*> naTela();
  static bool existe(const JanelaProcesso* janela);
  // The windows that report to dono, which is going, report to no one from now on: none is left
  // holding it. Each stays on screen, its close box deleting it.
  static void largaDono(const Janela* dono);
  // The window's title with the watched process's name, as a menu names it.
  std::string getTituloComProcesso() const;
  // Only the centred "Cancela" shows (before the window is first shown).
  void mostraSoCancela();
  // The state read at the last notification.
  int getEstado() const;
  Processo* getProcesso() const;
  void pausa();
  void continua();
  // "Cancela": the process's own end (Processo::cancela); a process whose end is made on a
  // worker is told ended, and this window with it, once that is done.
  void cancela();
  // Hides the dialog: -2; fecha hides it and answers -3.
  int esconde();
  int fecha();

  void atualiza(Observavel* origem, Aviso* aviso) override;

  // Size of each text buffer of the dialog.
  static const int TAMANHO_TEXTO = 256;

private:
  void criaDialogo();
  void atualizaTextos();
  void agendaRelato();
  bool soCancela() const;

  static int pausar_act(KelElement* e);
  static int continuar_act(KelElement* e);
  static int cancelar_act(KelElement* e);
  static int fechar_act(KelElement* e);
  static int relatar_act(KelElement* e);

  Processo* processo;
  int ultimoEstado;
  int ultimoProgresso;
  KelElement* caixa;
  KelElement* rotuloNome;
  KelElement* rotuloEstado;
  KelElement* medidor;
  KelElement* botaoPausa;
  KelElement* botaoContinua;
  KelElement* paineis;
  KelElement* relogio;
  char linhaNome[TAMANHO_TEXTO];
  char linhaEstado[TAMANHO_TEXTO];
  char valorMedidor[TAMANHO_TEXTO];
};

#endif
