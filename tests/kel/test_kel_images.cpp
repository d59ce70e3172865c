// Images and what is made of them: the native form (palette, packed rows, mask), pictures for
// controls with transparent and greyed colours, icons and cursors with their caches; the
// painters of buttons and image labels (read back as pixels), image toggles, window icons,
// tooltips.
#include "KelEventHelpers.h"
#include "KelGuiFixture.h"
#include "KelModalHelpers.h"

#include <string>
#include <vector>

using namespace keltest;

namespace
{

unsigned rgb(unsigned r, unsigned g, unsigned b)
{
  return r | (g << 8) | (b << 16);
}

// The pixel of an RGB24 surface, 0x00BBGGRR.
unsigned surfacePixel(cairo_surface_t* s, int x, int y)
{
  cairo_surface_flush(s);
  const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

class KelImages : public KelGuiFixture
{
protected:
  // An image of w x h whose pixels all have the index, except those the list sets.
  KelElement* image(const char* name, int w, int h, unsigned char index,
                    const std::vector<std::pair<int, unsigned char>>& set = {})
  {
    std::vector<unsigned char> px(static_cast<size_t>(w) * h, index);
    for (const auto& s : set)
      px[static_cast<size_t>(s.first)] = s.second;
    KelElement* img = keep(KelImage(w, h, px.data()));
    KelSetHandleName(name, img);
    return img;
  }

  // A dialog with one control, shown, its window focused; the control's rectangle in the window.
  KelElement* showControl(KelElement* control)
  {
    KelElement* d = keep(KelDialog(KelHbox(control, nullptr)));
    KelSetAttributes(d, "MARGIN=10x10, BGCOLOR=\"0 0 255\"");
    showAndWait(d);
    return d;
  }

  unsigned at(KelElement* dialog, KelElement* control, int x, int y)
  {
    GdkRectangle r = rectInWindow(kelgtkOuter(control));
    GdkPixbuf* p = grab(dialog);
    const unsigned v = pixel(p, r.x + x, r.y + y);
    g_object_unref(p);
    return v;
  }

  // The pixels of a control's rectangle.
  std::vector<unsigned> pixelsOf(KelElement* dialog, KelElement* control, const char* picture = nullptr)
  {
    GdkRectangle r = rectInWindow(kelgtkOuter(control));
    GdkPixbuf* p = grab(dialog);
    if (picture)
      savePicture(p, picture);
    std::vector<unsigned> out;
    for (int y = 0; y < r.height; ++y)
      for (int x = 0; x < r.width; ++x)
        out.push_back(pixel(p, r.x + x, r.y + y));
    g_object_unref(p);
    return out;
  }
};

} // namespace

TEST_F(KelImages, NativeFormPacksIndicesAndMask)
{
  // 17 pixels wide at 4 bits: rows of 12 bytes (68 bits, 9 bytes, padded), mask rows of 4.
  std::vector<std::pair<int, unsigned char>> set = {{0, 1}, {1, 2}, {16, 5}, {17, 3}};
  KelElement* img = image("i17", 17, 2, 0, set);
  KelSetAttribute(img, "5", "BGCOLOR");
  KelSetAttribute(img, "BGCOLOR", "10 20 30");
  KelgtkImageForm* f = kelgtkImageForm(img);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->bits, 4);
  EXPECT_EQ(f->paletteSize, 16);
  EXPECT_EQ(f->rowBytes, 12);
  EXPECT_EQ(f->maskRowBytes, 4);
  EXPECT_EQ(f->transparent, 5);
  EXPECT_STREQ(KelGetAttribute(img, "_TRANSP_INDEX"), "5");
  // Rows bottom-up: the top row is the second; the even pixel in the high half-byte.
  EXPECT_EQ(f->pixels[12 + 0], 0x12);
  EXPECT_EQ(f->pixels[12 + 8], 0x50);
  EXPECT_EQ(f->pixels[0], 0x30);
  // Mask rows top-down, most significant bit first: pixel 16 of the top row.
  EXPECT_EQ(f->mask[2], 0x80);
  EXPECT_EQ(f->mask[0] | f->mask[1] | f->mask[3] | f->mask[4] | f->mask[5] | f->mask[6], 0);
  // The palette: the background colour at 5, the standard colours elsewhere (blue, green, red).
  EXPECT_EQ(f->palette[5][2], 10);
  EXPECT_EQ(f->palette[5][1], 20);
  EXPECT_EQ(f->palette[5][0], 30);
  EXPECT_EQ(f->palette[9][2], 255);
  EXPECT_EQ(f->palette[9][1], 0);

