// A fixture that opens the toolkit on the X display (run under Xvfb), with helpers to let GTK
// and the X server settle, to read pixels of a window back and to save a picture of it.
#pragma once

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include "gtk/kelgtkint.h"
#include "kel.h"

#include <functional>
#include <string>
#include <vector>

class KelGuiFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(KelOpen(), 0) << "no X display (run under xvfb-run)";
    drain();
  }

  void TearDown() override
  {
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
      KelDestroy(*it);
    owned.clear();
    drain();
    KelClose();
  }

  // The element is destroyed after the test.
  KelElement* keep(KelElement* e)
  {
    owned.push_back(e);
    return e;
  }

  // Handles every pending event without calling the idle function.
  static void drain()
  {
    while (g_main_context_pending(nullptr))
      g_main_context_iteration(nullptr, FALSE);
  }

  // Lets the X server's answers to earlier requests arrive and handles them.
  static void settle()
  {
    for (int i = 0; i < 6; ++i)
    {
      gdk_display_sync(gdk_display_get_default());
      g_usleep(5000);
      drain();
    }
  }

  // Turns the toolkit's loop (KelLoopStep: what is pending, else the idle function) until the
  // condition holds, at most the seconds (a loaded machine); answers whether it held.
  static bool stepUntil(const std::function<bool()>& condition, int seconds = 30)
  {
    const gint64 limit = g_get_monotonic_time() + seconds * G_USEC_PER_SEC;
    while (!condition())
    {
      if (g_get_monotonic_time() > limit)
        return false;
      KelLoopStep();
    }
    return true;
  }

  // Shows the dialog and waits until it is on screen with its layout allocated.
  static void showAndWait(KelElement* dialog, int x = 20, int y = 20)
  {
    ASSERT_EQ(KelShowAt(dialog, x, y), 0);
    GtkWidget* w = kelgtkWidget(dialog);
    const gint64 limit = g_get_monotonic_time() + 30 * G_USEC_PER_SEC; // a loaded machine
    while (!gtk_widget_get_mapped(w) && g_get_monotonic_time() < limit)
    {
      drain();
      g_usleep(2000);
    }
    settle();
  }

  // The window's pixels as its widgets draw them (the caller unrefs the result). Drawn apart
  // from the screen, so that windows of other tests sharing the X server cannot cover them.
  static GdkPixbuf* grab(KelElement* dialog)
  {
    GtkWidget* w = kelgtkWidget(dialog);
    const int width = gtk_widget_get_allocated_width(w), height = gtk_widget_get_allocated_height(w);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(s);
    gtk_widget_draw(w, cr);
    cairo_destroy(cr);
    GdkPixbuf* p = gdk_pixbuf_get_from_surface(s, 0, 0, width, height);
    cairo_surface_destroy(s);
    return p;
  }

  // A widget's window as the X server shows it (OpenGL views included), RGB rows top-down;
  // empty when it cannot be read.
  static std::vector<unsigned char> rgbOnScreen(GtkWidget* c)
  {
    const int w = gtk_widget_get_allocated_width(c), h = gtk_widget_get_allocated_height(c);
    GdkPixbuf* p = gdk_pixbuf_get_from_window(gtk_widget_get_window(c), 0, 0, w, h);
    std::vector<unsigned char> rgb;
    if (!p)
      return rgb;
    const int stride = gdk_pixbuf_get_rowstride(p), channels = gdk_pixbuf_get_n_channels(p);
    const guchar* px = gdk_pixbuf_get_pixels(p);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int k = 0; k < 3; ++k)
          rgb.push_back(px[y * stride + x * channels + k]);
    g_object_unref(p);
    return rgb;
  }

  static unsigned pixel(GdkPixbuf* p, int x, int y) // 0x00BBGGRR
  {
    const guchar* px = gdk_pixbuf_get_pixels(p) + y * gdk_pixbuf_get_rowstride(p) + x * gdk_pixbuf_get_n_channels(p);
    return px[0] | (px[1] << 8) | (px[2] << 16);
  }

  static void savePicture(GdkPixbuf* p, const char* name)
  {
    g_mkdir_with_parents(TARN_TEST_OUTPUT, 0755);
    const std::string path = std::string(TARN_TEST_OUTPUT) + "/" + name;
    ASSERT_TRUE(gdk_pixbuf_save(p, path.c_str(), "png", nullptr, nullptr)) << path;
  }

  // The widget's rectangle in its toplevel's coordinates.
  static GdkRectangle rectInWindow(GtkWidget* w)
  {
    GdkRectangle r = {0, 0, gtk_widget_get_allocated_width(w), gtk_widget_get_allocated_height(w)};
    gtk_widget_translate_coordinates(w, gtk_widget_get_toplevel(w), 0, 0, &r.x, &r.y);
    return r;
  }

  static std::string str(const char* v)
  {
    return v ? std::string(v) : std::string("(null)");
  }

  std::vector<KelElement*> owned;
};
