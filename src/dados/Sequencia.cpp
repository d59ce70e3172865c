/*
 * Counts byte codes into a histogram, straight from the block of getCodigos or, when that is null
 * as in this base class, by one virtual getCodigo call per sample.
 */
#include "Sequencia.h"

#include "IteradorSequencia.h"

#include <algorithm>
#include <new>

Sequencia::~Sequencia() = default;

const unsigned char* Sequencia::getCodigos()
{
  return nullptr;
}

void Sequencia::histograma(int classes[256])
{
  std::fill(classes, classes + 256, 0);
  const int n = getTamanho();
  if (const unsigned char* c = getCodigos()) {
    for (int i = 0; i < n; ++i)
      ++classes[c[i]];
    return;
  }
  for (int i = 0; i < n; ++i)
    ++classes[getCodigo(i)];
}

IteradorSequencia* Sequencia::criaIterador()
{
  return new (std::nothrow) IteradorSequencia(this);
}
