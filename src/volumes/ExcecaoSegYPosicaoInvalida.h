// A SEG-Y read out of sequence or a failed positioning; carries only its own heading.
#ifndef EXCECAOSEGYPOSICAOINVALIDA_H
#define EXCECAOSEGYPOSICAOINVALIDA_H

#include "ExcecaoSegY.h"

class ExcecaoSegYPosicaoInvalida : public ExcecaoSegY {
public:
  ExcecaoSegYPosicaoInvalida();
  explicit ExcecaoSegYPosicaoInvalida(const char* texto);
};

#endif
