// The 1D transfer function's text body: the size, the mark count and the first lines from the
// input, then its rest; a body that reads is used as the program uses a table (every one of
// entries 0 to 255 read, marks inserted and removed, written again, copied), and the project
// object file's form is read too.
#include "ExcecaoBase.h"
#include "Lut1D.h"
#include "TextoComValores.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

const char* const LINHAS[] = {"%s", "%s", "%s", "%s", "%s", "%s"};

void usa(Lut1D& t, FILE* nulo)
{
  unsigned char b[4];
  float f[4];
  for (int i = -1; i <= 256; ++i) {
    t.getCorOpacidadeBytes(i, &b[0], &b[1], &b[2], &b[3]);
    t.getCorOpacidade(i, &f[0], &f[1], &f[2], &f[3]);
  }
  t.insereMarca(128, 0.5f, 0.25f, 1.0f);
  t.procuraMarca(127);
  t.removeMarca(t.getNumMarcas() - 1);
  t.removeMarca(0);
  t.setOpacidade(255, 0.5f);
  t.escreve(nulo);
  Lut1D copia(t);
  copia.recalculaCores();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  const std::string texto = textoComValores(LINHAS, sizeof LINHAS / sizeof LINHAS[0], dados, tamanho);
  FILE* nulo = std::fopen("/dev/null", "w");
  FILE* f = fmemopen(const_cast<char*>(texto.data()), texto.size(), "r");
  if (f != nullptr) {
    Lut1D t(256);
    if (t.le(f))
      usa(t, nulo);
    std::fclose(f);
  }
  const std::string objeto = "id = 1\nnome = \"t\"\n" + texto;
  f = fmemopen(const_cast<char*>(objeto.data()), objeto.size(), "r");
  if (f != nullptr) {
    try {
      Lut1D lida(f);
      usa(lida, nulo);
    } catch (ExcecaoBase&) {
    }
    std::fclose(f);
  }
  std::fclose(nulo);
  return 0;
}
