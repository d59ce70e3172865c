// The table of started processes that the idle-time scheduler (processos.h) walks: at most
// PROCESSOS_MAXIMO entries, in registration order. It only refers to processes, so a process
// registers and unregisters itself here without the scheduler, which steps them, being known to it.
// The table belongs to the GUI thread.
#ifndef TABELADEPROCESSOS_H
#define TABELADEPROCESSOS_H

class Processo;

// Capacity of the table.
const int PROCESSOS_MAXIMO = 32;

// Number of registered processes.
int processos_numero();
// The registered process at an index (in registration order), or null outside the table.
Processo* processos_processo(int indice);
// Whether the process is registered.
bool processos_contem(const Processo* processo);
// Appends a process: false when the table is full (or the process is null). A process already
// registered is not entered twice (the answer is then true).
bool processos_adiciona(Processo* processo);
// Removes the process's entry, moving the later ones down; false when it is not registered.
bool processos_remove(Processo* processo);
// Removes the entry at an index; false when the index is outside the table.
bool processos_remove_indice(int indice);

#endif
