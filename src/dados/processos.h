// The idle-time scheduler of background processes: a table of at most 32 started processes
// (tabelaDeProcessos.h) that the toolkit's idle function ("kel-idle") walks once per idle pass,
// giving each running process one step. The table only refers to processes; their owners create
// and delete them (except at shut-down, when processos_finaliza deletes those still registered).
//
// The table and the steps belong to the GUI thread; of the functions below only
// processos_nota_etapa, processos_em_passo, processos_aguarda_trabalho and processos_desperta may
// be called from other threads. A step that throws ends its process: the error is shown in a
// message box titled "Erro na execucao de Processo." and the process becomes ENCERRADO.
#ifndef PROCESSOS_H
#define PROCESSOS_H

#include "tabelaDeProcessos.h"

#include <cstdint>
#include <string>

class Item;
class Processo;

// At start-up, once the toolkit is open: registers processos_idle_cb as the toolkit's idle
// function "kel-idle". Calling it again registers it again (after the toolkit was reopened).
void processos_inicia();
// At shut-down, after the main loop returned and before the toolkit closes: deletes every
// process still registered and the timer that woke the loop for them.
void processos_finaliza();
// The first registered process that has not ended and uses the object (Processo::usa), or null:
// such an object may not leave the project.
Processo* processos_usando(const Item* objeto);
// One pass over the table: each running process gets one step, finished ones are let go,
// ready and suspended ones are skipped. Answers how many steps were given. A pass started
// while another is under way (from a modal loop inside a step's message box) does nothing.
int processos_executa_passo();
// Whether every running process only waited at its last step (Processo::aguardaAte), true
// also when none runs; *prazo (when given) the earliest date among them, Processo::SEM_PRAZO
// when there is none.
bool processos_aguardam(int64_t* prazo);
// The longest step given since processos_zera_passo_mais_longo (or the start): its milliseconds,
// the name of its process (as getNome gave it before the step) and the stage the step named
// (processos_nota_etapa; "passo" when it named none). Kept for every step: measuring a window's
// pauses needs to know which step held the loop.
struct PassoMaisLongo {
  double ms = 0;
  std::string processo;
  std::string etapa;
};
PassoMaisLongo processos_passo_mais_longo();
void processos_zera_passo_mais_longo();
// Said by a running step: the stage it is in (a text that outlives the step, a literal). The last
// one said before the step returns is the one kept. Any thread may say it: each thread's note is
// its own, so a worker's names the worker's work and never the step the loop is giving.
void processos_nota_etapa(const char* etapa);
// Whether the calling thread is inside a step the scheduler gives (the loop's thread, during
// executaPasso).
bool processos_em_passo();
// Said by a running step whose work goes on on threads that wake the loop when they are done
// (processos_desperta): the step only waited, and nothing is due before prazo (Relogio::agoraMs)
// but a look at how far the threads got. The scheduler then treats the step as Processo::aguardaAte
// does (the earlier date when the process named one too). Said outside a step, nothing.
void processos_aguarda_trabalho(int64_t prazo);
// Wakes the toolkit's loop from any thread: a worker that ended work a waiting step awaits.
void processos_desperta();

// An end of the program from outside, once the work is kept (Processo::interrompe and
// encerraSaidas): every registered process, whatever its state, has its threads stopped and
// joined; then every one closes what it writes. Nothing is notified nor let go.
void processos_interrompe();
void processos_encerra_saidas();

// Work of the loop's own beside the processes (the recovery copy kept up to date): a task is
// called at every idle pass, after the processes' steps, and answers the date (Relogio::agoraMs)
// at which it wants its next call, Processo::SEM_PRAZO for none; the loop sleeps until the
// earliest date of the processes and the tasks, an event or a wake-up. A task is no process:
// nothing waits for it to end, processos_numero does not count it, and it must be brief unless
// its date has come. Each call is timed like a step, under the task's name (a literal). At most
// PROCESSOS_MAXIMO tasks: false when the table is full; a task already there is not entered
// twice.
typedef int64_t (*TarefaDoLaco)(void* dados);
bool processos_adiciona_tarefa(const char* nome, TarefaDoLaco tarefa, void* dados);
void processos_remove_tarefa(TarefaDoLaco tarefa, void* dados);
// One call of every task: the earliest date they answered.
int64_t processos_executa_tarefas();

// The toolkit's idle function: one pass; KEL_RESULT_DEFAULT when a step did more than wait or
// a running process has not had its step yet, KEL_RESULT_WAIT when nothing runs or every
// running process only waited. Called from a loop inside a pass (a failed step's message box),
// it gives no step but calls the tasks, unless a step or the tasks themselves run that loop. The loop then sleeps until an event or until a process starts or
// resumes, which wakes it; when a waiting process or a task named a date, a one-shot toolkit
// timer wakes the loop then (and without a toolkit to make the timer, nothing sleeps).
int processos_idle_cb();

#endif