  // Colours from 16 up make 8 bits, counted while they follow without a gap.
  KelElement* wide = image("wide", 3, 1, 16);
  KelSetAttribute(wide, "16", "1 2 3");
  KelSetAttribute(wide, "18", "4 5 6");
  f = kelgtkImageForm(wide);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->bits, 8);
  EXPECT_EQ(f->paletteSize, 17);
  EXPECT_EQ(f->rowBytes, 4);
  EXPECT_EQ(f->pixels[0], 16);
  EXPECT_EQ(f->transparent, -1);

  // Nothing to make of an image without a size; a size larger than its pixels reads zeros.
  KelElement* empty = keep(KelImage(0, 4, nullptr));
  EXPECT_EQ(kelgtkImageForm(empty), nullptr);
  KelElement* grown = image("grown", 2, 2, 7);
  KelSetAttribute(grown, "WIDTH", "4");
  f = kelgtkImageForm(grown);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->pixels[0], 0x00); // the bottom row: beyond the pixels
  EXPECT_EQ(f->pixels[4], 0x77); // the top row: the first four pixels
  EXPECT_EQ(f->pixels[5], 0x77);
}

TEST_F(KelImages, TransparentColourFollowsTheControl)
{
  // Index 3 stands for the background: red on a red button, clear in an icon.
  KelElement* img = image("i3", 4, 4, 3, {{0, 12}});
  KelSetAttribute(img, "3", "BGCOLOR");
  KelElement* button = keep(KelButton(nullptr, nullptr));
  KelSetAttribute(button, "BGCOLOR", "255 0 0");
  cairo_surface_t* s = kelgtkImageBitmap(img, button);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(surfacePixel(s, 1, 1), rgb(255, 0, 0));
  EXPECT_EQ(surfacePixel(s, 0, 0), rgb(0, 0, 255));
  cairo_surface_destroy(s);
  s = kelgtkImageBitmap(img, nullptr); // no control: black
  EXPECT_EQ(surfacePixel(s, 1, 1), 0u);
  cairo_surface_destroy(s);
  // The form keeps its own colour for the index.
  const unsigned face = kelgtkSystemColor(kelgtkSystemColorNumber("COLOR_BTNFACE"));
  EXPECT_EQ(rgb(kelgtkImageForm(img)->palette[3][2], kelgtkImageForm(img)->palette[3][1],
                kelgtkImageForm(img)->palette[3][0]),
            face);

  GdkPixbuf* icon = kelgtkImageIcon("i3");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(kelgtkImageIcon("i3"), icon); // made once
  EXPECT_TRUE(gdk_pixbuf_get_has_alpha(icon));
  const guchar* px = gdk_pixbuf_get_pixels(icon);
  EXPECT_EQ(px[3], 255); // pixel 0: blue, opaque
  EXPECT_EQ(px[2], 255);
  EXPECT_EQ(px[4 * 5 + 3], 0); // pixel 5: clear

  // A control's cached picture is made once, by the first control that asks.
  KelElement* green = keep(KelButton(nullptr, nullptr));
  KelSetAttribute(green, "BGCOLOR", "0 255 0");
  cairo_surface_t* cached = kelgtkControlBitmap("i3", button);
  EXPECT_EQ(kelgtkControlBitmap("i3", green), cached);
  EXPECT_EQ(surfacePixel(cached, 1, 1), rgb(255, 0, 0));
  EXPECT_EQ(kelgtkControlBitmap("nothing", button), nullptr);
  EXPECT_EQ(kelgtkImageIcon(nullptr), nullptr);
}

