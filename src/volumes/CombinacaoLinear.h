// a * A + b * B of two byte volumes of the same grid, coded with the quantiser that
// Quantizador::combina derives from both. The checks, the quantiser and the two volumes' tables
// of reals are made at once (on the caller's thread, where the quantisers live); the codes are
// then computed piece by piece, each sample on its own, so that a caller can split the work as it
// likes (a process that shows how far it got and can stop between pieces) and still get the
// codes the whole computation gives.
#ifndef COMBINACAOLINEAR_H
#define COMBINACAOLINEAR_H

#include "GridVolumetrico.h"
#include "Quantizador.h"

#include <cstdint>

class Volume;

class CombinacaoLinear {
public:
  // ExcecaoBase "Os volumes possuem grids incompativeis" for a missing volume or other grids,
  // "Volume <nome> nao possui quantizador" for a volume without one. Both volumes' codes are read
  // by calcula: they must stay, unchanged, until the last piece.
  CombinacaoLinear(Volume* a, Volume* b, float coeficienteA, float coeficienteB);

  // The result's sample counts and their product.
  int getNx() const;
  int getNy() const;
  int getNz() const;
  int64_t getTamanho() const;

  // The result's codes inicio .. fim - 1 into codigos (which holds just that piece).
  void calcula(int64_t inicio, int64_t fim, unsigned char* codigos) const;

  // The grid of A and the derived quantiser given to the result (whose codes are set apart).
  void entregaGridEQuantizador(Volume* resultado) const;

private:
  const unsigned char* codigosA;
  const unsigned char* codigosB;
  float a, b;
  float tabelaA[256];
  float tabelaB[256];
  Quantizador quantizador;
  GridVolumetrico grid;
  int nx, ny, nz;
};

#endif
