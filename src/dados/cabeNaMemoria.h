// Whether this machine could hold n elements of tamanho bytes at all: their bytes within its
// memory and swap together. A block beyond that could never be filled, so it is refused before
// it is asked for (some allocators end the process on such a request instead of answering
// null). The product is checked without overflow.
#ifndef CABENAMEMORIA_H
#define CABENAMEMORIA_H

#include <cstddef>
#include <cstdint>

bool cabeNaMemoria(uint64_t n, size_t tamanho);

#endif
