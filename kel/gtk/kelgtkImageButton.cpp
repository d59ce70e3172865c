// The painters of buttons and image labels, and the pictures of image toggles.
//
// Every button is drawn here, whatever GTK's theme would draw: a flat face in the button's
// "BGCOLOR" with a raised edge (a thin outline while it is held down), then either its "TITLE"
// centred or one of its images: "IMAGE" normally, "IMINACTIVE" (or "IMAGE" greyed) while it is
// inactive, "IMPRESS" while it is held down. A button with both "IMAGE" and "IMPRESS" is not
// framed: its images show its states and fill it. An image label draws its "IMAGE" on its
// background at the top left, the bottom right ("ARIGHT") or the centre ("ACENTER").
//
// Nothing is kept between paints: each one reads the attributes and makes a fresh picture, so
// a change shows at the next paint.
#include "kelgtkint.h"

#include <cstring>
#include <string>

namespace
{

enum ButtonState
{
  STATE_NORMAL = 1,
  STATE_PRESSED = 2,
  STATE_INACTIVE = 3,
  STATE_TITLE = 4
};

std::string copyOf(const char* v)
{
  return v ? std::string(v) : std::string();
}

void setColour(cairo_t* cr, unsigned c)
{
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

unsigned systemColour(const char* name)
{
  return kelgtkSystemColor(kelgtkSystemColorNumber(name));
}

void fillRect(cairo_t* cr, int x, int y, int w, int h, unsigned colour)
{
  if (w <= 0 || h <= 0)
    return;
  setColour(cr, colour);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// The whole item, border included.
void fillItem(cairo_t* cr, int width, int height, unsigned colour)
{
  fillRect(cr, 0, 0, width, height, colour);
}

// Held down: the face with a thin outline; otherwise a raised edge of two lines on each side.
void drawFace(cairo_t* cr, int width, int height, unsigned colour, bool selected)
{
  if (selected)
  {
    fillItem(cr, width, height, colour);
    setColour(cr, 0);
    cairo_set_line_width(cr, 1.0);
    cairo_rectangle(cr, 0.5, 0.5, width - 1, height - 1);
    cairo_stroke(cr);
    return;
  }
  const unsigned light = colour;
  const unsigned dark = 0x404040;
  const unsigned highlight = systemColour("COLOR_BTNHIGHLIGHT");
  const unsigned shadow = systemColour("COLOR_BTNSHADOW");
  // Outer lines, then inner ones; the bottom and right lines take the corners.
  fillRect(cr, 0, 0, width, 1, light);
  fillRect(cr, 0, 0, 1, height, light);
  fillRect(cr, 1, 1, width - 2, 1, highlight);
  fillRect(cr, 1, 1, 1, height - 2, highlight);
  fillRect(cr, 0, height - 1, width, 1, dark);
  fillRect(cr, width - 1, 0, 1, height, dark);
  fillRect(cr, 1, height - 2, width - 2, 1, shadow);
  fillRect(cr, width - 2, 1, 1, height - 2, shadow);
}

// A dotted rectangle, every other pixel, inset by the given amount.
void drawFocus(cairo_t* cr, int width, int height, int inset)
{
  const int x0 = inset, y0 = inset, x1 = width - 1 - inset, y1 = height - 1 - inset;
  if (x1 < x0 || y1 < y0)
    return;
  setColour(cr, 0);
  for (int x = x0; x <= x1; x += 2)
  {
    cairo_rectangle(cr, x, y0, 1, 1);
    if ((x - x0 + y1 - y0) % 2 == 0)
      cairo_rectangle(cr, x, y1, 1, 1);
  }
  for (int y = y0; y <= y1; y += 2)
  {
    cairo_rectangle(cr, x0, y, 1, 1);
    if ((y - y0 + x1 - x0) % 2 == 0)
      cairo_rectangle(cr, x1, y, 1, 1);
  }
  cairo_fill(cr);
}

// Copies the picture to x, y; only its own pixels inside the copy rectangle carry content.
void copyPicture(cairo_t* cr, cairo_surface_t* picture, int x, int y, int width, int height)
{
  const int pw = cairo_image_surface_get_width(picture);
  const int ph = cairo_image_surface_get_height(picture);
  const int w = pw < width ? pw : width;
  const int h = ph < height ? ph : height;
  if (w <= 0 || h <= 0)
    return;
  cairo_save(cr);
  cairo_set_source_surface(cr, picture, x, y);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
  cairo_restore(cr);
}

// The title with its mnemonic: "&x" underlines x, "&&" is a plain "&".
PangoLayout* titleLayout(KelElement* button, const char* title)
{
  std::string text;
  int underline = -1;
  for (const char* p = title; *p; ++p)
  {
    if (*p == '&' && p[1] == '&')
    {
      text += '&';
      ++p;
    }
    else if (*p == '&' && p[1])
    {
      if (underline < 0)
        underline = static_cast<int>(text.size());
    }
    else
      text += *p;
  }
  gchar* valid = g_utf8_make_valid(text.c_str(), -1);
  PangoLayout* layout = pango_layout_new(kelgtkPangoContext());
  pango_layout_set_font_description(layout, kelgtkElementFont(button));
  pango_layout_set_text(layout, valid, -1);
  if (underline >= 0 && underline < static_cast<int>(std::strlen(valid)))
  {
    PangoAttrList* attrs = pango_attr_list_new();
    PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    a->start_index = static_cast<guint>(underline);
    a->end_index = static_cast<guint>(g_utf8_next_char(valid + underline) - valid);
    pango_attr_list_insert(attrs, a);
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  g_free(valid);
  return layout;
}

// The title centred at the top: x at the middle, y so that one line of text is centred; one
// pixel right and down while the button is held down.
void drawTitle(KelElement* button, cairo_t* cr, int width, int height, const char* title, bool selected,
               bool disabled)
{
  if (!title)
    return;
  unsigned colour = 0;
  if (disabled)
    colour = systemColour("COLOR_GRAYTEXT");
  else if (!kelgtkGetColorRef(button, "FGCOLOR", &colour))
    colour = 0;
  int cw = 0, ch = 0;
  kelgtkGetCharSize(button, &cw, &ch);
  const int s = selected ? 1 : 0;
  PangoLayout* layout = titleLayout(button, title);
  int lw = 0, lh = 0;
  pango_layout_get_pixel_size(layout, &lw, &lh);
  const int x = width / 2 + s;
  const int y = s + (height - ch + 1) / 2;
  setColour(cr, colour);
  cairo_move_to(cr, x - lw / 2, y);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

unsigned backgroundOf(KelElement* e)
{
  unsigned c = 0;
  if (kelgtkGetColorRef(e, "BGCOLOR", &c))
    return c;
  return systemColour("COLOR_BTNFACE");
}

gboolean paintButton(GtkWidget* w, cairo_t* cr, gpointer)
{
  return kelgtkGuard<gboolean>(FALSE, [&]() -> gboolean {
    KelElement* e = kelgtkElementFromWindow(w);
    if (!e || e->className != KEL_CLASS_BUTTON)
      return FALSE;
    const GtkStateFlags flags = gtk_widget_get_state_flags(w);
    kelgtkDrawImageButton(e, cr, gtk_widget_get_allocated_width(w), gtk_widget_get_allocated_height(w),
                          (flags & GTK_STATE_FLAG_ACTIVE) ? 1 : 0, gtk_widget_has_focus(w) ? 1 : 0,
                          gtk_widget_is_sensitive(w) ? 0 : 1);
    return TRUE; // the theme draws nothing of the button
  });
}

gboolean paintLabel(GtkWidget* w, cairo_t* cr, gpointer)
{
  return kelgtkGuard<gboolean>(FALSE, [&]() -> gboolean {
    KelElement* e = kelgtkElementFromWindow(w);
    if (!e || e->className != KEL_CLASS_LABEL)
      return FALSE;
    kelgtkDrawImageLabel(e, cr, gtk_widget_get_allocated_width(w), gtk_widget_get_allocated_height(w));
    return TRUE;
  });
}

// The widget that shows an image toggle's picture, made the first time in place of its label.
GtkWidget* toggleImageWidget(GtkWidget* toggle)
{
  GtkWidget* img = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(toggle), "kel-toggle-image"));
  if (img)
    return img;
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(toggle));
  if (child)
    gtk_container_remove(GTK_CONTAINER(toggle), child);
  img = gtk_image_new();
  gtk_container_add(GTK_CONTAINER(toggle), img);
  gtk_widget_show(img);
  g_object_set_data(G_OBJECT(toggle), "kel-toggle-image", img);
  return img;
}

} // namespace

void kelgtkDrawImageButton(KelElement* button, cairo_t* cr, int width, int height, int selected, int focused,
                           int disabled)
{
  if (!button || !cr)
    return;
  const std::string image = copyOf(KelGetAttribute(button, "IMAGE"));
  const std::string inactiveImage = copyOf(KelGetAttribute(button, "IMINACTIVE"));
  const std::string pressedImage = copyOf(KelGetAttribute(button, "IMPRESS"));
  const bool hasImage = KelGetAttribute(button, "IMAGE") != nullptr;
  const bool hasInactive = KelGetAttribute(button, "IMINACTIVE") != nullptr;
  const bool hasPressed = KelGetAttribute(button, "IMPRESS") != nullptr;
  const unsigned background = backgroundOf(button);
  const bool inactive = kelGetBoolean(button, "ACTIVE") == 0;

  int state = STATE_TITLE;
  KelElement* picture = nullptr;
  bool greyed = false;
  if (hasImage && inactive)
  {
    state = STATE_INACTIVE;
    picture = KelGetHandle(hasInactive ? inactiveImage.c_str() : image.c_str());
    greyed = !hasInactive;
  }
  else if (hasPressed && selected)
  {
    state = STATE_PRESSED;
    picture = KelGetHandle(pressedImage.c_str());
  }
  else if (hasImage)
  {
    state = STATE_NORMAL;
    picture = KelGetHandle(image.c_str());
  }

  if (state == STATE_TITLE)
  {
    fillItem(cr, width, height, background);
    drawFace(cr, width, height, background, selected != 0);
    drawTitle(button, cr, width, height, KelGetAttribute(button, "TITLE"), selected != 0, disabled != 0);
    if (focused)
      drawFocus(cr, width, height, 4);
    return;
  }

  KelElement* greyedImage = greyed && picture && picture->className == KEL_CLASS_IMAGE ? picture : nullptr;
  if (greyedImage)
    KelSetAttribute(greyedImage, "_MAKE_INACTIVE", "1");
  cairo_surface_t* bitmap = picture && picture->className == KEL_CLASS_IMAGE ? kelgtkImageBitmap(picture, button)
                                                                             : nullptr;
  if (greyedImage)
    KelSetAttribute(greyedImage, "_MAKE_INACTIVE", nullptr);
  if (!bitmap)
    return; // nothing names a picture that can be made: the button is not painted

  const int w = KelGetInt(picture, "WIDTH");
  const int h = KelGetInt(picture, "HEIGHT");
  fillItem(cr, width, height, background);
  const bool framed = !(hasImage && hasPressed);
  const int dx = (width - 9 - w) / 2;
  const int dy = (height - 9 - h) / 2;
  if (state == STATE_NORMAL || state == STATE_INACTIVE)
  {
    if (framed)
    {
      drawFace(cr, width, height, background, selected != 0);
      const int o = selected ? 5 : 4;
      copyPicture(cr, bitmap, dx + o, dy + o, width - 8, height - 8);
      if (focused)
        drawFocus(cr, width, height, 4);
    }
    else
    {
      copyPicture(cr, bitmap, 0, 0, width, height);
      if (focused)
        drawFocus(cr, width, height, 0);
    }
  }
  else if (framed)
    copyPicture(cr, bitmap, 4 + dx, 4 + dy, width - 8, height - 8);
  else
    copyPicture(cr, bitmap, 0, 0, width, height);
  cairo_surface_destroy(bitmap);
}

void kelgtkFitButtonTitle(KelElement* button)
{
  GtkWidget* w = kelgtkWidget(button);
  if (!w || button->className != KEL_CLASS_BUTTON || !GTK_IS_BUTTON(w))
    return;
  GtkWidget* label = gtk_bin_get_child(GTK_BIN(w));
  if (!label)
    return;
  // The painter shows either the title or an image, never both. While the button names an
  // image its title's label is hidden, so that the label's width does not make GTK give the
  // button more than the layout did (it would cover its neighbours).
  gtk_widget_set_no_show_all(label, TRUE);
  gtk_widget_set_visible(label, KelGetAttribute(button, "IMAGE") == nullptr);
}

void kelgtkDrawImageLabel(KelElement* label, cairo_t* cr, int width, int height)
{
  if (!label || !cr)
    return;
  KelElement* image = KelGetHandle(KelGetAttribute(label, "IMAGE"));
  cairo_surface_t* bitmap = image && image->className == KEL_CLASS_IMAGE ? kelgtkImageBitmap(image, label) : nullptr;
  if (!bitmap)
    return;
  fillItem(cr, width, height, backgroundOf(label));
  const int w = KelGetInt(image, "WIDTH");
  const int h = KelGetInt(image, "HEIGHT");
  const char* a = KelGetAttribute(label, "ALIGNMENT");
  int x = 0, y = 0;
  if (a && std::strcmp(a, "ARIGHT") == 0)
  {
    x = width - w;
    y = height - h;
  }
  else if (a && std::strcmp(a, "ACENTER") == 0)
  {
    x = (width - w) / 2;
    y = (height - h) / 2;
  }
  copyPicture(cr, bitmap, x, y, width, height);
  cairo_surface_destroy(bitmap);
}

void kelgtkConnectPainter(KelElement* e)
{
  GtkWidget* w = kelgtkWidget(e);
  if (!w || g_object_get_data(G_OBJECT(w), "kel-painter"))
    return;
  if (e->className == KEL_CLASS_BUTTON && GTK_IS_BUTTON(w))
    g_signal_connect(w, "draw", G_CALLBACK(paintButton), nullptr);
  else if (e->className == KEL_CLASS_LABEL && GTK_IS_DRAWING_AREA(w))
    g_signal_connect(w, "draw", G_CALLBACK(paintLabel), nullptr);
  else
    return;
  g_object_set_data(G_OBJECT(w), "kel-painter", GINT_TO_POINTER(1));
}

void kelgtkSetToggleImage(KelElement* toggle)
{
  GtkWidget* w = kelgtkWidget(toggle);
  if (!w || toggle->className != KEL_CLASS_TOGGLE || !GTK_IS_TOGGLE_BUTTON(w))
    return;
  const char* imageName = kelGetInheritedAttribute(toggle, "IMAGE");
  if (!imageName)
    return;
  const std::string image(imageName);
  const char* pressed = kelGetInheritedAttribute(toggle, "IMPRESS");
  const std::string pressedImage = copyOf(pressed);
  cairo_surface_t* picture = nullptr;
  if (kelGetBoolean(toggle, "ACTIVE") != 0)
  {
    const bool down = kelGetBoolean(toggle, "VALUE") != 0 && pressed;
    picture = kelgtkControlBitmap(down ? pressedImage.c_str() : image.c_str(), toggle);
  }
  else
  {
    const char* inactive = KelGetAttribute(toggle, "IMINACTIVE");
    if (inactive)
      picture = kelgtkControlBitmap(std::string(inactive).c_str(), toggle);
    else
    {
      KelElement* img = KelGetHandle(image.c_str());
      if (img && img->className == KEL_CLASS_IMAGE)
      {
        KelSetAttribute(img, "_MAKE_INACTIVE", "1");
        picture = kelgtkControlBitmap(image.c_str(), toggle);
        KelSetAttribute(img, "_MAKE_INACTIVE", nullptr);
      }
    }
  }
  if (picture)
    gtk_image_set_from_surface(GTK_IMAGE(toggleImageWidget(w)), picture);
}

void kelgtkSetItemImage(KelElement* item)
{
  GtkWidget* w = kelgtkWidget(item);
  GtkWidget* picture = w ? static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(w), "kel-item-picture")) : nullptr;
  if (!picture || !GTK_IS_CHECK_MENU_ITEM(w))
    return;
  const bool checked = gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(w)) != 0;
  const char* name = KelGetAttribute(item, checked ? "IMPRESS" : "IMAGE");
  KelElement* image = name ? KelGetHandle(name) : nullptr;
  cairo_surface_t* s = image && image->className == KEL_CLASS_IMAGE ? kelgtkImageBitmap(image, item) : nullptr;
  if (!s)
  {
    gtk_widget_hide(picture);
    return;
  }
  gtk_image_set_from_surface(GTK_IMAGE(picture), s);
  cairo_surface_destroy(s);
  gtk_widget_show(picture);
}
