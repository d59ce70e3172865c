// While an object of this class lives, the calling thread formats and parses numbers in the "C"
// locale, whatever locale the program runs in: the text formats of the library always use a
// decimal point.
#pragma once

#include <locale.h>

class PicCLocale {
public:
  PicCLocale();
  ~PicCLocale();
  PicCLocale(const PicCLocale &) = delete;
  PicCLocale &operator=(const PicCLocale &) = delete;

private:
  locale_t previous_;
};
