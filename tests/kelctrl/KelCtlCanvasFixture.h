// A fixture for the canvas controls (valuator, dial): a dialog on the default grey, pixels of a
// control read back as 0xRRGGBB, and the value callbacks "c_press", "c_move" and "c_release"
// recorded with their values.
#pragma once

#include "KelEventHelpers.h"
#include "KelGuiFixture.h"

#include <cstdio>
#include <string>
#include <vector>

class KelCtlCanvasFixture : public KelGuiFixture
{
protected:
  static constexpr unsigned kWhite = 0xFFFFFF, kBlack = 0x000000, kGrey = 0x808080, kMid = 0x404040;

  void SetUp() override
  {
    KelGuiFixture::SetUp();
    calls().clear();
    KelSetFunction("c_press", KelToCallback(+[](KelElement*, double v) { return record("press", v); }));
    KelSetFunction("c_move", KelToCallback(+[](KelElement*, double v) { return record("move", v); }));
    KelSetFunction("c_release", KelToCallback(+[](KelElement*, double v) { return record("release", v); }));
  }

  // The callbacks heard, as "press 0.250000" with the fixture's number of decimals.
  static std::vector<std::string>& calls()
  {
    static std::vector<std::string> c;
    return c;
  }
  static int& decimals()
  {
    static int d = 6;
    return d;
  }

  static const char* callbackNames() { return "BUTTON_PRESS_CB=c_press, MOUSEMOVE_CB=c_move, BUTTON_RELEASE_CB=c_release"; }

  void show(KelElement* child)
  {
    dialog = keep(KelDialog(child));
    KelSetAttribute(dialog, "BGCOLOR", "128 128 128");
    showAndWait(dialog);
  }

  // The pixel at x, y of the control's window (y downwards), as 0xRRGGBB.
  unsigned at(KelElement* control, int x, int y)
  {
    GdkPixbuf* p = grab(dialog);
    const GdkRectangle r = rectInWindow(kelgtkWidget(control));
    const unsigned bgr = pixel(p, r.x + x, r.y + y);
    g_object_unref(p);
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | (bgr >> 16);
  }

  GtkWidget* window() { return kelgtkWidget(dialog); }

  KelElement* dialog = nullptr;

private:
  static int record(const char* what, double v)
  {
    char b[64];
    std::snprintf(b, sizeof b, "%s %.*f", what, decimals(), v);
    calls().push_back(b);
    return KEL_RESULT_DEFAULT;
  }
};
