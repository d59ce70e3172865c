// Copies the samples of a volume file, unchanged, into a new DVP file over the reading grid:
// as bytes (and with a copy of the quantiser) when the input holds one byte per value, as
// 32-bit floats otherwise. The output keeps the input's sample type code.
#ifndef CONVERSORDVP_H
#define CONVERSORDVP_H

#include "AtributoTraco.h"

#include <vector>

class ConversorDVP : public AtributoTraco {
public:
  // Named "Conversor (DVP)".
  ConversorDVP();
  // The output is a new DVP file ("DVP2.0").
  void configura(ArquivoVolumetrico* entrada, GridVolumetrico* grid, const char* caminhoSaida) override;
  Atributo* novaInstancia() override;

protected:
  // Bytes per trace: time samples times the input's bytes per sample.
  int amostrasPorTraco() override;
  // The output's quantiser becomes a copy of the input's (none when it has none).
  void preparaInicio() override;
  bool alocaBuffers() override;
  void liberaBuffers() override;
  void processaTraco() override;

private:
  std::vector<unsigned char> bytes;
};

#endif
