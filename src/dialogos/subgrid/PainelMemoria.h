// The memory strip under the pages: the memory available and what the selection takes, with its
// share of the available. Volume mode: as a surface, as a volume without and with lighting (one,
// four and seven bytes a sample). Ray mode: the most the rays taken need. In Kb, or all in Mb
// once the selection takes a Mb.
#ifndef PAINEL_MEMORIA_H
#define PAINEL_MEMORIA_H

#include "ParteDaJanelaSubGrid.h"

class PainelMemoria : public ParteDaJanelaSubGrid {
public:
  explicit PainelMemoria(JanelaSubGrid& janela);
  KelElement* cria();

  // The physical memory available, in Kb (0 when it cannot be read).
  static float memoriaDisponivel();
  // The available memory's label shows a (in Kb).
  void mostraDisponivel(float a);
  // Every label brought in line with the selection and the memory available now.
  void atualizaMemoria();

  // The value labels: 0 available, then the estimates.
  KelElement* getRotulo(int i) const { return i >= 0 && i < 4 ? memoria[i] : nullptr; }

private:
  KelElement* memoria[4];
};

#endif