TEST_F(KelImages, GreyedPictureIsADarkerShadeOfTheBackground)
{
  // Black on white on grey: dark grey (96) on grey.
  KelElement* img = image("bw", 2, 1, 15, {{0, 0}});
  KelElement* control = keep(KelButton(nullptr, nullptr));
  KelSetAttribute(control, "BGCOLOR", "192 192 192");
  KelSetAttribute(img, "_MAKE_INACTIVE", "1");
  cairo_surface_t* s = kelgtkImageBitmap(img, control);
  EXPECT_EQ(surfacePixel(s, 0, 0), rgb(96, 96, 96));
  EXPECT_EQ(surfacePixel(s, 1, 0), rgb(192, 192, 192));
  cairo_surface_destroy(s);
  // Without a control, the image's own background; a colour near it becomes it.
  KelElement* near = image("near", 2, 1, 0, {{1, 1}});
  KelSetAttribute(near, "0", "102 103 101");
  KelSetAttribute(near, "BGCOLOR", "100 100 100");
  KelSetAttribute(near, "_MAKE_INACTIVE", "1");
  s = kelgtkImageBitmap(near, nullptr);
  EXPECT_EQ(surfacePixel(s, 0, 0), rgb(100, 100, 100));
  EXPECT_EQ(surfacePixel(s, 1, 0), rgb(50, 50, 50)); // dark red (128, 0, 0)
  cairo_surface_destroy(s);
  // The greyed cached picture is kept apart from the normal one.
  cairo_surface_t* grey = kelgtkControlBitmap("bw", control);
  KelSetAttribute(img, "_MAKE_INACTIVE", nullptr);
  cairo_surface_t* normal = kelgtkControlBitmap("bw", control);
  EXPECT_NE(grey, normal);
  EXPECT_EQ(surfacePixel(normal, 1, 0), rgb(255, 255, 255));
}

TEST_F(KelImages, CursorsAndIconsOfImages)
{
  // A hot spot makes index 0 clear when no colour is the background.
  KelElement* img = image("seta", 16, 16, 0, {{7 * 16 + 5, 15}});
  KelSetAttribute(img, "HOTSPOT", "5:7");
  GdkPixbuf* icon = kelgtkMakeIcon(img);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_pixels(icon)[3], 0);
  const guchar* hot = gdk_pixbuf_get_pixels(icon) + 7 * gdk_pixbuf_get_rowstride(icon) + 5 * 4;
  EXPECT_EQ(hot[3], 255);
  EXPECT_EQ(hot[0], 255);
  g_object_unref(icon);
  GdkCursor* c = kelgtkImageCursor("seta");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(kelgtkImageCursor("seta"), c);
  double hx = -1, hy = -1;
  cairo_surface_t* picture = gdk_cursor_get_surface(c, &hx, &hy);
  if (picture)
  {
    EXPECT_EQ(hx, 5.0);
    EXPECT_EQ(hy, 7.0);
    cairo_surface_destroy(picture);
  }

  // "CURSOR" naming the image gives a canvas that cursor; an unknown name the arrow.
  KelElement* canvas = KelCanvas(nullptr);
  KelSetAttribute(canvas, "RASTERSIZE", "60x40");
  KelElement* d = showControl(canvas);
  KelSetAttribute(canvas, "CURSOR", "seta");
  EXPECT_EQ(gdk_window_get_cursor(gtk_widget_get_window(kelgtkWidget(canvas))), c);
  KelSetAttribute(canvas, "CURSOR", "ninguem");
  EXPECT_EQ(gdk_window_get_cursor(gtk_widget_get_window(kelgtkWidget(canvas))), kelgtkCursorForName("ARROW"));

  // "ICON" on a dialog: the image's icon, the application icon for a name that gives none.
  KelSetAttribute(d, "ICON", "seta");
  EXPECT_EQ(gtk_window_get_icon(GTK_WINDOW(kelgtkWidget(d))), kelgtkImageIcon("seta"));
  KelSetAttribute(d, "ICON", "ninguem");
  EXPECT_EQ(gtk_window_get_icon(GTK_WINDOW(kelgtkWidget(d))), nullptr);
  EXPECT_STREQ(gtk_window_get_icon_name(GTK_WINDOW(kelgtkWidget(d))), "application-x-executable");
  KelSetAttribute(d, "ICON", nullptr);
  EXPECT_EQ(gtk_window_get_icon_name(GTK_WINDOW(kelgtkWidget(d))), nullptr);
}

