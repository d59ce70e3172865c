// A toolkit canvas on screen (under Xvfb) with a native 2D canvas on it and a double buffer
// over that, the double buffer active and cleared to white; helpers to read pixels back.
#pragma once

#include "KelGuiFixture.h"
#include "gr.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Canvas pixels read back with grGetImageRGB: 0xRRGGBB values, in canvas coordinates.
struct Picture {
  int x = 0, y = 0, w = 0, h = 0;
  std::vector<unsigned> px;  // row 0 is the bottom row (y)

  unsigned at(int cx, int cy) const { return px[static_cast<size_t>(cy - y) * w + (cx - x)]; }
  bool operator==(const Picture &o) const { return x == o.x && y == o.y && w == o.w && h == o.h && px == o.px; }
  bool operator!=(const Picture &o) const { return !(*this == o); }
  int count(unsigned colour) const {
    int n = 0;
    for (unsigned p : px) n += p == colour;
    return n;
  }
  // Bounding box (xmin, xmax, ymin, ymax) of the pixels not of the given colour; false if none.
  bool ink(unsigned background, int box[4]) const {
    bool any = false;
    for (int j = 0; j < h; j++) {
      for (int i = 0; i < w; i++) {
        if (px[static_cast<size_t>(j) * w + i] == background) continue;
        const int cx = x + i, cy = y + j;
        if (!any) {
          box[0] = box[1] = cx;
          box[2] = box[3] = cy;
          any = true;
        }
        box[0] = std::min(box[0], cx);
        box[1] = std::max(box[1], cx);
        box[2] = std::min(box[2], cy);
        box[3] = std::max(box[3], cy);
      }
    }
    return any;
  }
};

class NativeCanvasFixture : public KelGuiFixture {
 protected:
  void SetUp() override {
    KelGuiFixture::SetUp();
    element = KelCanvas(nullptr);
    KelSetAttributes(element, "BORDER=NO");
    dialog = keep(KelDialog(element));
    KelSetAttribute(dialog, "RASTERSIZE", "320x240");
    showAndWait(dialog);
    window = grCreateCanvas(grDriverKelCanvas(), element);
    ASSERT_NE(window, nullptr);
    buffer = grCreateCanvas(grDriverDoubleBuffer(), window);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(grActivateCanvas(buffer), 0);
    grGetCanvasSize(&width, &height, nullptr, nullptr);
    grSetBackground(0xFFFFFF);
    grClear();
  }

  void TearDown() override {
    grActivateCanvas(nullptr);
    for (auto it = extra.rbegin(); it != extra.rend(); ++it) grDestroyCanvas(*it);
    extra.clear();
    grDestroyCanvas(buffer);
    grDestroyCanvas(window);
    KelGuiFixture::TearDown();
  }

  GrCanvas *own(GrCanvas *c) {
    if (c) extra.push_back(c);
    return c;
  }

  // The active canvas's pixels in the rectangle whose bottom-left pixel is (x, y).
  static Picture read(int x, int y, int w, int h) {
    Picture p;
    p.x = x;
    p.y = y;
    p.w = w;
    p.h = h;
    const size_t n = static_cast<size_t>(w) * h;
    std::vector<unsigned char> r(n), g(n), b(n);
    grGetImageRGB(r.data(), g.data(), b.data(), x, y, w, h);
    p.px.resize(n);
    for (size_t i = 0; i < n; i++) p.px[i] = (r[i] << 16) | (g[i] << 8) | b[i];
    return p;
  }

  Picture readAll() const { return read(0, 0, width, height); }

  // A picture with a different colour at every pixel, so that any change shows.
  void paintGradient() {
    const size_t n = static_cast<size_t>(width) * height;
    std::vector<unsigned char> r(n), g(n), b(n);
    for (int y = 0; y < height; y++) {
      for (int x = 0; x < width; x++) {
        const size_t i = static_cast<size_t>(y) * width + x;
        r[i] = static_cast<unsigned char>(x * 255 / width);
        g[i] = static_cast<unsigned char>(y * 255 / height);
        b[i] = static_cast<unsigned char>((x * 7 + y * 13) & 255);
      }
    }
    grPutImageRGB(width, height, r.data(), g.data(), b.data(), 0, 0, width, height);
  }

  static void savePng(GdkPixbuf *p, const std::string &name) { savePicture(p, name.c_str()); }

  KelElement *element = nullptr;
  KelElement *dialog = nullptr;
  GrCanvas *window = nullptr;
  GrCanvas *buffer = nullptr;
  std::vector<GrCanvas *> extra;
  int width = 0, height = 0;
};
