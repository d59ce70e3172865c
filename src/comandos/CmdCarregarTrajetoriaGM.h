// A new well from a trajectory file of the remote repository, chosen through the project's
// connection with the remote file chooser (on the window's loop), then read through that
// connection as a process, as the local command reads its file: the remote requests run on the
// process's thread under a process window whose gauge follows the bytes received against the
// size the service reports, "Pausa" and "Cancela" working as for a local file, so that a slow or
// silent server never stops the window; a "Cancela" leaves the project as it was. A read that
// fails part way (the service refuses it, the connection breaks, the server falls silent) fails
// the load: no well, the project as it was, and one message under "Erro" naming the project, the
// file and what failed; what was read before it is never taken for the whole well. A project
// without a connection throws ExcecaoBase saying so; a cancelled choice makes nothing.
#ifndef CMDCARREGARTRAJETORIAGM_H
#define CMDCARREGARTRAJETORIAGM_H

#include "CmdCarregarTrajetoria.h"

class CmdCarregarTrajetoriaGM : public CmdCarregarTrajetoria {
public:
  explicit CmdCarregarTrajetoriaGM(Projeto* projeto, Janela* dono = nullptr);
  void executa() override;
};

#endif