TEST_F(KelImages, DestroyingAnImageReleasesWhatWasMadeOfIt)
{
  KelElement* img = KelImage(4, 4, std::vector<unsigned char>(16, 1).data());
  KelSetHandleName("solto", img);
  KelSetAttribute(img, "HOTSPOT", "1:1");
  KelElement* control = keep(KelButton(nullptr, nullptr));
  ASSERT_NE(kelgtkImageIcon("solto"), nullptr);
  ASSERT_NE(kelgtkImageCursor("solto"), nullptr);
  ASSERT_NE(kelgtkControlBitmap("solto", control), nullptr);
  KelSetAttribute(img, "_MAKE_INACTIVE", "1");
  ASSERT_NE(kelgtkControlBitmap("solto", control), nullptr);
  KelSetAttribute(img, "_MAKE_INACTIVE", nullptr);
  ASSERT_NE(img->nativeHandle, nullptr);

  kelgtkDestroyNative(img);
  EXPECT_EQ(img->nativeHandle, nullptr);
  for (const char* name : {"KELWIN_HBITMAP", "KELWIN_HBITMAP_INACTIVE", "KELWIN_HICON_ICON", "KELWIN_HICON_CURSOR"})
    EXPECT_EQ(kelTableGet(img->attributes, name), nullptr) << name;
  // Made again on demand; the listing shows the cached pointers as numbers.
  ASSERT_NE(kelgtkImageIcon("solto"), nullptr);
  const std::string listing = KelGetAttributes(img);
  EXPECT_NE(listing.find("KELWIN_HICON_ICON=\""), std::string::npos) << listing;
  KelDestroy(img);
}

