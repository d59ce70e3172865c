// Runs a check once for every vector width the processor has, the value loops limited to each
// in turn (LarguraVetorial): a run of the program takes only the widest, so a fault in a
// narrower form would otherwise pass every test on this machine. Each run's failures name its
// width; the limit is lifted afterwards.
#ifndef APOIOLARGURAVETORIAL_H
#define APOIOLARGURAVETORIAL_H

#include "LarguraVetorial.h"

#include <gtest/gtest.h>

template <class F>
void emCadaLargura(F&& verifica)
{
  struct Levanta {
    ~Levanta() { LarguraVetorial::limita(LarguraVetorial::doProcessador()); }
  } levanta;
  for (int largura : LarguraVetorial::disponiveis()) {
    LarguraVetorial::limita(largura);
    SCOPED_TRACE(testing::Message() << "loop of " << largura << " bits");
    verifica();
  }
}

#endif
