// A fixture for the matrix control: a matrix alone in a dialog on "192 192 192", its record,
// its character size as the driver measures it, and its pixels read back from the window
// (0xRRGGBB, x and y counted from the top left of its drawing area).
#pragma once

#include "KelGuiFixture.h"
#include "cairo/GrKelBacking.h"
#include "kelcore.h"
#include "kelctrl.h"
#include "kelinputmask.h"
#include "kelmatrixint.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class KelMatrixFixture : public KelGuiFixture
{
protected:
  static constexpr unsigned kDialogGrey = 0xC0C0C0;

  void SetUp() override
  {
    KelGuiFixture::SetUp();
    // The registrations themselves, as the toolkit forgets its classes when it closes.
    KelMaskOpen();
    KelMatrixOpen();
  }

  void TearDown() override
  {
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
      KelDestroy(*it);
    owned.clear();
    // The cell cursor lives until the controls are closed, before the toolkit closes.
    KelMatrixClose();
    KelGuiFixture::TearDown();
  }

  typedef std::vector<std::pair<const char*, const char*>> Attributes;

  // A matrix with the attributes (stored before mapping), shown in a dialog.
  KelElement* shown(const Attributes& attributes, const char* action = "app_action")
  {
    matrix = KelMatrix(action);
    for (const auto& a : attributes)
      KelStoreAttribute(matrix, a.first, a.second);
    dialog = keep(KelDialog(matrix));
    KelSetAttribute(dialog, "BGCOLOR", "192 192 192");
    showAndWait(dialog);
    return matrix;
  }

  KelMatrixData* data() { return kelMatrixData(matrix); }

  int cw()
  {
    int w = 0, h = 0;
    kelMatrixCharSize(data(), &w, &h);
    return w;
  }
  int ch()
  {
    int w = 0, h = 0;
    kelMatrixCharSize(data(), &w, &h);
    return h;
  }

  struct Pixels
  {
    int w = 0, h = 0;
    std::vector<unsigned> px;
    unsigned at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
    // Rows y0 to y1 of both pictures are the same, the second's shifted by dy.
    bool rowsEqual(const Pixels& o, int y0, int y1, int dy) const
    {
      for (int y = y0; y <= y1; ++y)
        for (int x = 0; x < w; ++x)
          if (at(x, y) != o.at(x, y + dy))
            return false;
      return true;
    }
  };

  // The matrix's drawing area as it shows now; saved as a PNG when a name is given.
  Pixels pixels(const char* png = nullptr)
  {
    settle();
    GdkPixbuf* all = grab(dialog);
    const GdkRectangle r = rectInWindow(kelgtkWidget(matrix));
    Pixels p;
    p.w = r.width;
    p.h = r.height;
    for (int y = 0; y < r.height; ++y)
    {
      for (int x = 0; x < r.width; ++x)
      {
        const unsigned bgr = pixel(all, r.x + x, r.y + y);
        p.px.push_back(((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF));
      }
    }
    if (png)
      savePicture(all, png);
    g_object_unref(all);
    return p;
  }

  // What the matrix drew into its canvas's backing image so far, read at once (the window may
  // not have repainted yet).
  Pixels backing()
  {
    Pixels p;
    GrKelBacking* b = GrKelBacking::of(kelgtkWidget(matrix));
    if (!b)
      return p;
    cairo_surface_t* s = b->surface();
    cairo_surface_flush(s);
    p.w = cairo_image_surface_get_width(s);
    p.h = cairo_image_surface_get_height(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < p.h; ++y)
    {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
      for (int x = 0; x < p.w; ++x)
        p.px.push_back(row[x] & 0xFFFFFF);
    }
    return p;
  }

  // The rows (x0..x1 wide) holding a pixel of the colour (with other set: of any other
  // colour), as [first, last] bands.
  static std::vector<std::pair<int, int>> bands(const Pixels& p, int x0, int x1, int y0, int y1, unsigned colour,
                                                bool other = false)
  {
    std::vector<std::pair<int, int>> b;
    for (int y = y0; y <= y1; ++y)
    {
      bool hit = false;
      for (int x = x0; x <= x1 && !hit; ++x)
        hit = (p.at(x, y) == colour) != other;
      if (!hit)
        continue;
      if (!b.empty() && b.back().second == y - 1)
        b.back().second = y;
      else
        b.push_back({y, y});
    }
    return b;
  }

  static bool has(const Pixels& p, int x0, int x1, int y0, int y1, unsigned colour)
  {
    return !bands(p, x0, x1, y0, y1, colour).empty();
  }

  void callFunction(const char* name)
  {
    KelCallback fn = KelGetFunction(name);
    ASSERT_NE(fn, nullptr) << name;
    fn(matrix);
  }

  KelElement* matrix = nullptr;
  KelElement* dialog = nullptr;
};
