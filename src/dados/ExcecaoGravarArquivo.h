// Writing a file failed. The (name, error number) form adds the operating system's description of
// the error.
#ifndef EXCECAOGRAVARARQUIVO_H
#define EXCECAOGRAVARARQUIVO_H

#include "ExcecaoBase.h"

class ExcecaoGravarArquivo : public ExcecaoBase {
public:
  ExcecaoGravarArquivo(const char* nomeArquivo, int erro);
  explicit ExcecaoGravarArquivo(const char* texto);
};

#endif
