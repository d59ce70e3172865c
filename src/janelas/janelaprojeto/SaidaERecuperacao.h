// The program's end, as the project window decides it: the exit decision (the window's "Sair",
// the main view's, the close box), the main loop that runs until the user confirmed the end,
// the ends the user did not ask for through the window (a signal, the display lost, the
// desktop session's logout) and, at the next Abrir, the offer of the recovery copy those ends
// left.
#ifndef SAIDA_E_RECUPERACAO_H
#define SAIDA_E_RECUPERACAO_H

#include "ParteDaJanelaProjeto.h"
#include "SalvamentoDoProjeto.h"

#include "CopiaDeRecuperacao.h"
#include "Projeto.h"

#include <exception>
#include <functional>
#include <memory>

class SaidaERecuperacao : public ParteDaJanelaProjeto {
public:
  explicit SaidaERecuperacao(JanelaProjeto& janela);

  // The exit decision, offering to save (a read-only project is left without the question: it
  // cannot be saved): -3 to leave, -2 to stay. Refused while processes are registered with the
  // scheduler; a request while its question is on the screen asks nothing and stays.
  int sair();
  // The question of sair at the desktop session's logout: true when the session may end (the
  // project saved, or given up by the user), false to stay (the logout cancelled).
  bool perguntaFimDeSessao();
  // At an end the user did not ask for through the window (a signal, the display lost, the
  // session's end), first (FimExterno), while the runs' threads still work: the open project's
  // unsaved state is kept in its recovery copy unless alteracoes is false (the user gave it up),
  // what happened is said on the standard error, and the folder's lock is let go. The runs are
  // stopped and their outputs, which the copy does not name, closed next. It makes no toolkit, X
  // or OpenGL call, and deletes nothing: the process ends next.
  void guardaTrabalho(bool alteracoes = true);
  // What "Sair" (in the window's menu and in the main view's) and the window's close box do:
  // the exit decision and, when the user confirmed the end, the end of the program from
  // whatever loop runs. The callback's answer: -3 in a callback of the main loop (the loop ends
  // and executa returns), -1 when staying (a close box's window stays on the screen). Asked from
  // a callback of a nested loop (a modal dialog, a scan's steps) the program ends here, its
  // project's lock let go, without returning.
  int pedeSaida();
  // Runs the toolkit's main loop until the user has confirmed the end (sair answered -3). The
  // toolkit's loop also stops when no window is left shown; the program does not end then: the
  // project window comes back and the loop goes on.
  void executa();
  // What the offer ends with, on the loop: the project to go on with (null: nothing is opened).
  // It may be loaded only up to its first step (Projeto::ATE_OS_VOLUMES): the rest is the
  // caller's, as for the project it gave.
  using Conclusao = std::function<void(std::unique_ptr<Projeto> projeto)>;
  // A project just opened for writing (its first step may be all that is loaded: it is not
  // drawn, and it can be deleted on any thread): its recovery copies (beside it and in the
  // state folder) are read; what holds a copy's place and is refused is named with its reason.
  // A whole copy taken from another saved state than the folder's now (an earlier save, another
  // folder's project of the same name, or one that does not say) is never applied over the
  // save: the user is told, with the dates, and may open it apart (read-only, the copy left
  // where it is), open the saved project (the copy moved aside under a name of its own, which
  // nothing of the session replaces) or cancel. With a whole copy of the current save, the
  // question whether to take it back. conclui gets the project to install: the one loaded from
  // the copy ("Sim"; the copy stays until the recovered work is saved or given up), the saved
  // one ("Não"; the copies of that save removed), or null ("Cancelar", the question closed:
  // nothing is opened and the copy stays for the next time). A copy that cannot be loaded is
  // said, kept, and the saved project given. The copy's project is loaded as the open is
  // (AberturaDoProjeto): when it lists volumes held in memory, as a process "Abrir projeto
  // <name>", the loop free; conclui then comes at its end, and never when it is given up
  // ("Cancela": nothing is opened, nothing written, the copy kept).
  void ofereceRecuperacao(std::unique_ptr<Projeto> aberto, Conclusao conclui);

private:
  // A copy of another saved state than atual (the folder's now): the question and its answer.
  // ABRE_A_PARTE: the copy is to be opened apart; SEGUE: aberto goes on (the copy moved aside);
  // NADA: nothing is opened.
  enum Escolha { ABRE_A_PARTE, SEGUE, NADA };
  Escolha ofereceAParte(const Projeto& aberto, CopiaDeRecuperacao& copia, const CopiaDeRecuperacao::Base& atual);
  // The copy's project loaded in place of salvo (for writing, or apart with LEITURA), as a
  // process when it lists volumes held in memory; its end (or its failure, said) goes to conclui.
  void retoma(std::unique_ptr<Projeto> salvo, const CopiaDeRecuperacao& copia, Projeto::Acesso acesso,
              Conclusao conclui);
  // The hand-over of retoma, on the loop: the rest of the copy's project loaded in the main
  // view's context, salvo's lock taken over; a failure said, the copy kept.
  void concluiRetomada(std::unique_ptr<Projeto> recuperado, std::exception_ptr falha, std::unique_ptr<Projeto> salvo,
                       const CopiaDeRecuperacao& copia, Projeto::Acesso acesso, const Conclusao& conclui);
  // The questions of sair and its answer.
  int perguntaSaida();
  // The program's end from inside a nested loop, once the user's answer is carried out.
  [[noreturn]] void terminaJa();

  SalvamentoDoProjeto salvamento;
  // sair answered -3: the end of the main loop is the end the user asked for.
  bool saidaConfirmada;
  // sair's questions are on the screen.
  bool perguntandoSaida;
};

#endif
