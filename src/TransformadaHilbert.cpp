#include "TransformadaHilbert.h"

#include <cstring>
#include <mutex>
#include <new>

namespace {
// FFTW's planner is not thread-safe.
std::mutex& planejador()
{
  static std::mutex m;
  return m;
}
} // namespace

TransformadaHilbert* criaTransformadaHilbert(int n)
{
  if (n < 1)
    return nullptr;
  TransformadaHilbert* t = new (std::nothrow) TransformadaHilbert{n, nullptr, nullptr, nullptr, nullptr};
  if (t == nullptr)
    return nullptr;
  std::lock_guard<std::mutex> trava(planejador());
  t->real = static_cast<double*>(fftw_malloc(sizeof(double) * static_cast<size_t>(n)));
  t->buffer = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * static_cast<size_t>(n / 2 + 1)));
  if (t->real != nullptr && t->buffer != nullptr) {
    // Measuring overwrites the arrays: the plans are made before any trace is put in them.
    t->planoDireto = fftw_plan_dft_r2c_1d(n, t->real, t->buffer, FFTW_MEASURE);
    t->planoInverso = fftw_plan_dft_c2r_1d(n, t->buffer, t->real, FFTW_MEASURE);
  }
  if (t->planoDireto == nullptr || t->planoInverso == nullptr) {
    if (t->planoDireto != nullptr)
      fftw_destroy_plan(t->planoDireto);
    if (t->planoInverso != nullptr)
      fftw_destroy_plan(t->planoInverso);
    fftw_free(t->real);
    fftw_free(t->buffer);
    delete t;
    return nullptr;
  }
  return t;
}

void aplicaTransformadaHilbert(TransformadaHilbert* t, const double* entrada, double* saida)
{
  const int n = t->n;
  // The plans run on the caller's arrays when these share the alignment of the record's own
  // (the forward transform out of place leaves its input intact); otherwise through the record.
  const int alinhamento = fftw_alignment_of(t->real);
  const bool entradaDireta = fftw_alignment_of(const_cast<double*>(entrada)) == alinhamento;
  if (entradaDireta) {
    fftw_execute_dft_r2c(t->planoDireto, const_cast<double*>(entrada), t->buffer);
  } else {
    std::memcpy(t->real, entrada, sizeof(double) * static_cast<size_t>(n));
    fftw_execute(t->planoDireto);
  }
  fftw_complex* c = t->buffer;
  // The mean goes; each positive frequency r + i.m becomes m - i.r (times -i).
  c[0][0] = 0.0;
  c[0][1] = 0.0;
  const int positivas = (n + 1) / 2;
  for (int i = 1; i < positivas; ++i) {
    const double r = c[i][0];
    c[i][0] = c[i][1];
    c[i][1] = -r;
  }
  if (n % 2 == 0) {
    c[n / 2][0] = 0.0;
    c[n / 2][1] = 0.0;
  }
  // FFTW's inverse is not normalised.
  const double dn = n;
  if (fftw_alignment_of(saida) == alinhamento) {
    fftw_execute_dft_c2r(t->planoInverso, t->buffer, saida);
    for (int i = 0; i < n; ++i)
      saida[i] /= dn;
    return;
  }
  fftw_execute(t->planoInverso);
  for (int i = 0; i < n; ++i)
    saida[i] = t->real[i] / dn;
}

void liberaTransformadaHilbert(TransformadaHilbert* t)
{
  if (t == nullptr)
    return;
  std::lock_guard<std::mutex> trava(planejador());
  fftw_destroy_plan(t->planoDireto);
  fftw_destroy_plan(t->planoInverso);
  fftw_free(t->real);
  fftw_free(t->buffer);
  delete t;
}
