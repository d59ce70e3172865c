#include "AtributoComplexo.h"

#include "ExcecaoMemoriaInsuficiente.h"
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
  if (numAmostras < 1)
    return false;
  try {
    espacos.resize(static_cast<size_t>(numThreads), nullptr);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void AtributoComplexo::preparaThread(int thread)
{
  TransformadaHilbert*& t = espacos.at(static_cast<size_t>(thread));
  if (t == nullptr)
    t = criaTransformadaHilbert(numAmostras);
  if (t == nullptr)
    throw ExcecaoMemoriaInsuficiente();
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
  // Made on this thread before its first trace (preparaThread); the one-trace steps make the
  // first record here.
  if (espacos[static_cast<size_t>(thread)] == nullptr)
    preparaThread(thread);
  TransformadaHilbert* t = espacos[static_cast<size_t>(thread)];
  carregaTransformadaHilbert(t, x);
  calculaSaida(x, aplicaTransformadaHilbertNoRegistro(t), y, numAmostras);
}
