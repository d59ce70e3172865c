#pragma once
// The backing image of a toolkit canvas: what the 2D library draws on that canvas is kept in a
// Cairo image of the canvas's client size, and the canvas widget's "draw" handler paints it.
//
// The image belongs to the widget (every 2D canvas made on one widget shares it) and goes with
// it. Drawing marks it dirty; the widget is then asked to repaint once the main loop is idle,
// unless the drawing was done while the whole widget was painting (its "ACTION" callback), which
// the same paint then shows. A paint of only part of the widget (an expose where a window over
// it went away) leaves it dirty: the rest of the screen still shows what was there before. The
// handler is connected after the toolkit's own, so that the toolkit's background and the
// application's drawing come first; until something is drawn the image is not painted at all.
//
// The image takes its starting colour when a canvas first asks for it to draw (surface()), not
// when it is made: a canvas is made, with its image, while its window is being built, and writing
// a megabyte of pixels then would hold back the window's first appearance for nothing.

#include <cairo.h>
#include <gtk/gtk.h>

class GrKelBacking {
 public:
  // The widget's backing image, or null when it has none yet.
  static GrKelBacking *of(GtkWidget *widget);
  // The widget's backing image, made at the given size and colour (0xRRGGBB) when it has none.
  static GrKelBacking *ensure(GtkWidget *widget, int width, int height, unsigned colour);

  // Gives the image a new size: the old pixels stay at the top left, new ones take the colour.
  void resize(int width, int height, unsigned colour);
  // Something was drawn into the image.
  void touched();

  // The image, with its starting colour, to draw into or read.
  cairo_surface_t *surface();
  // The same image, its starting colour perhaps not yet written: for a canvas that only holds it
  // until it draws, when it asks surface() again.
  cairo_surface_t *heldSurface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  GrKelBacking(GtkWidget *widget, int width, int height, unsigned colour);
  ~GrKelBacking();
  static cairo_surface_t *makeSurface(int width, int height);
  static void paint(cairo_surface_t *s, unsigned colour);
  bool showsWhole(GtkWidget *widget, cairo_t *cr) const;
  static gboolean onDraw(GtkWidget *widget, cairo_t *cr, gpointer self);
  static gboolean onIdle(gpointer self);
  static void release(gpointer self);

  GtkWidget *widget_;
  cairo_surface_t *surface_;
  int width_, height_;
  unsigned colour_;        // the starting colour
  bool unpainted_ = true;  // the starting colour is not yet written
  bool drawn_ = false;
  bool dirty_ = false;
  bool asked_ = false;  // a paint of the whole widget was asked for and has not come yet
  guint idle_ = 0;
};
