// A file could not be opened (created) for writing. The (name, error number) form adds the
// operating system's description of the error; the text form follows the heading with the text.
#ifndef EXCECAOABRIRARQUIVOGRAVACAO_H
#define EXCECAOABRIRARQUIVOGRAVACAO_H

#include "ExcecaoBase.h"

class ExcecaoAbrirArquivoGravacao : public ExcecaoBase {
public:
  ExcecaoAbrirArquivoGravacao(const char* nomeArquivo, int erro);
  explicit ExcecaoAbrirArquivoGravacao(const char* texto);
};

#endif
