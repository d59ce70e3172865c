/*
 * Base answer for loads that keep no project object in use.
 */
#include "Carga.h"

bool Carga::usa(const Item*) const
{
  return false;
}
