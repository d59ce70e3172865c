/*
 * Makes the light dialog on first show and copies its direction into luz whenever the dialog
 * itself reports.
 */
#include "DirecaoDaLuz.h"

#include "JanelaLuz.h"

DirecaoDaLuz::DirecaoDaLuz(Janela* vista_) : vista(vista_), luz{0.0f, 0.0f, -1.0f, 0.0f} {}

DirecaoDaLuz::~DirecaoDaLuz()
{
  delete janelaLuz;
}

void DirecaoDaLuz::mostra()
{
  if (janelaLuz == nullptr)
    janelaLuz = new JanelaLuz(vista);
  janelaLuz->mostra(luz[0], luz[1], luz[2]);
}

bool DirecaoDaLuz::recebe(Janela* origem)
{
  // Without the null test, a null origin would match a dialog not yet made.
  if (janelaLuz == nullptr || origem != janelaLuz)
    return false;
  double x, y, z;
  janelaLuz->getDirecao(&x, &y, &z);
  luz[0] = static_cast<float>(x);
  luz[1] = static_cast<float>(y);
  luz[2] = static_cast<float>(z);
  luz[3] = 0.0f;
  return true;
}
