#include "interface/pedeCor.h"

namespace {

RespostaCor resposta = nullptr;

} // namespace

int pedeCor(int x, int y, unsigned char* r, unsigned char* g, unsigned char* b)
{
  if (resposta != nullptr)
    return resposta(x, y, r, g, b);
  // The toolkit's colour dialog is not part of the program yet: nothing is chosen.
  return 0;
}

RespostaCor setRespostaCor(RespostaCor nova)
{
  RespostaCor anterior = resposta;
  resposta = nova;
  return anterior;
}
