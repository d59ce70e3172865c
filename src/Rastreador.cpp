/*
 * inicia ignores its arguments; getHorizonte hands back the stored pointer.
 */
#include "Rastreador.h"

void Rastreador::inicia(Horizonte*, VolumeUChar*, Lista*) {}

Horizonte* Rastreador::getHorizonte()
{
  return horizonte;
}
