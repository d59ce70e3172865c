// The amplitude of the complex trace, sqrt(x^2 + h^2), computed in double and stored as a float.
// Its Hilbert transform is computed in single precision (TransformadaHilbertSimples): the output
// is a float, and the transform in floats keeps it within a few 1e-7 of the trace's largest
// magnitude, at a good deal less time than in double.
#ifndef ENVELOPE_H
#define ENVELOPE_H

#include "AtributoComplexo.h"

#include <vector>

struct TransformadaHilbertSimples;

class Envelope : public AtributoComplexo {
public:
  // Named "Envelope".
  Envelope();
  ~Envelope() override;
  Atributo* novaInstancia() override;
  void calculaSaida(const float* x, const double* h, float* saida, int n) override;
  // The same from a transform in single precision.
  void calculaSaidaSimples(const float* x, const float* h, float* saida, int n);

protected:
  // Each thread's single-precision transform record.
  bool alocaBuffers() override;
  void liberaBuffers() override;
  void calculaTraco(int thread, const float* x, float* y) override;

private:
  std::vector<TransformadaHilbertSimples*> registros;
};

#endif
