// The observer interface: told of every notification of the objects it observes.
#ifndef OBSERVADOR_H
#define OBSERVADOR_H

class Observavel;
class Aviso;

class Observador {
public:
  virtual ~Observador();
  // origem: the object that notifies; aviso: the event record (Aviso or AvisoObjeto), or null
  // for a plain change of state (views redraw).
  virtual void atualiza(Observavel* origem, Aviso* aviso) = 0;
};

#endif
