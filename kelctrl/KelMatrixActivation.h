// Makes a matrix's 2D canvas the active one for the time of a drawing, then activates again
// the canvas that was active before (when there was one).
#pragma once

#include "gr.h"
#include "kelmatrix.h"

class KelMatrixActivation
{
public:
  explicit KelMatrixActivation(KelMatrixData* d) : previous_(grGetActiveCanvas())
  {
    ok_ = d->canvas && grActivateCanvas(d->canvas) == 0;
  }
  ~KelMatrixActivation()
  {
    if (previous_)
      grActivateCanvas(previous_);
  }
  KelMatrixActivation(const KelMatrixActivation&) = delete;
  KelMatrixActivation& operator=(const KelMatrixActivation&) = delete;
  bool ok() const { return ok_; }

private:
  GrCanvas* previous_;
  bool ok_;
};
