// A failure of a SEG-Y volume file.
#ifndef EXCECAOARQUIVOSEGY_H
#define EXCECAOARQUIVOSEGY_H

#include "ExcecaoBase.h"

class ArquivoVolumetrico;

class ExcecaoArquivoSegY : public ExcecaoBase {
public:
  explicit ExcecaoArquivoSegY(const char* texto);
  // The message names the volume file's path (its getNomeArquivo()) before the text.
  ExcecaoArquivoSegY(const ArquivoVolumetrico* arquivo, const char* texto);
};

#endif
