/*
 * Computes attributes that need a trace together with its Hilbert transform. alocaBuffers prepares
 * one workspace per thread, calculaTraco fills it and hands both signals to calculaSaida, and
 * liberaBuffers releases it all.
 */
#include "AtributoComplexo.h"

#include "TransformadaHilbert.h"

#include <new>

AtributoComplexo::AtributoComplexo(const char* nome) : AtributoTraco(nome) {}

AtributoComplexo::~AtributoComplexo()
{
  // Done here because the base destructor only closes the files and frees the header.
  liberaBuffers();
}

bool AtributoComplexo::alocaBuffers()
{
  try {
    const size_t n = static_cast<size_t>(numAmostras > 0 ? numAmostras : 0);
    espacos.resize(static_cast<size_t>(numThreads));
    for (Espaco& e : espacos) {
      e.tracoDuplo.assign(n, 0.0);
      e.hilbert.assign(n, 0.0);
      e.transformada = criaTransformadaHilbert(numAmostras);
      // Workspaces already built stay in place on failure; inicia answers a false result by
      // calling liberaBuffers.
      if (e.transformada == nullptr)
        return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void AtributoComplexo::liberaBuffers()
{
  for (Espaco& e : espacos)
    liberaTransformadaHilbert(e.transformada);
  std::vector<Espaco>().swap(espacos);
}

bool AtributoComplexo::calculaReais() const
{
  return true;
}

void AtributoComplexo::calculaTraco(int thread, const float* x, float* y)
{
  // The thread number must be below numThreads.
  Espaco& e = espacos[static_cast<size_t>(thread)];
  for (int i = 0; i < numAmostras; ++i)
    e.tracoDuplo[i] = x[i];
  aplicaTransformadaHilbert(e.transformada, e.tracoDuplo.data(), e.hilbert.data());
  calculaSaida(x, e.hilbert.data(), y, numAmostras);
}
