// A project folder that another copy of the program holds open for writing: the open may be
// offered again read-only.
#ifndef EXCECAOPROJETOABERTO_H
#define EXCECAOPROJETOABERTO_H

#include "ExcecaoBase.h"

class ExcecaoProjetoAberto : public ExcecaoBase {
public:
  explicit ExcecaoProjetoAberto(const char* texto);
};

#endif
