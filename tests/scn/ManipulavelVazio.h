// A manipulatable object that does nothing, for the tests that need only its id.
#pragma once

#include "ScnManipulatable.h"

class ManipulavelVazio : public ScnManipulatable {
public:
  bool translate(double, double, double) override { return true; }
  bool setBox(double, double, double, double, double, double) override { return true; }
  void getBox(double*, double*, double*, double*, double*, double*) override {}
  bool scale(double, double, double) override { return false; }
  ScnMatrix4* getTransform(ScnMatrix4* m) override { return m; }
};
