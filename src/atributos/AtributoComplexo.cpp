#include "AtributoComplexo.h"

#include "TransformadaHilbert.h"

#include <new>

AtributoComplexo::AtributoComplexo(const char* nome) : AtributoTraco(nome) {}

AtributoComplexo::~AtributoComplexo()
{
  paraThreads();
  liberaBuffers();
}

bool AtributoComplexo::alocaBuffers()
{
  liberaBuffers();
  try {
    espacos.resize(static_cast<size_t>(numThreads), nullptr);
    for (TransformadaHilbert*& t : espacos) {
      t = criaTransformadaHilbert(numAmostras);
      if (t == nullptr)
        return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void AtributoComplexo::liberaBuffers()
{
  for (TransformadaHilbert* t : espacos)
    liberaTransformadaHilbert(t);
  std::vector<TransformadaHilbert*>().swap(espacos);
}

bool AtributoComplexo::calculaReais() const
{
  return true;
}

void AtributoComplexo::calculaTraco(int thread, const float* x, float* y)
{
  // The trace goes straight into the record's input and the transform is read where it lands.
  TransformadaHilbert* t = espacos[static_cast<size_t>(thread)];
  carregaTransformadaHilbert(t, x);
  calculaSaida(x, aplicaTransformadaHilbertNoRegistro(t), y, numAmostras);
}
