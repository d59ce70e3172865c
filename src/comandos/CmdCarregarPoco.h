// What the commands that add a new well share: the project, the well they made, its hand-over
// (appended, then announced with AvisoObjeto code 1 once it is in the list) and its withdrawal
// by undo (code 2 while it is still there, then removed and deleted).
#ifndef CMDCARREGARPOCO_H
#define CMDCARREGARPOCO_H

#include "ComandoReversivel.h"

class Poco;
class Projeto;

class CmdCarregarPoco : public ComandoReversivel {
public:
  void desfaz() override;
  // The well made by executa (null before, when nothing was made, and after undo).
  Poco* getPoco() const;

protected:
  explicit CmdCarregarPoco(Projeto* projeto);
  // Keeps the well (whole) and hands it to the project.
  void entrega(Poco* novo);

  Projeto* projeto;
  Poco* poco;
};

#endif
