// Backing images of toolkit canvases, painted by the canvas widget's draw handler.

#include "GrKelBacking.h"

#include <algorithm>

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
    : widget_(widget), surface_(makeSurface(width, height, colour)), width_(width), height_(height) {}

GrKelBacking::~GrKelBacking() {
  if (idle_) g_source_remove(idle_);
  if (surface_) cairo_surface_destroy(surface_);
}

void GrKelBacking::release(gpointer self) { delete static_cast<GrKelBacking *>(self); }

cairo_surface_t *GrKelBacking::makeSurface(int width, int height, unsigned colour) {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(width, 0), std::max(height, 0));
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_t *cr = cairo_create(s);
  cairo_set_source_rgb(cr, ((colour >> 16) & 255) / 255.0, ((colour >> 8) & 255) / 255.0, (colour & 255) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  return s;
}

void GrKelBacking::resize(int width, int height, unsigned colour) {
  cairo_surface_t *s = makeSurface(width, height, colour);
  if (!s) return;  // no memory: the old image stays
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
  // Still dirty: it was drawn outside a paint of the widget, so nothing has shown it yet.
  if (b->dirty_) gtk_widget_queue_draw(b->widget_);
  return G_SOURCE_REMOVE;
}

gboolean GrKelBacking::onDraw(GtkWidget *, cairo_t *cr, gpointer self) {
  GrKelBacking *b = static_cast<GrKelBacking *>(self);
  b->dirty_ = false;
  if (!b->drawn_ || !b->surface_) return FALSE;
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
