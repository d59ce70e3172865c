// The program's message box for errors and notices raised by the data model (background
// processes, volume files). Every such message goes through mostraMensagem, so that a single
// place decides how it is shown.
//
// While the toolkit is open the message appears in its message box (KelMessage), which waits
// for the user; otherwise it is printed to standard output as "titulo: texto". A handler set
// with defineTratadorMensagem takes the message instead (tests record messages this way).
#ifndef MENSAGEM_H
#define MENSAGEM_H

typedef void (*TratadorMensagem)(const char* titulo, const char* texto);

// Shows the message and returns once it has been seen (a modal box waits for the user).
// A null title or text counts as empty.
void mostraMensagem(const char* titulo, const char* texto);

// A name typed by the user that the project's files can keep (Item::motivoNomeRecusado):
// true; otherwise the reason is shown under "Nome inválido" and the answer is false.
bool aceitaNomeDigitado(const char* nome);

// Installs a handler in place of the standard output (null restores it); answers the previous
// handler, or null when there was none.
TratadorMensagem defineTratadorMensagem(TratadorMensagem tratador);

#endif
