// A new well from a trajectory file of the remote repository, chosen through the project's
// connection with the remote file chooser, and read at once through that connection (no local
// file to follow); otherwise as the local command. A project without a connection throws
// ExcecaoBase saying so; a cancelled choice makes nothing.
#ifndef CMDCARREGARTRAJETORIAGM_H
#define CMDCARREGARTRAJETORIAGM_H

#include "CmdCarregarTrajetoria.h"

class CmdCarregarTrajetoriaGM : public CmdCarregarTrajetoria {
public:
  explicit CmdCarregarTrajetoriaGM(Projeto* projeto, Janela* dono = nullptr);
  void executa() override;
};

#endif
