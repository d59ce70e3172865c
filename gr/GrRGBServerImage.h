#pragma once
// A server image of the RGB image driver: three planes of width x height bytes.

struct GrRGBServerImage {
  int width, height;
  unsigned char *r, *g, *b;
};
