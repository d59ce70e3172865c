// A failure of the SEG-Y reader.
#ifndef EXCECAOSEGY_H
#define EXCECAOSEGY_H

#include "ExcecaoBase.h"

class ExcecaoSegY : public ExcecaoBase {
public:
  ExcecaoSegY();
  explicit ExcecaoSegY(const char* texto);
  ExcecaoSegY(const char* texto, int erro);
};

#endif
