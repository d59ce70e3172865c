#include "LocalidadeC.h"

namespace {

locale_t localeC()
{
  // Created once and kept for the program's life.
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

} // namespace

LocalidadeC::LocalidadeC() : anterior(static_cast<locale_t>(0))
{
  locale_t c = localeC();
  if (c != static_cast<locale_t>(0))
    anterior = uselocale(c);
}

LocalidadeC::~LocalidadeC()
{
  if (anterior != static_cast<locale_t>(0))
    uselocale(anterior);
}
