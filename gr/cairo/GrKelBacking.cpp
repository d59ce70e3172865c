// Backing images of toolkit canvases, painted by the canvas widget's draw handler.

#include "GrKelBacking.h"

#include <algorithm>
#include <cmath>

#include "GrWinCanvas.h"

namespace {
const char kKey[] = "gr-backing";
}

GrKelBacking *GrKelBacking::of(GtkWidget *widget) {
  return widget ? static_cast<GrKelBacking *>(g_object_get_data(G_OBJECT(widget), kKey)) : nullptr;
}

GrKelBacking *GrKelBacking::ensure(GtkWidget *widget, int width, int height, unsigned colour) {
  GrKelBacking *b = of(widget);
  if (b) {
    if (b->width_ != width || b->height_ != height) b->resize(width, height, colour);
    return b;
  }
  b = new GrKelBacking(widget, width, height, colour);
  if (!b->surface_) {
    delete b;
    return nullptr;
  }
  g_object_set_data_full(G_OBJECT(widget), kKey, b, release);
  g_signal_connect_after(widget, "draw", G_CALLBACK(onDraw), b);
  return b;
}

GrKelBacking::GrKelBacking(GtkWidget *widget, int width, int height, unsigned colour)
    : widget_(widget), surface_(makeSurface(width, height)), width_(width), height_(height), colour_(colour) {}

GrKelBacking::~GrKelBacking() {
  if (idle_) g_source_remove(idle_);
  if (surface_) cairo_surface_destroy(surface_);
}

void GrKelBacking::release(gpointer self) { delete static_cast<GrKelBacking *>(self); }

// An image of the size, its pixels not yet written (the memory is the system's zeroed pages,
// untouched until something writes them).
cairo_surface_t *GrKelBacking::makeSurface(int width, int height) {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(width, 0), std::max(height, 0));
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

void GrKelBacking::paint(cairo_surface_t *s, unsigned colour) {
  cairo_t *cr = cairo_create(s);
  cairo_set_source_rgb(cr, ((colour >> 16) & 255) / 255.0, ((colour >> 8) & 255) / 255.0, (colour & 255) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
}

cairo_surface_t *GrKelBacking::surface() {
  if (unpainted_ && surface_) {
    paint(surface_, colour_);
    unpainted_ = false;
  }
  return surface_;
}

void GrKelBacking::resize(int width, int height, unsigned colour) {
  cairo_surface_t *s = makeSurface(width, height);
  if (!s) return;  // no memory: the old image stays
  if (unpainted_ && colour == colour_) {
    // Nothing has been written yet: the new image waits for the same colour.
    cairo_surface_destroy(surface_);
    surface_ = s;
    width_ = width;
    height_ = height;
    return;
  }
  surface();
  paint(s, colour);
  cairo_t *cr = cairo_create(s);
  cairo_set_source_surface(cr, surface_, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(cr, 0, 0, std::min(width, width_), std::min(height, height_));
  cairo_fill(cr);
  cairo_destroy(cr);
  // Canvases still holding the old image let it go at their next activation.
  cairo_surface_destroy(surface_);
  surface_ = s;
  width_ = width;
  height_ = height;
  if (drawn_) touched();
}

void GrKelBacking::touched() {
  drawn_ = true;
  dirty_ = true;
  if (!idle_) idle_ = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, onIdle, this, nullptr);
}

gboolean GrKelBacking::onIdle(gpointer self) {
  GrKelBacking *b = static_cast<GrKelBacking *>(self);
  b->idle_ = 0;
  // Still dirty: it was drawn outside a whole paint of the widget, so nothing has shown all of
  // it yet.
  if (b->dirty_) {
    b->asked_ = true;
    gtk_widget_queue_draw(b->widget_);
  }
  return G_SOURCE_REMOVE;
}

// Whether the paint's clip holds every pixel of the image that the widget shows. A paint of
// part of the widget (an expose where another window went away) shows only that part.
bool GrKelBacking::showsWhole(GtkWidget *widget, cairo_t *cr) const {
  const int width = std::min(width_, gtk_widget_get_allocated_width(widget));
  const int height = std::min(height_, gtk_widget_get_allocated_height(widget));
  if (width <= 0 || height <= 0) return true;
  cairo_rectangle_list_t *list = cairo_copy_clip_rectangle_list(cr);
  bool whole = false;
  if (list->status == CAIRO_STATUS_SUCCESS) {
    cairo_region_t *clip = cairo_region_create();
    for (int i = 0; i < list->num_rectangles; ++i) {
      const cairo_rectangle_t &r = list->rectangles[i];
      // Only whole pixels count as painted.
      const int x0 = static_cast<int>(std::ceil(r.x)), y0 = static_cast<int>(std::ceil(r.y));
      const int x1 = static_cast<int>(std::floor(r.x + r.width)), y1 = static_cast<int>(std::floor(r.y + r.height));
      if (x1 > x0 && y1 > y0) {
        const cairo_rectangle_int_t pixels = {x0, y0, x1 - x0, y1 - y0};
        cairo_region_union_rectangle(clip, &pixels);
      }
    }
    const cairo_rectangle_int_t shown = {0, 0, width, height};
    whole = cairo_region_contains_rectangle(clip, &shown) == CAIRO_REGION_OVERLAP_IN;
    cairo_region_destroy(clip);
  }
  cairo_rectangle_list_destroy(list);
  return whole;
}

gboolean GrKelBacking::onDraw(GtkWidget *widget, cairo_t *cr, gpointer self) {
  GrKelBacking *b = static_cast<GrKelBacking *>(self);
  // A paint of part of the widget leaves the rest of the screen as it was: what was drawn since
  // the last whole paint is still unseen there, and the idle pass asks for the whole widget.
  // The paint that answers that request shows all that can be seen of the widget, even when
  // its parent clips it, so that a clipped canvas never asks again and again. A drawing of the
  // widget elsewhere than on the screen (a snapshot: no drawing context of a window) shows
  // nothing.
  if (gdk_cairo_get_drawing_context(cr)) {
    if (b->asked_ || b->showsWhole(widget, cr)) b->dirty_ = false;
    b->asked_ = false;
  }
  if (!b->drawn_ || !b->surface()) return FALSE;
  cairo_save(cr);
  cairo_set_source_surface(cr, b->surface_, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(cr, 0, 0, b->width_, b->height_);
  cairo_fill(cr);
  cairo_restore(cr);
  return FALSE;
}

void grKelBackingTouched(GtkWidget *widget) {
  if (GrKelBacking *b = GrKelBacking::of(widget)) b->touched();
}
