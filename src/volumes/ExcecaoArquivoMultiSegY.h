// A failure of a multi-part SEG-Y volume file.
#ifndef EXCECAOARQUIVOMULTISEGY_H
#define EXCECAOARQUIVOMULTISEGY_H

#include "ExcecaoBase.h"

class ExcecaoArquivoMultiSegY : public ExcecaoBase {
public:
  explicit ExcecaoArquivoMultiSegY(const char* texto);
};

#endif
