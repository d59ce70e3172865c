// Shows a hidden object or hides a shown one; the object's own observers are told (null).
#ifndef CMDVISIBILIDADEOBJ_H
#define CMDVISIBILIDADEOBJ_H

#include "ComandoReversivel.h"

class Objeto;

class CmdVisibilidadeObj : public ComandoReversivel {
public:
  explicit CmdVisibilidadeObj(Objeto* objeto);

  void executa() override;
  // The toggle is its own inverse.
  void desfaz() override;

private:
  Objeto* objeto;
};

#endif
