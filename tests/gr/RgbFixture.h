#pragma once
// Canvases of the RGB image driver, read back plane by plane; destroyed after each test.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gr.h"

class RgbTest : public ::testing::Test {
 public:
  // A white canvas of the size, made active.
  GrCanvas *rgb(int width, int height, const char *extra = "") {
    GrCanvas *c = grCreateCanvasFormatted(grDriverImageRGB(), "%dx%d%s", width, height, extra);
    if (c) {
      canvases_.push_back(c);
      grActivateCanvas(c);
    }
    return c;
  }
  // The colour at (x, y) of the canvas, 0xRRGGBB; -1 off the canvas.
  static int at(GrCanvas *c, int x, int y) {
    if (x < 0 || y < 0 || x >= c->width || y >= c->height) return -1;
    const size_t i = static_cast<size_t>(y) * c->width + x;
    GrCanvas *was = grGetActiveCanvas();
    const unsigned char *r = grRedImage(c), *g = grGreenImage(c), *b = grBlueImage(c);
    if (was) grActivateCanvas(was);
    return (r[i] << 16) | (g[i] << 8) | b[i];
  }
  // The canvas as text rows, top row first: '#' where the colour is `ink`, '.' elsewhere.
  static std::vector<std::string> rows(GrCanvas *c, int ink, int x0, int x1, int y0, int y1) {
    std::vector<std::string> out;
    for (int y = y1; y >= y0; y--) {
      std::string row;
      for (int x = x0; x <= x1; x++) row += at(c, x, y) == ink ? '#' : '.';
      out.push_back(row);
    }
    return out;
  }
  // Columns of row y with the colour, as "a-b" runs.
  static std::string runsOf(GrCanvas *c, int y, int ink) {
    std::string s;
    for (int x = 0; x < c->width; x++) {
      if (at(c, x, y) != ink) continue;
      int e = x;
      while (e + 1 < c->width && at(c, e + 1, y) == ink) e++;
      if (!s.empty()) s += ' ';
      s += std::to_string(x) + "-" + std::to_string(e);
      x = e;
    }
    return s;
  }
  static int count(GrCanvas *c, int ink) {
    int n = 0;
    for (int y = 0; y < c->height; y++)
      for (int x = 0; x < c->width; x++) n += at(c, x, y) == ink;
    return n;
  }
  // Saves the canvas as a PNG file; true when written.
  static bool savePng(GrCanvas *c, const std::string &path) {
    cairo_surface_t *image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, c->width, c->height);
    unsigned char *data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int j = 0; j < c->height; j++) {
      uint32_t *row = reinterpret_cast<uint32_t *>(data + j * stride);
      for (int i = 0; i < c->width; i++)
        row[i] = static_cast<uint32_t>(at(c, i, c->height - 1 - j));
    }
    cairo_surface_mark_dirty(image);
    const bool written = cairo_surface_write_to_png(image, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(image);
    return written;
  }
  void TearDown() override {
    grActivateCanvas(nullptr);
    for (GrCanvas *c : canvases_) grDestroyCanvas(c);
    canvases_.clear();
  }

 private:
  std::vector<GrCanvas *> canvases_;
};
