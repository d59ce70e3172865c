// The camera of the main 3D view: the library's camera with a scale per axis (x time,
// y crossline, z inline) applied about the centre of the scene box, so that stretching an axis
// keeps the scene's centre in place.
#ifndef TARN_CAMERA_H
#define TARN_CAMERA_H

#include "ScnCamera.h"

class TarnCamera : public ScnCamera {
public:
  // Scale factors 1, 1, 1.
  TarnCamera();
  ~TarnCamera() override;

  // The library's view transform followed by the scale about the box's centre: a scene point p
  // goes to M (c + S (p - c)).
  ScnMatrix4 getModelviewMatrix() override;

  void setEscalas(float x, float y, float z);
  void getEscalas(float* x, float* y, float* z) const;

private:
  float escalas[3];
};

#endif
