// An Aviso that also carries the scene object concerned.
#ifndef AVISOOBJETO_H
#define AVISOOBJETO_H

#include "Aviso.h"

class Objeto;

class AvisoObjeto : public Aviso {
public:
  AvisoObjeto(int codigo, Objeto* objeto);

  Objeto* getObjeto() const;

private:
  Objeto* objeto;
};

#endif
