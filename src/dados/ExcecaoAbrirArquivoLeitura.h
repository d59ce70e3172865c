// A file could not be opened for reading. The (name, error number) form adds the operating system's
// description of the error.
#ifndef EXCECAOABRIRARQUIVOLEITURA_H
#define EXCECAOABRIRARQUIVOLEITURA_H

#include "ExcecaoBase.h"

class ExcecaoAbrirArquivoLeitura : public ExcecaoBase {
public:
  ExcecaoAbrirArquivoLeitura(const char* nomeArquivo, int erro);
  explicit ExcecaoAbrirArquivoLeitura(const char* texto);
};

#endif
