#include "PicCLocale.h"

namespace {

locale_t cLocale() {
  // Made once and kept for the life of the process.
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

} // namespace

PicCLocale::PicCLocale() : previous_(static_cast<locale_t>(0)) {
  locale_t c = cLocale();
  if (c != static_cast<locale_t>(0))
    previous_ = uselocale(c);
}

PicCLocale::~PicCLocale() {
  if (previous_ != static_cast<locale_t>(0))
    uselocale(previous_);
}
