// Measures for the layout and the moving of widgets to it: character sizes of the dialog
// font, window decorations, the natural sizes of the built-in classes.
#include "kelgtkint.h"

namespace
{

int clampSize(int v)
{
  return v > 0 ? v : 1;
}

} // namespace

int kelgtkDecorWidth(KelElement*)
{
  // GTK sizes a window's client area; the frame the window manager adds lies outside it.
  return 0;
}

int kelgtkDecorHeight(KelElement*)
{
  return 0;
}

void kelgtkGetCharSize(KelElement*, int* width, int* height)
{
  // The metrics of the default font of the GTK settings.
  int w = 8, h = 16;
  GtkSettings* settings = gdk_screen_get_default() ? gtk_settings_get_default() : nullptr;
  PangoContext* ctx = settings ? gdk_pango_context_get() : nullptr;
  if (ctx)
  {
    gchar* fontName = nullptr;
    g_object_get(settings, "gtk-font-name", &fontName, nullptr);
    PangoFontDescription* fd = pango_font_description_from_string(fontName ? fontName : "Sans 10");
    PangoFontMetrics* m = pango_context_get_metrics(ctx, fd, nullptr);
    if (m)
    {
      w = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m));
      h = PANGO_PIXELS(pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m));
      pango_font_metrics_unref(m);
    }
    pango_font_description_free(fd);
    g_free(fontName);
    g_object_unref(ctx);
  }
  *width = w;
  *height = h;
}

int kelgtkCanvasSize(KelElement* e, int* width, int* height)
{
  int w, h;
  kelgtkGetCharSize(e, &w, &h);
  *width = 2 * w;
  *height = 2 * h;
  return 3;
}

int kelgtkNaturalSize(KelElement* e, int* width, int* height)
{
  if (e && e->className == KEL_CLASS_CANVAS)
    return kelgtkCanvasSize(e, width, height);
  // The other classes measure their texts with the driver's fonts.
  *width = 0;
  *height = 0;
  return 0;
}

void kelgtkUpdateLayout(KelElement* e)
{
  GtkWidget* w = kelgtkWidget(e);
  if (e && e->className == KEL_CLASS_DIALOG && w && GTK_IS_WINDOW(w))
    gtk_window_resize(GTK_WINDOW(w), clampSize(e->currentWidth), clampSize(e->currentHeight));
  // The controls are moved to their rectangles with their widgets.
}

int kelgtkCallMapCallback(KelElement* e)
{
  KelCallback fn = KelGetFunction(KelGetAttribute(e, "MAP_CB"));
  return fn ? fn(e) : KEL_RESULT_DEFAULT;
}