TEST_F(KelImages, TitleButtonFaceEdgeAndFocus)
{
  KelElement* b = KelButton("Ok", nullptr);
  KelSetAttributes(b, "RASTERSIZE=80x24, BGCOLOR=\"200 200 200\", FGCOLOR=\"0 0 0\"");
  KelElement* d = showControl(b);
  GtkWidget* w = kelgtkWidget(b);
  ASSERT_EQ(gtk_widget_get_allocated_width(w), 80);
  ASSERT_EQ(gtk_widget_get_allocated_height(w), 24);
  const unsigned face = rgb(200, 200, 200);
  const unsigned white = kelgtkSystemColor(kelgtkSystemColorNumber("COLOR_BTNHIGHLIGHT"));
  const unsigned shadow = kelgtkSystemColor(kelgtkSystemColorNumber("COLOR_BTNSHADOW"));
  // The raised edge: outer light and dark lines, inner highlight and shadow.
  EXPECT_EQ(at(d, b, 0, 0), face);
  EXPECT_EQ(at(d, b, 1, 1), white);
  EXPECT_EQ(at(d, b, 79, 23), rgb(64, 64, 64));
  EXPECT_EQ(at(d, b, 78, 22), shadow);
  EXPECT_EQ(at(d, b, 5, 5), face);

  // The title's ink: centred on x 40, below y = (24 - character height + 1) / 2.
  auto ink = [&](int* left, int* right, int* top) {
    std::vector<unsigned> px = pixelsOf(d, b);
    *left = 1000, *right = -1, *top = 1000;
    // Inside the focus rectangle.
    for (int y = 5; y < 19; ++y)
      for (int x = 5; x < 75; ++x)
        if (px[static_cast<size_t>(y * 80 + x)] == 0)
        {
          *left = std::min(*left, x);
          *right = std::max(*right, x);
          *top = std::min(*top, y);
        }
  };
  int left, right, top;
  ink(&left, &right, &top);
  ASSERT_GE(right, left);
  int cw, ch;
  kelgtkGetCharSize(b, &cw, &ch);
  EXPECT_NEAR((left + right) / 2.0, 40.0, 3.0);
  EXPECT_GE(top, (24 - ch + 1) / 2);

  // Focused: a dotted rectangle 4 pixels inside the edge.
  focusWindow(kelgtkWidget(d));
  KelSetFocus(b);
  settle();
  ASSERT_TRUE(gtk_widget_has_focus(w));
  EXPECT_EQ(at(d, b, 4, 4), 0u);
  EXPECT_EQ(at(d, b, 5, 4), face);
  EXPECT_EQ(at(d, b, 6, 4), 0u);

  // Held down: a flat face with a thin outline, the title one pixel right and down.
  button(w, GDK_BUTTON_PRESS, 1, 40, 12);
  ASSERT_TRUE(gtk_widget_get_state_flags(w) & GTK_STATE_FLAG_ACTIVE);
  EXPECT_EQ(at(d, b, 0, 0), 0u);
  EXPECT_EQ(at(d, b, 79, 23), 0u);
  EXPECT_EQ(at(d, b, 1, 1), face);
  int l2, r2, t2;
  ink(&l2, &r2, &t2);
  EXPECT_EQ(l2, left + 1);
  EXPECT_EQ(t2, top + 1);
  pixelsOf(d, b, "kel_button_pressed.png");
  button(w, GDK_BUTTON_RELEASE, 1, 40, 12, GDK_BUTTON1_MASK);
  EXPECT_EQ(at(d, b, 0, 0), face);
}

TEST_F(KelImages, FramedImageButtonOffsets)
{
  // A 32 x 24 image on a 50 x 40 button (a size the layout gives only by expanding it, so the
  // painter draws on a surface of its own): dx 4, dy 3; the picture at (8, 7), (9, 8) held
  // down, (8, 7) again while inactive.
  image("pic", 32, 24, 9); // red
  KelElement* b = keep(KelButton(nullptr, nullptr));
  KelSetAttributes(b, "IMAGE=pic, BGCOLOR=\"0 255 0\"");
  const unsigned red = rgb(255, 0, 0), green = rgb(0, 255, 0);
  for (int selected = 0; selected < 2; ++selected)
  {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 50, 40);
    cairo_t* cr = cairo_create(s);
    kelgtkDrawImageButton(b, cr, 50, 40, selected, 0, 0);
    cairo_destroy(cr);
    const int o = selected;
    EXPECT_EQ(surfacePixel(s, 8 + o, 7 + o), red) << selected;
    EXPECT_EQ(surfacePixel(s, 7 + o, 7 + o), green) << selected;
    EXPECT_EQ(surfacePixel(s, 8 + o, 6 + o), green) << selected;
    EXPECT_EQ(surfacePixel(s, 39 + o, 30 + o), red) << selected;
    EXPECT_EQ(surfacePixel(s, 40 + o, 30 + o), green) << selected;
    EXPECT_EQ(surfacePixel(s, 0, 0), selected ? 0u : green) << "the outline or the light edge";
    cairo_surface_destroy(s);
  }
  // With a pressed image the held-down picture is not shifted: (4 + dx, 4 + dy).
  image("picdown", 32, 24, 12); // blue
  KelSetAttribute(b, "IMPRESS", "picdown");
  KelSetAttribute(b, "IMAGE", nullptr);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 50, 40);
  cairo_t* cr = cairo_create(s);
  kelgtkDrawImageButton(b, cr, 50, 40, 1, 1, 0);
  cairo_destroy(cr);
  EXPECT_EQ(surfacePixel(s, 8, 7), rgb(0, 0, 255));
  EXPECT_EQ(surfacePixel(s, 7, 7), green);
  EXPECT_EQ(surfacePixel(s, 0, 0), green); // no face
  EXPECT_EQ(surfacePixel(s, 4, 4), green); // no focus rectangle
  cairo_surface_destroy(s);
}

