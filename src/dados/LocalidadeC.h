// While an object of this class lives, the calling thread formats and parses numbers in the "C"
// locale, whatever the program's locale is: the project's text files always use a decimal point.
#ifndef LOCALIDADEC_H
#define LOCALIDADEC_H

#include <locale.h>

class LocalidadeC {
public:
  LocalidadeC();
  ~LocalidadeC();
  LocalidadeC(const LocalidadeC&) = delete;
  LocalidadeC& operator=(const LocalidadeC&) = delete;

private:
  locale_t anterior;
};

#endif
