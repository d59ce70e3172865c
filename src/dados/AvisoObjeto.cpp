/*
 * Adds a borrowed object pointer to the code; nothing here deletes it.
 */
#include "AvisoObjeto.h"

AvisoObjeto::AvisoObjeto(int codigo, Objeto* objeto_) : Aviso(codigo), objeto(objeto_) {}

Objeto* AvisoObjeto::getObjeto() const
{
  return objeto;
}
