// The SEG-Y geometry scan could not identify the 3D layout of a file.
#ifndef EXCECAOSEGY3D_H
#define EXCECAOSEGY3D_H

#include "ExcecaoBase.h"

class ExcecaoSegY3D : public ExcecaoBase {
public:
  ExcecaoSegY3D();
};

#endif
