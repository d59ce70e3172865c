// A command that knows how to undo what its executa did.
#ifndef COMANDOREVERSIVEL_H
#define COMANDOREVERSIVEL_H

#include "Comando.h"

class ComandoReversivel : public Comando {
public:
  virtual void desfaz() = 0;
};

#endif
