// A process run to its end by its caller rather than by the scheduler, with its progress shown
// meanwhile: the volume-file factory's geometry scan and the scan of a file's sample values.
#ifndef EXECUTA_COM_JANELA_CANCELA_H
#define EXECUTA_COM_JANELA_CANCELA_H

class Processo;

// Builds a process window on the process with only "Cancela" showing, starts the process
// (Processo::inicia), shows the window and steps the process, letting the toolkit handle what is
// pending between two steps, until the process has ended ("Cancela" and the close box end it).
// The window is deleted before the return. An exception of a step ends the process and goes on
// to the caller.
void executaComJanelaCancela(Processo* processo);

#endif
