/*
 * Holds a notice's code, fixed at construction since no setter exists.
 */
#include "Aviso.h"

Aviso::Aviso(int codigo_) : codigo(codigo_) {}

Aviso::~Aviso() = default;

int Aviso::getCodigo() const
{
  return codigo;
}
