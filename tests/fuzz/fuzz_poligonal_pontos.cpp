// The point block of a polygonal slice's project text: the two count lines and the point
// lines of any text, read without OpenGL.
#include "Poligonal.h"

#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  FILE* f = fmemopen(const_cast<uint8_t*>(dados), tamanho, "r");
  if (f == nullptr)
    return 0;
  std::vector<Ponto> pontos;
  if (Poligonal::lePontos(f, &pontos) && pontos.size() > static_cast<size_t>(Poligonal::MAXIMO_PONTOS))
    __builtin_trap();
  std::fclose(f);
  return 0;
}