TEST_F(KelImages, ImagesShowTheButtonsStates)
{
  // "IMAGE" and "IMPRESS": no edge, the pictures fill the button; held down, the pressed one.
  image("up", 20, 20, 14);   // cyan
  image("down", 20, 20, 10); // green
  KelElement* b = KelButton(nullptr, nullptr);
  KelSetAttributes(b, "IMAGE=up, IMPRESS=down, BGCOLOR=\"255 255 0\"");
  KelElement* d = showControl(b);
  GtkWidget* w = kelgtkWidget(b);
  ASSERT_EQ(gtk_widget_get_allocated_width(w), 20); // not framed: the picture's own size
  EXPECT_EQ(at(d, b, 0, 0), rgb(0, 255, 255));
  EXPECT_EQ(at(d, b, 19, 19), rgb(0, 255, 255));
  button(w, GDK_BUTTON_PRESS, 1, 10, 10);
  EXPECT_EQ(at(d, b, 0, 0), rgb(0, 255, 0));
  EXPECT_EQ(at(d, b, 19, 19), rgb(0, 255, 0));
  button(w, GDK_BUTTON_RELEASE, 1, 10, 10, GDK_BUTTON1_MASK);
  EXPECT_EQ(at(d, b, 0, 0), rgb(0, 255, 255));

  // Inactive without "IMINACTIVE": the picture greyed, and the image as it was afterwards.
  KelSetAttribute(b, "IMPRESS", nullptr);
  for (const char* inactive : {"NO", "off"})
  {
    KelSetAttribute(b, "ACTIVE", inactive);
    settle();
    // Cyan on yellow greys to half the yellow (127, 127, 0), framed at (4, 4).
    EXPECT_EQ(at(d, b, 4, 4), rgb(127, 127, 0)) << inactive;
    EXPECT_EQ(kelTableGet(KelGetHandle("up")->attributes, "_MAKE_INACTIVE"), nullptr);
  }
  image("off", 20, 20, 13); // magenta
  KelSetAttribute(b, "IMINACTIVE", "off");
  gtk_widget_queue_draw(w);
  EXPECT_EQ(at(d, b, 4, 4), rgb(255, 0, 255));
  KelSetAttribute(b, "ACTIVE", "YES");
  EXPECT_EQ(at(d, b, 4, 4), rgb(0, 255, 255));
  pixelsOf(d, b, "kel_image_button.png");

  // A name that names no image: the button is not painted at all.
  KelSetAttribute(b, "IMAGE", "ninguem");
  EXPECT_EQ(at(d, b, 4, 4), rgb(0, 0, 255)) << "the dialog's background shows";
}

TEST_F(KelImages, ATitledImageButtonKeepsTheSizeOfItsPicture)
{
  // The title is not shown once an image is named, so it must not widen the button over its
  // neighbour: both keep the pictures' 20 pixels, side by side.
  image("up", 20, 20, 14);   // cyan
  image("down", 20, 20, 10); // green
  KelElement* titled = KelButton("Um título bem mais largo que a figura", nullptr);
  KelSetAttributes(titled, "IMAGE=up, IMPRESS=down, BGCOLOR=\"255 255 0\"");
  KelElement* next = KelButton(nullptr, nullptr);
  KelSetAttributes(next, "IMAGE=down, IMPRESS=up, BGCOLOR=\"255 255 0\"");
  KelElement* d = keep(KelDialog(KelHbox(titled, next, nullptr)));
  KelSetAttribute(d, "BGCOLOR", "0 0 255");
  showAndWait(d);
  for (const char* title : {static_cast<const char*>(nullptr), "Outro título, ainda mais largo que o primeiro"})
  {
    if (title)
    {
      KelSetAttribute(titled, "TITLE", title);
      settle();
    }
    const GdkRectangle a = rectInWindow(kelgtkWidget(titled)), b = rectInWindow(kelgtkWidget(next));
    EXPECT_EQ(a.width, 20) << (title ? title : "at creation");
    EXPECT_LE(a.x + a.width, b.x);
    EXPECT_EQ(at(d, titled, 19, 10), rgb(0, 255, 255));
    EXPECT_EQ(at(d, next, 0, 10), rgb(0, 255, 0));
  }
  // Without its image the button shows its title again, and its label counts.
  KelSetAttribute(titled, "IMAGE", nullptr);
  settle();
  EXPECT_TRUE(gtk_widget_get_visible(gtk_bin_get_child(GTK_BIN(kelgtkWidget(titled)))));
}

