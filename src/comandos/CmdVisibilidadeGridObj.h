// Shows or hides an object's grid outline (an object without one stays without); the object's
// own observers are told (null).
#ifndef CMDVISIBILIDADEGRIDOBJ_H
#define CMDVISIBILIDADEGRIDOBJ_H

#include "ComandoReversivel.h"

class Objeto;

class CmdVisibilidadeGridObj : public ComandoReversivel {
public:
  explicit CmdVisibilidadeGridObj(Objeto* objeto);

  void executa() override;
  // The toggle is its own inverse.
  void desfaz() override;

private:
  Objeto* objeto;
};

#endif
