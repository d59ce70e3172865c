// A line of a project text could not be read; names the class and the attribute.
#ifndef EXCECAOCARGAOBJETOPERSISTENTE_H
#define EXCECAOCARGAOBJETOPERSISTENTE_H

#include "ExcecaoBase.h"

class ExcecaoCargaObjetoPersistente : public ExcecaoBase {
public:
  ExcecaoCargaObjetoPersistente();
  ExcecaoCargaObjetoPersistente(const char* classe, const char* atributo);
};

#endif
