// A failure of a SEG-Y volume file.
#ifndef EXCECAOARQUIVOSEGY_H
#define EXCECAOARQUIVOSEGY_H

#include "ExcecaoBase.h"

class ExcecaoArquivoSegY : public ExcecaoBase {
public:
  explicit ExcecaoArquivoSegY(const char* texto);
  // The message names the volume file's path (its getNomeArquivo()) before the text. Written
  // for any volume file type, so this header does not depend on the volume file classes.
  template <class ArquivoVolumetricoT>
  ExcecaoArquivoSegY(ArquivoVolumetricoT* arquivo, const char* texto)
  {
    montaComCaminho(arquivo != nullptr ? arquivo->getNomeArquivo() : nullptr, texto);
  }

private:
  void montaComCaminho(const char* caminho, const char* texto);
};

#endif
