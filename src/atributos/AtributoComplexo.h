// The attributes of the complex (analytic) trace: each trace x is read as floats, its Hilbert
// transform h is computed in double, and the kind turns x and h into the output trace, written
// as floats. The transform's plans are made once per computation, in inicia, one record per
// thread of the computation's steps.
#ifndef ATRIBUTOCOMPLEXO_H
#define ATRIBUTOCOMPLEXO_H

#include "AtributoTraco.h"

#include <vector>

struct TransformadaHilbert;

class AtributoComplexo : public AtributoTraco {
public:
  ~AtributoComplexo() override;

  // The output trace from the input trace x and its Hilbert transform h, n samples each.
  virtual void calculaSaida(const float* x, const double* h, float* saida, int n) = 0;

protected:
  explicit AtributoComplexo(const char* nome);

  // Each thread's transform record (false when any is missing, including a trace length the
  // transform cannot take).
  bool alocaBuffers() override;
  void liberaBuffers() override;
  bool calculaReais() const override;
  void calculaTraco(int thread, const float* x, float* y) override;

private:
  // Each thread's transform record, which also holds its trace in double and the transform.
  std::vector<TransformadaHilbert*> espacos;
};

#endif
