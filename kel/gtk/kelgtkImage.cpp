// Images: an image element (width, height, one palette index per pixel, colours as the
// attributes "0" ... "255") gets a native form the first time it is needed: its palette, its
// indices packed as the rows of a bottom-up 4- or 8-bit bitmap, and a transparency mask. From
// the form the driver makes, on demand, the pictures that controls show (Cairo image
// surfaces, with the transparent colour replaced by the control's background and, for inactive
// controls, a greyed palette), icons (GdkPixbuf with an alpha channel) and cursors.
//
// Pictures, icons and cursors made for controls are cached on the image element and live until
// it is destroyed; a cached one is never made again, so the first control that asks fixes the
// colour of its transparent pixels.
#include "kelgtkint.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

// The standard 16-colour palette (red, green, blue) for entries the image does not give.
const unsigned char kDefaultPalette[16][3] = {
  {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},   {0, 0, 128},   {128, 0, 128},
  {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
  {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

const char kBitmap[] = "KELWIN_HBITMAP";
const char kBitmapInactive[] = "KELWIN_HBITMAP_INACTIVE";
const char kIcon[] = "KELWIN_HICON_ICON";
const char kCursor[] = "KELWIN_HICON_CURSOR";

bool isImage(KelElement* e)
{
  return e && e->className == KEL_CLASS_IMAGE;
}

// Three integers, each taken as its low byte.
bool readColour(const char* text, unsigned char* red, unsigned char* green, unsigned char* blue)
{
  int r, g, b;
  if (!text || std::sscanf(text, "%d %d %d", &r, &g, &b) != 3)
    return false;
  *red = static_cast<unsigned char>(r & 0xFF);
  *green = static_cast<unsigned char>(g & 0xFF);
  *blue = static_cast<unsigned char>(b & 0xFF);
  return true;
}

// A background colour: the element's "BGCOLOR" with the driver's defaults, the button face
// when it reads as no colour.
unsigned backgroundOfImage(KelElement* e)
{
  unsigned c = 0;
  if (e && kelgtkGetColorRef(e, "BGCOLOR", &c))
    return c;
  return kelgtkSystemColor(kelgtkSystemColorNumber("COLOR_BTNFACE"));
}

void setEntry(unsigned char* entry, unsigned colour)
{
  entry[0] = static_cast<unsigned char>((colour >> 16) & 0xFF); // blue
  entry[1] = static_cast<unsigned char>((colour >> 8) & 0xFF);  // green
  entry[2] = static_cast<unsigned char>(colour & 0xFF);         // red
  entry[3] = 0;
}

int paletteSizeOf(KelElement* image)
{
  int size = 16;
  char name[8];
  for (int i = 16; i < 256; ++i)
  {
    std::snprintf(name, sizeof name, "%d", i);
    if (!KelGetAttribute(image, name))
      break;
    ++size;
  }
  return size;
}

// The index of pixel x of source row r (0 at the top), read from the packed rows.
int indexAt(const KelgtkImageForm* f, int x, int r)
{
  const unsigned char* row = f->pixels.data() + static_cast<size_t>(f->height - 1 - r) * f->rowBytes;
  if (f->bits == 8)
    return row[x];
  const unsigned char b = row[x / 2];
  return (x % 2 == 0) ? (b >> 4) : (b & 0x0F);
}

// The picture of the form through a palette, as an opaque Cairo surface.
cairo_surface_t* render(const KelgtkImageForm* f, const unsigned char (*palette)[4])
{
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, f->width, f->height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
  {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int r = 0; r < f->height; ++r)
  {
    uint32_t* out = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(r) * stride);
    for (int x = 0; x < f->width; ++x)
    {
      const unsigned char* p = palette[indexAt(f, x, r)];
      out[x] = (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

} // namespace

int kelgtkImagePalette(KelElement* image, unsigned char (*palette)[4], int size, int* transparent)
{
  int found = -1;
  if (!isImage(image) || !palette)
    return -1;
  char name[8];
  for (int i = 0; i < 16 && i < size; ++i)
  {
    std::snprintf(name, sizeof name, "%d", i);
    const char* v = KelGetAttribute(image, name);
    std::string text = v ? v : "";
    if (v && text == "BGCOLOR")
    {
      // The background of whatever shows the image: the image's own, else the default.
      const char* bg = KelGetAttribute(image, "BGCOLOR");
      text = bg ? bg : "";
      if (found < 0)
        found = i;
    }
    unsigned char r, g, b;
    if (v && readColour(text.c_str(), &r, &g, &b))
      setEntry(palette[i], r | (g << 8) | (b << 16));
    else
      setEntry(palette[i], kDefaultPalette[i][0] | (kDefaultPalette[i][1] << 8) | (kDefaultPalette[i][2] << 16));
  }
  for (int i = 16; i < size && i < 256; ++i)
  {
    std::snprintf(name, sizeof name, "%d", i);
    unsigned char r = 0, g = 0, b = 0;
    readColour(KelGetAttribute(image, name), &r, &g, &b); // a text that is no colour gives black
    setEntry(palette[i], r | (g << 8) | (b << 16));
  }
  if (found < 0 && KelGetAttribute(image, "HOTSPOT"))
  {
    found = 0;
    setEntry(palette[0], 0);
  }
  char t[16];
  std::snprintf(t, sizeof t, "%d", found);
  KelStoreAttribute(image, "_TRANSP_INDEX", t);
  if (transparent)
    *transparent = found;
  return found;
}

void kelgtkCreateImage(KelElement* image)
{
  if (!isImage(image) || image->nativeHandle)
    return;
  const int width = KelGetInt(image, "WIDTH");
  const int height = KelGetInt(image, "HEIGHT");
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767)
    return;
  KelgtkImageForm* f = new KelgtkImageForm();
  f->width = width;
  f->height = height;
  f->paletteSize = paletteSizeOf(image);
  f->bits = f->paletteSize > 16 ? 8 : 4;
  f->rowBytes = ((width * f->bits + 31) / 32) * 4;
  f->maskRowBytes = ((width + 15) / 16) * 2;
  std::memset(f->palette, 0, sizeof f->palette);
  kelgtkImagePalette(image, f->palette, f->paletteSize, &f->transparent);
  f->pixels.assign(static_cast<size_t>(f->rowBytes) * height, 0);
  f->mask.assign(static_cast<size_t>(f->maskRowBytes) * height, 0);
  // The element's indices, as far as its buffer reaches (a size given later than the pixels
  // may ask for more than there are); missing ones are index 0.
  const unsigned char* src = static_cast<const unsigned char*>(image->data);
  const size_t have = src ? image->dataSize : 0;
  for (int r = 0; r < height; ++r)
  {
    unsigned char* row = f->pixels.data() + static_cast<size_t>(height - 1 - r) * f->rowBytes;
    unsigned char* maskRow = f->mask.data() + static_cast<size_t>(r) * f->maskRowBytes;
    for (int x = 0; x < width; ++x)
    {
      const size_t at = static_cast<size_t>(r) * width + x;
      const int index = at < have ? src[at] : 0;
      if (f->bits == 8)
        row[x] = static_cast<unsigned char>(index);
      else if (x % 2 == 0)
        row[x / 2] = static_cast<unsigned char>((row[x / 2] & 0x0F) | ((index & 0x0F) << 4));
      else
        row[x / 2] = static_cast<unsigned char>((row[x / 2] & 0xF0) | (index & 0x0F));
      if (index == f->transparent)
        maskRow[x / 8] = static_cast<unsigned char>(maskRow[x / 8] | (0x80 >> (x % 8)));
    }
  }
  image->nativeHandle = f;
}

KelgtkImageForm* kelgtkImageForm(KelElement* image)
{
  if (!isImage(image))
    return nullptr;
  if (!image->nativeHandle)
    kelgtkCreateImage(image);
  return static_cast<KelgtkImageForm*>(image->nativeHandle);
}

cairo_surface_t* kelgtkImageBitmap(KelElement* image, KelElement* control)
{
  KelgtkImageForm* f = kelgtkImageForm(image);
  if (!f)
    return nullptr;
  // The form keeps its own colours: the changes below are made on a copy.
  unsigned char palette[256][4];
  std::memcpy(palette, f->palette, sizeof palette);
  if (f->transparent >= 0)
    setEntry(palette[f->transparent], control ? backgroundOfImage(control) : 0);
  if (KelGetInt(image, "_MAKE_INACTIVE") != 0)
  {
    // A darker shade of the background on the background.
    const unsigned bg = backgroundOfImage(control ? control : image);
    const int br = bg & 0xFF, bgG = (bg >> 8) & 0xFF, bb = (bg >> 16) & 0xFF;
    for (int i = 0; i < f->paletteSize; ++i)
    {
      const int b = palette[i][0], g = palette[i][1], r = palette[i][2];
      const int distance = std::abs(r - br) + std::abs(g - bgG) + std::abs(b - bb);
      if ((r + g + b) / 3 > 250 || distance < 9)
        setEntry(palette[i], bg);
      else
        setEntry(palette[i], static_cast<unsigned>((br >> 1) | ((bgG >> 1) << 8) | ((bb >> 1) << 16)));
    }
  }
  return render(f, palette);
}

cairo_surface_t* kelgtkControlBitmap(const char* name, KelElement* control)
{
  KelElement* image = name ? KelGetHandle(name) : nullptr;
  if (!isImage(image))
    return nullptr;
  const char* cache = KelGetInt(image, "_MAKE_INACTIVE") != 0 ? kBitmapInactive : kBitmap;
  cairo_surface_t* s = static_cast<cairo_surface_t*>(kelTableGet(image->attributes, cache));
  if (s)
    return s;
  s = kelgtkImageBitmap(image, control);
  if (s)
    kelSetOwnAttribute(image, cache, reinterpret_cast<const char*>(s));
  return s;
}

GdkPixbuf* kelgtkMakeIcon(KelElement* image)
{
  KelgtkImageForm* f = kelgtkImageForm(image);
  if (!f)
    return nullptr;
  cairo_surface_t* colour = kelgtkImageBitmap(image, nullptr); // transparent pixels black
  if (!colour)
    return nullptr;
  GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, f->width, f->height);
  if (!p)
  {
    cairo_surface_destroy(colour);
    return nullptr;
  }
  const unsigned char* data = cairo_image_surface_get_data(colour);
  const int stride = cairo_image_surface_get_stride(colour);
  guchar* out = gdk_pixbuf_get_pixels(p);
  const int rowstride = gdk_pixbuf_get_rowstride(p);
  for (int r = 0; r < f->height; ++r)
  {
    const uint32_t* in = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(r) * stride);
    const unsigned char* maskRow = f->mask.data() + static_cast<size_t>(r) * f->maskRowBytes;
    guchar* o = out + static_cast<size_t>(r) * rowstride;
    for (int x = 0; x < f->width; ++x)
    {
      const bool clear = (maskRow[x / 8] & (0x80 >> (x % 8))) != 0;
      o[4 * x] = static_cast<guchar>((in[x] >> 16) & 0xFF);
      o[4 * x + 1] = static_cast<guchar>((in[x] >> 8) & 0xFF);
      o[4 * x + 2] = static_cast<guchar>(in[x] & 0xFF);
      o[4 * x + 3] = clear ? 0 : 255;
    }
  }
  cairo_surface_destroy(colour);
  return p;
}

GdkCursor* kelgtkMakeCursor(KelElement* image)
{
  GdkDisplay* d = gdk_display_get_default();
  GdkPixbuf* p = d ? kelgtkMakeIcon(image) : nullptr;
  if (!p)
    return nullptr;
  int x = 0, y = 0;
  const char* hot = KelGetAttribute(image, "HOTSPOT");
  if (!hot || std::sscanf(hot, "%d:%d", &x, &y) != 2)
    x = y = 0;
  // GDK takes only a hot spot inside the picture.
  const int w = gdk_pixbuf_get_width(p), h = gdk_pixbuf_get_height(p);
  x = x < 0 ? 0 : (x >= w ? w - 1 : x);
  y = y < 0 ? 0 : (y >= h ? h - 1 : y);
  GdkCursor* c = gdk_cursor_new_from_pixbuf(d, p, x, y);
  g_object_unref(p);
  return c;
}

GdkPixbuf* kelgtkImageIcon(const char* name)
{
  // The program carries no icon resources: the name is an image element's handle name.
  KelElement* image = name ? KelGetHandle(name) : nullptr;
  if (!isImage(image))
    return nullptr;
  GdkPixbuf* p = static_cast<GdkPixbuf*>(kelTableGet(image->attributes, kIcon));
  if (p)
    return p;
  p = kelgtkMakeIcon(image);
  if (p)
    kelSetOwnAttribute(image, kIcon, reinterpret_cast<const char*>(p));
  return p;
}

GdkCursor* kelgtkImageCursor(const char* name)
{
  KelElement* image = name ? KelGetHandle(name) : nullptr;
  if (!isImage(image))
    return nullptr;
  GdkCursor* c = static_cast<GdkCursor*>(kelTableGet(image->attributes, kCursor));
  if (c)
    return c;
  c = kelgtkMakeCursor(image);
  if (c)
    kelSetOwnAttribute(image, kCursor, reinterpret_cast<const char*>(c));
  return c;
}

void kelgtkReleaseImage(KelElement* image)
{
  if (!isImage(image))
    return;
  delete static_cast<KelgtkImageForm*>(image->nativeHandle);
  image->nativeHandle = nullptr;
  // Widgets that still show a picture hold their own reference to it.
  GdkCursor* c = static_cast<GdkCursor*>(kelTableGet(image->attributes, kCursor));
  if (c)
    g_object_unref(c);
  GdkPixbuf* p = static_cast<GdkPixbuf*>(kelTableGet(image->attributes, kIcon));
  if (p)
    g_object_unref(p);
  for (const char* name : {kBitmap, kBitmapInactive})
  {
    cairo_surface_t* s = static_cast<cairo_surface_t*>(kelTableGet(image->attributes, name));
    if (s)
      cairo_surface_destroy(s);
  }
  for (const char* name : {kCursor, kIcon, kBitmap, kBitmapInactive})
    kelSetOwnAttribute(image, name, nullptr);
}

void kelgtkSetIcon(KelElement* e, const char*, const char* value)
{
  GtkWidget* w = e && e->className == KEL_CLASS_DIALOG ? kelgtkWidget(e) : nullptr;
  if (!w || !GTK_IS_WINDOW(w))
    return;
  GtkWindow* win = GTK_WINDOW(w);
  if (!value)
  {
    gtk_window_set_icon(win, nullptr);
    gtk_window_set_icon_name(win, nullptr);
    return;
  }
  GdkPixbuf* icon = kelgtkImageIcon(value);
  if (icon)
    gtk_window_set_icon(win, icon);
  else
  {
    // A name that gives no picture: the standard application icon.
    gtk_window_set_icon(win, nullptr);
    gtk_window_set_icon_name(win, "application-x-executable");
  }
}
