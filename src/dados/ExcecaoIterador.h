// A sample iterator was read at or past the end of its sequence.
#ifndef EXCECAOITERADOR_H
#define EXCECAOITERADOR_H

#include "ExcecaoBase.h"

class ExcecaoIterador : public ExcecaoBase {
public:
  ExcecaoIterador();
  ExcecaoIterador(long posicao, long tamanho);
};

#endif
