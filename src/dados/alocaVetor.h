// An owned array of n zeroed elements (at least one), or ExcecaoMemoriaInsuficiente when it
// cannot be allocated, its message made by formato with the one number tamanho ("%lld").
#ifndef ALOCAVETOR_H
#define ALOCAVETOR_H

#include "ExcecaoMemoriaInsuficiente.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <new>

template <class T>
std::unique_ptr<T[]> alocaVetor(size_t n, const char* formato, long long tamanho)
{
  std::unique_ptr<T[]> p(new (std::nothrow) T[n > 0 ? n : 1]());
  if (!p) {
    char texto[256];
    std::snprintf(texto, sizeof texto, formato, tamanho);
    throw ExcecaoMemoriaInsuficiente(texto);
  }
  return p;
}

#endif