TEST_F(KelImages, ImageLabelAlignment)
{
  image("mark", 16, 16, 9); // red
  KelElement* l = KelLabel(nullptr);
  KelSetAttributes(l, "IMAGE=mark, RASTERSIZE=40x20, ALIGNMENT=ARIGHT, BGCOLOR=\"0 255 0\"");
  KelElement* d = showControl(l);
  ASSERT_EQ(gtk_widget_get_allocated_width(kelgtkWidget(l)), 40);
  const unsigned red = rgb(255, 0, 0), green = rgb(0, 255, 0);
  EXPECT_EQ(at(d, l, 24, 4), red);
  EXPECT_EQ(at(d, l, 23, 4), green);
  EXPECT_EQ(at(d, l, 24, 3), green);
  EXPECT_EQ(at(d, l, 39, 19), red);
  KelSetAttribute(l, "ALIGNMENT", "ACENTER");
  gtk_widget_queue_draw(kelgtkWidget(l));
  EXPECT_EQ(at(d, l, 12, 2), red);
  EXPECT_EQ(at(d, l, 11, 2), green);
  KelSetAttribute(l, "ALIGNMENT", "aright"); // exact case only: the top left
  gtk_widget_queue_draw(kelgtkWidget(l));
  EXPECT_EQ(at(d, l, 0, 0), red);
  EXPECT_EQ(at(d, l, 16, 0), green);
  // A name that names no image draws nothing: the dialog's background shows.
  KelSetAttribute(l, "IMAGE", "ninguem");
  EXPECT_EQ(at(d, l, 0, 0), rgb(0, 0, 255));
}

TEST_F(KelImages, ImageTogglesShowTheirState)
{
  image("tup", 12, 12, 12);  // blue
  image("tdown", 12, 12, 9); // red
  KelElement* t = KelToggle("T", nullptr);
  KelSetAttributes(t, "IMAGE=tup, IMPRESS=tdown, BGCOLOR=\"255 255 0\"");
  KelElement* d = showControl(t);
  (void)d;
  GtkWidget* w = kelgtkWidget(t);
  auto shown = [&]() -> unsigned {
    GtkWidget* img = gtk_bin_get_child(GTK_BIN(w));
    if (!img || !GTK_IS_IMAGE(img))
      return 0xFFFFFFFFu;
    cairo_surface_t* s = nullptr;
    g_object_get(img, "surface", &s, nullptr);
    if (!s)
      return 0xFFFFFFFEu;
    const unsigned v = surfacePixel(s, 3, 3);
    cairo_surface_destroy(s);
    return v;
  };
  EXPECT_EQ(shown(), rgb(0, 0, 255));
  click(w, 5, 5);
  EXPECT_STREQ(KelGetAttribute(t, "VALUE"), "ON");
  EXPECT_EQ(shown(), rgb(255, 0, 0));
  KelSetAttribute(t, "VALUE", "OFF");
  EXPECT_EQ(shown(), rgb(0, 0, 255));
  KelSetAttribute(t, "ACTIVE", "NO");
  EXPECT_EQ(shown(), rgb(127, 127, 0)); // greyed on its yellow
  EXPECT_EQ(kelTableGet(KelGetHandle("tup")->attributes, "_MAKE_INACTIVE"), nullptr);
}

