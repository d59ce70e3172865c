// Neither the inline nor the crossline dimension of a SEG-Y file could be identified.
#ifndef EXCECAOSEGY3DLINECDPINDEFINIDOS_H
#define EXCECAOSEGY3DLINECDPINDEFINIDOS_H

#include "ExcecaoSegY3D.h"

class ExcecaoSegY3DLineCDPIndefinidos : public ExcecaoSegY3D {
public:
  explicit ExcecaoSegY3DLineCDPIndefinidos(const char* texto);
};

#endif
