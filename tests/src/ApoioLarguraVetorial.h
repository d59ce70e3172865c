// Runs a check once for every vector width the processor has, every vector loop of the program
// limited to each in turn (LarguraVetorial): a run of the program takes only the widest, so a
// fault in a narrower form would otherwise pass every test on this machine. Each run's failures
// name its width; the limit is lifted afterwards.
#ifndef APOIOLARGURAVETORIAL_H
#define APOIOLARGURAVETORIAL_H

#include "LarguraVetorial.h"

#include <gtest/gtest.h>

// The vector loops limited to a width while it lives (NENHUMA: the one-value forms alone).
class LarguraLimitada {
public:
  explicit LarguraLimitada(int largura) { LarguraVetorial::limita(largura); }
  ~LarguraLimitada() { LarguraVetorial::limita(LarguraVetorial::doProcessador()); }
  LarguraLimitada(const LarguraLimitada&) = delete;
  LarguraLimitada& operator=(const LarguraLimitada&) = delete;
};

template <class F>
void emCadaLargura(F&& verifica)
{
  for (int largura : LarguraVetorial::disponiveis()) {
    LarguraLimitada limite(largura);
    SCOPED_TRACE(testing::Message() << "loop of " << largura << " bits");
    verifica();
  }
}

#endif
