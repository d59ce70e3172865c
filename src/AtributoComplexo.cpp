#include "AtributoComplexo.h"

#include "TransformadaHilbert.h"

#include <new>

AtributoComplexo::AtributoComplexo(const char* nome) : AtributoTraco(nome) {}

AtributoComplexo::~AtributoComplexo()
{
  liberaTransformadaHilbert(transformada);
}

bool AtributoComplexo::alocaBuffers()
{
  try {
    const size_t n = static_cast<size_t>(numAmostras > 0 ? numAmostras : 0);
    traco.assign(n, 0.0f);
    tracoDuplo.assign(n, 0.0);
    hilbert.assign(n, 0.0);
    saida.assign(n, 0.0f);
  } catch (const std::bad_alloc&) {
    return false;
  }
  transformada = criaTransformadaHilbert(numAmostras);
  return transformada != nullptr;
}

void AtributoComplexo::liberaBuffers()
{
  liberaTransformadaHilbert(transformada);
  transformada = nullptr;
  std::vector<float>().swap(traco);
  std::vector<float>().swap(saida);
  std::vector<double>().swap(tracoDuplo);
  std::vector<double>().swap(hilbert);
}

void AtributoComplexo::processaTraco()
{
  leTracoOuLanca(traco.data());
  for (int i = 0; i < numAmostras; ++i)
    tracoDuplo[i] = traco[i];
  aplicaTransformadaHilbert(transformada, tracoDuplo.data(), hilbert.data());
  calculaSaida(traco.data(), hilbert.data(), saida.data(), numAmostras);
  gravaTracoOuLanca(saida.data());
}
