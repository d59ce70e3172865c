// The attributes of the complex (analytic) trace: each trace x is read as floats, its Hilbert
// transform h is computed in double, and the kind turns x and h into the output trace, written
// as floats. The transform's records (its plans, and FFTW's kept wisdom before the first plan
// of the process) are made once per computation, one per thread, each on its thread before its
// first trace: the window's thread, which starts the computation, makes none.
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

  // Room for each thread's transform record (false for a trace length the transform cannot
  // take).
  bool alocaBuffers() override;
  // The thread's record; ExcecaoMemoriaInsuficiente when it cannot be made.
  void preparaThread(int thread) override;
  void liberaBuffers() override;
  bool calculaReais() const override;
  void calculaTraco(int thread, const float* x, float* y) override;

private:
  // Each thread's transform record, which also holds its trace in double and the transform.
  std::vector<TransformadaHilbert*> espacos;
};

#endif
