#ifndef MOSTRAPROCESSO_H
#define MOSTRAPROCESSO_H

class Janela;
class Processo;

// Starts the process and shows its process window. The window's owner lets the window and the
// process go once the process has ended. False, the user told under the title, when the process
// table is full: the process was not started and stays the caller's.
bool mostraProcesso(Processo* processo, const char* tituloFalha, Janela* dono);

#endif
