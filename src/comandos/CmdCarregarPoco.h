// What the commands that add a new well share: the project, the well they made, its hand-over
// (appended, then announced with AvisoObjeto code 1 once it is in the list) and its withdrawal
// by undo (code 2 while it is still there, then removed and deleted). A well read from a local
// file is read as a process (CargaProcesso) under a process window, off the window's loop, and
// handed over once it is read whole; a "Cancela" leaves the project as it was.
#ifndef CMDCARREGARPOCO_H
#define CMDCARREGARPOCO_H

#include "ComandoReversivel.h"

#include <functional>
#include <memory>
#include <string>

class CargaProcesso;
class Janela;
class Poco;
class Projeto;

class CmdCarregarPoco : public ComandoReversivel {
public:
  void desfaz() override;
  // The well made by executa (null before it was handed over, when nothing was made, and after
  // undo).
  Poco* getPoco() const;
  // The process of a reading started by executa, null when none started; it belongs to the
  // window's owner.
  CargaProcesso* getProcesso() const;

protected:
  // dono: the process window's owner, which lets the window and the process go once the
  // process has ended (the project window).
  CmdCarregarPoco(Projeto* projeto, Janela* dono);
  // Keeps the well (whole) and hands it to the project.
  void entrega(Poco* novo);
  // Reads the well (leitor, on the process's thread) as the process named, and hands it to the
  // project once it is read whole.
  void carregaComoProcesso(std::function<std::unique_ptr<Poco>()> leitor, const std::string& nome);

  Projeto* projeto;
  Janela* dono;
  // The well handed over, shared with the load, which outlives the command.
  std::shared_ptr<Poco*> poco;
  CargaProcesso* processo = nullptr;
};

#endif
