#include "MarcaDoTexto.h"

namespace {

inline uint64_t mistura(uint64_t h, uint64_t palavra)
{
  h ^= palavra * 0xbf58476d1ce4e5b9ULL;
  h = (h << 27) | (h >> 37);
  return h * 0x94d049bb133111ebULL + 0x2545f4914f6cdd1dULL;
}

} // namespace

void MarcaDoTexto::bytes(const void* dados, size_t tamanho)
{
  const unsigned char* p = static_cast<const unsigned char*>(dados);
  n += tamanho;
  // Word by word, then the rest with its length: a run of bytes never marks as another.
  while (tamanho >= 8) {
    uint64_t palavra;
    std::memcpy(&palavra, p, 8);
    h = mistura(h, palavra);
    p += 8;
    tamanho -= 8;
  }
  uint64_t resto = tamanho;
  for (size_t i = 0; i < tamanho; ++i)
    resto |= uint64_t{p[i]} << (8 * (i + 1));
  h = mistura(h, resto);
}
