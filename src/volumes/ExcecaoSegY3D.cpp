/*
 * Sets the general 3D message; derived constructors run afterwards and set their own.
 */
#include "ExcecaoSegY3D.h"

ExcecaoSegY3D::ExcecaoSegY3D()
{
  setMensagem("Erro na identificacao tri-dimensional de arquivo SegY.\n");
}
