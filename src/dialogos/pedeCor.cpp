/*
 * Hands the colour request to the installed replacement when there is one and to KelGetColor
 * otherwise, returning that call's answer unchanged.
 */
#include "pedeCor.h"

#include "kelgetcolor.h"

namespace {

RespostaCor resposta = nullptr;

} // namespace

int pedeCor(int x, int y, unsigned char* r, unsigned char* g, unsigned char* b)
{
  if (resposta != nullptr)
    return resposta(x, y, r, g, b);
  return KelGetColor(x, y, r, g, b);
}

RespostaCor setRespostaCor(RespostaCor nova)
{
  RespostaCor anterior = resposta;
  resposta = nova;
  return anterior;
}