TEST_F(KelImages, TipsOnControls)
{
  KelElement* b = KelButton("Com dica", nullptr);
  KelSetAttribute(b, "TIP", "Antes de mapear");
  KelElement* f = KelFrame(KelLabel("Dentro"));
  KelElement* plain = KelButton("Sem", nullptr);
  KelElement* d = keep(KelDialog(KelVbox(b, f, plain, nullptr)));
  showAndWait(d);
  gchar* tip = gtk_widget_get_tooltip_text(kelgtkWidget(b));
  EXPECT_STREQ(tip, "Antes de mapear");
  g_free(tip);
  KelSetAttribute(b, "TIP", "Linha 1\r\nLinha 2");
  tip = gtk_widget_get_tooltip_text(kelgtkWidget(b));
  EXPECT_STREQ(tip, "Linha 1\nLinha 2");
  g_free(tip);
  KelSetAttribute(f, "TIP", "Quadro");
  EXPECT_FALSE(gtk_widget_get_has_tooltip(kelgtkWidget(f))); // a frame gets none
  EXPECT_FALSE(gtk_widget_get_has_tooltip(kelgtkWidget(plain)));
  KelSetAttribute(b, "TIP", nullptr);
  EXPECT_FALSE(gtk_widget_get_has_tooltip(kelgtkWidget(b)));
}

TEST_F(KelImages, MenuItemsShowTheirPictures)
{
  image("mup", 8, 8, 12);  // blue
  image("mdown", 8, 8, 9); // red
  KelElement* clear = image("mclear", 8, 8, 3);
  KelSetAttribute(clear, "3", "BGCOLOR");
  KelElement* item = KelItem("Com figura", nullptr);
  KelSetAttributes(item, "IMAGE=mup, IMPRESS=mdown");
  KelElement* plain = KelItem("Sem figura", nullptr);
  KelElement* see = KelItem("Transparente", nullptr);
  KelSetAttribute(see, "IMAGE", "mclear");
  KelSetHandleName("menu_figuras", KelMenu(item, plain, see, nullptr));
  KelElement* d = keep(KelDialog(KelVbox(KelLabel("Menu"), nullptr)));
  KelSetAttribute(d, "MENU", "menu_figuras");
  showAndWait(d);
  auto shown = [](KelElement* e) -> unsigned {
    GtkWidget* picture = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(kelgtkWidget(e)), "kel-item-picture"));
    if (!picture || !gtk_widget_get_visible(picture))
      return 0xFFFFFFFFu;
    cairo_surface_t* s = nullptr;
    g_object_get(picture, "surface", &s, nullptr);
    const unsigned v = s ? surfacePixel(s, 2, 2) : 0xFFFFFFFEu;
    if (s)
      cairo_surface_destroy(s);
    return v;
  };
  EXPECT_EQ(shown(item), rgb(0, 0, 255));
  KelSetAttribute(item, "VALUE", "ON");
  EXPECT_EQ(shown(item), rgb(255, 0, 0));
  EXPECT_EQ(g_object_get_data(G_OBJECT(kelgtkWidget(plain)), "kel-item-picture"), nullptr);
  // The transparent colour is the item's background, the menu colour.
  EXPECT_EQ(shown(see), kelgtkSystemColor(kelgtkSystemColorNumber("COLOR_MENU")));
  // Checked without a pressed image: the check mark alone.
  KelSetAttribute(see, "VALUE", "ON");
  EXPECT_EQ(shown(see), 0xFFFFFFFFu);
  // The title still reaches the label.
  KelSetAttribute(item, "TITLE", "Novo título");
  GtkWidget* label = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(kelgtkWidget(item)), "kel-item-label"));
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), "Novo título");
  KelSetAttribute(d, "MENU", nullptr);
  KelDestroy(KelGetHandle("menu_figuras"));
}
