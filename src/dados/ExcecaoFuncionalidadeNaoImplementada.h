// An operation that this kind of object does not offer was called; the text names it.
#ifndef EXCECAOFUNCIONALIDADENAOIMPLEMENTADA_H
#define EXCECAOFUNCIONALIDADENAOIMPLEMENTADA_H

#include "ExcecaoBase.h"

class ExcecaoFuncionalidadeNaoImplementada : public ExcecaoBase {
public:
  ExcecaoFuncionalidadeNaoImplementada();
  explicit ExcecaoFuncionalidadeNaoImplementada(const char* texto);
};

#endif
