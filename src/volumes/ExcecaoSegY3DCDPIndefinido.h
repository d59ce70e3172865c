// The crossline dimension of a SEG-Y file could not be identified.
#ifndef EXCECAOSEGY3DCDPINDEFINIDO_H
#define EXCECAOSEGY3DCDPINDEFINIDO_H

#include "ExcecaoSegY3D.h"

class ExcecaoSegY3DCDPIndefinido : public ExcecaoSegY3D {
public:
  ExcecaoSegY3DCDPIndefinido();
};

#endif
