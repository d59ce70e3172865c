// A handler of a 3D canvas that counts the redraws and reads the picture back before the swap,
// for the tests of the views drawn on Mesa under Xvfb.
#ifndef CAPTURAGL_H
#define CAPTURAGL_H

#include "ScnHandler.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

class CapturaGL : public ScnHandler {
public:
  const char* className() const override { return "CapturaGL"; }
  int drawAfter() override
  {
    ++desenhos;
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    largura = vp[2];
    altura = vp[3];
    rgb.assign(static_cast<size_t>(largura) * altura * 3, 0);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, largura, altura, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return 1;
  }
  // Whether any pixel differs from the colour.
  bool temOutraCor(int r, int g, int b) const
  {
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
      if (rgb[i] != r || rgb[i + 1] != g || rgb[i + 2] != b)
        return true;
    return false;
  }
  // The bounding box (from the bottom left) of the pixels that are not black; false when none.
  bool caixaNaoPreta(int* xmin, int* xmax, int* ymin, int* ymax) const
  {
    *xmin = largura;
    *ymin = altura;
    *xmax = *ymax = -1;
    for (int y = 0; y < altura; ++y)
      for (int x = 0; x < largura; ++x) {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * largura + x) * 3];
        if (p[0] || p[1] || p[2]) {
          *xmin = std::min(*xmin, x);
          *xmax = std::max(*xmax, x);
          *ymin = std::min(*ymin, y);
          *ymax = std::max(*ymax, y);
        }
      }
    return *xmax >= 0;
  }
  int desenhos = 0;
  int largura = 0, altura = 0;
  std::vector<unsigned char> rgb;
};

#endif
