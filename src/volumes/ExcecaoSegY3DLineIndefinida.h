// The inline dimension of a SEG-Y file could not be identified.
#ifndef EXCECAOSEGY3DLINEINDEFINIDA_H
#define EXCECAOSEGY3DLINEINDEFINIDA_H

#include "ExcecaoSegY3D.h"

class ExcecaoSegY3DLineIndefinida : public ExcecaoSegY3D {
public:
  ExcecaoSegY3DLineIndefinida();
};

#endif
