// Reading a file failed. The (name, error number) form adds the operating system's description of
// the error.
#ifndef EXCECAOLERARQUIVO_H
#define EXCECAOLERARQUIVO_H

#include "ExcecaoBase.h"

class ExcecaoLerArquivo : public ExcecaoBase {
public:
  ExcecaoLerArquivo(const char* nomeArquivo, int erro);
  explicit ExcecaoLerArquivo(const char* texto);
};

#endif
