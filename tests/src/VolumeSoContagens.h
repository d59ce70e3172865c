// A byte volume of counts only: its codes are never allocated, for sizes no memory holds.
#ifndef VOLUMESOCONTAGENS_H
#define VOLUMESOCONTAGENS_H

#include "VolumeUChar.h"

class VolumeSoContagens : public VolumeUChar {
public:
  VolumeSoContagens(int x, int y, int z)
  {
    nx = x;
    ny = y;
    nz = z;
  }
};

#endif
