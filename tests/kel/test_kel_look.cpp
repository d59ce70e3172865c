// Colours, fonts and cursors of the GTK driver: colour texts and system colours, backgrounds
// read back from the screen, the font texts and named fonts as Pango and fontconfig resolve
// them, and cursors by name. Runs under Xvfb.
#include "KelGuiFixture.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{

// Checks how colour, font and cursor texts become packed colours, Pango descriptions and GDK
// cursors, and that these reach the live widgets. Screen checks show a dialog, take its picture
// with grab() and compare single pixels with rgb(). Font checks read the description through the
// "HFONT" attribute and expect sizes from pixels(). Fonts and cursors are often compared by
// pointer, so those checks also require that equal requests share one object.
class KelLook : public KelGuiFixture
{
};

// Packs red into the lowest byte: rgb(200, 220, 180) is 0xB4DCC8. Nothing is masked, so a
// component above 255 would spill into the next one; callers keep them in range.
unsigned rgb(unsigned r, unsigned g, unsigned b)
{
  return r | (g << 8) | (b << 16);
}

// The family fontconfig gives for a description.
std::string resolvedFamily(const PangoFontDescription* d)
{
  // Loading makes Pango pick a real face for the request, and describing that face gives the
  // family found, which may differ from the one asked for.
  PangoFont* f = pango_context_load_font(kelgtkPangoContext(), d);
  if (!f)
    return std::string();
  PangoFontDescription* real = pango_font_describe(f);
  // The name belongs to the description, so it is copied into the string before the description is
  // freed.
  std::string family = pango_font_description_get_family(real);
  pango_font_description_free(real);
  g_object_unref(f);
  return family;
}

// Converts points to whole pixels, halves rounded up: at 96 dots per inch 12 points are 16 pixels,
// 10 are 13 and 11 are 15. GDK reports a negative resolution when none is set, and 96 stands in
// for it.
int pixels(int points)
{
  GdkScreen* s = gdk_screen_get_default();
  const double dpi = gdk_screen_get_resolution(s) > 0 ? gdk_screen_get_resolution(s) : 96.0;
  return static_cast<int>(std::floor(points * dpi / 72.0 + 0.5));
}

} // namespace

TEST_F(KelLook, ColourTexts)
{
  KelElement* red = keep(KelColor(255, 0, 0));
  // Names the colour element so that its name can serve as a colour text in the table below.
  KelSetHandleName("look_red", red);
  struct Case
  {
    const char* text;
    int read;
    unsigned colour;
  };
  const Case cases[] = {
    {"255 0 0", 1, rgb(255, 0, 0)},
    {"0 128 255", 1, rgb(0, 128, 255)},
    {"300 1 2", 1, rgb(300 & 0xFF, 1, 2)}, // each component's low byte
    {"TRANSPARENT", 1, rgb(255, 255, 255)},
    {"look_red", 1, rgb(255, 0, 0)},
    {"COLOR_BTNFACE", 1, kelgtkSystemColor(15)},
    {"COLOR_HIGHLIGHT", 1, kelgtkSystemColor(13)},
    {"no colour at all", 0, 0x123456}, // an unreadable text is ignored
    {"12 34", 0, 0x123456},
    {"", 0, 0x123456},
  };
  for (const Case& c : cases)
  {
    // Set afresh for each text: a reading that fails must leave this value as it was.
    unsigned colour = 0x123456;
    EXPECT_EQ(kelgtkColorFromText(c.text, &colour), c.read) << c.text;
    EXPECT_EQ(colour, c.colour) << c.text;
  }
  EXPECT_EQ(kelgtkSystemColorNumber("COLOR_SCROLLBAR"), 0);
  EXPECT_EQ(kelgtkSystemColorNumber("COLOR_BTNHIGHLIGHT"), 20);
  // System colour names are matched in exact case; an unknown one gives -1.
  EXPECT_EQ(kelgtkSystemColorNumber("COLOR_btnface"), -1);
  EXPECT_EQ(kelgtkSystemColor(21), 0u);
  // The theme stands for the system's colours.
  GtkStyleContext* ctx = gtk_style_context_new();
  gtk_style_context_set_screen(ctx, gdk_screen_get_default());
  GdkRGBA bg;
  // A theme need not define this colour, so the comparison is made only where it does.
  if (gtk_style_context_lookup_color(ctx, "theme_bg_color", &bg))
  {
    // The theme's components run from 0 to 1. Adding 0.5 before the cut rounds to the nearest
    // step: 0.965 * 255 = 246.07 becomes 246.
    const unsigned expect = rgb(static_cast<unsigned>(bg.red * 255 + 0.5), static_cast<unsigned>(bg.green * 255 + 0.5),
                                static_cast<unsigned>(bg.blue * 255 + 0.5));
    EXPECT_EQ(kelgtkSystemColor(15), expect);
    char text[40];
    // Takes the packed number apart again, red first. Blue needs no mask because nothing lies
    // above it.
    std::snprintf(text, sizeof text, "%u %u %u", expect & 0xFF, (expect >> 8) & 0xFF, expect >> 16);
    EXPECT_STREQ(kelgtkSystemColorText(15), text);
  }
  g_object_unref(ctx);

  KelElement* b = keep(KelButton("b", nullptr));
  unsigned colour = 0;
  // No colour was set on the button, yet one is found: the default counts as a reading, while an
  // unknown attribute, tried at the end, gives 0.
  EXPECT_EQ(kelgtkGetColorRef(b, "FGCOLOR", &colour), 1); // the system colour of button texts
  EXPECT_EQ(colour, kelgtkSystemColor(18));
  KelSetAttribute(b, "FGCOLOR", "1 2 3");
  EXPECT_STREQ(KelGetAttribute(b, "FGCOLOR"), "1 2 3");
  EXPECT_EQ(kelgtkGetColorRef(b, "NOSUCHCOLOUR", &colour), 0);
}

TEST_F(KelLook, EveryCanvasPaintsItsOwnBackground)
{
  // Far more colours than a palette of 256 brushes: each still paints as itself.
  const int rows = 15, columns = 20;
  std::vector<KelElement*> canvases;
  KelElement* column = KelVbox(nullptr);
  for (int r = 0; r < rows; ++r)
  {
    KelElement* row = KelHbox(nullptr);
    for (int c = 0; c < columns; ++c)
    {
      const int i = r * columns + c;
      KelElement* cv = KelCanvas(nullptr);
      char colour[32];
      // The three formulas keep all 300 colours different. Red and green repeat after 256 canvases
      // but blue does not: canvas 0 is "0 0 255" and canvas 256 is "0 0 199".
      std::snprintf(colour, sizeof colour, "%d %d %d", i % 256, (i * 7) % 256, 255 - i % 200);
      KelStoreAttribute(cv, "BGCOLOR", colour);
      // A fixed size without border or expansion leaves the canvas's whole 10x8 area to its
      // background, so the pixel read near its middle must have that colour.
      KelSetAttributes(cv, "RASTERSIZE=10x8, BORDER=NO, EXPAND=NO");
      KelAppend(row, cv);
      canvases.push_back(cv);
    }
    KelAppend(column, row);
  }
  KelElement* transparent = KelCanvas(nullptr);
  KelSetAttributes(transparent, "RASTERSIZE=10x8, BORDER=NO, BGCOLOR=TRANSPARENT");
  KelElement* unreadable = KelCanvas(nullptr);
  KelSetAttributes(unreadable, "RASTERSIZE=10x8, BORDER=NO, BGCOLOR=\"not a colour\"");
  KelAppend(column, KelHbox(transparent, unreadable, nullptr));
  KelElement* d = keep(KelDialog(column));
  KelSetAttribute(d, "BGCOLOR", "200 220 180");
  // The margin keeps the outer 4 pixels free of canvases, which leaves the dialog's own background
  // at pixel 1, 1.
  KelSetAttribute(column, "MARGIN", "4x4");
  showAndWait(d);
  GdkPixbuf* shot = grab(d);
  ASSERT_NE(shot, nullptr);
  savePicture(shot, "kel_canvas_colours.png");
  for (int i = 0; i < rows * columns; ++i)
  {
    KelElement* cv = canvases[i];
    EXPECT_EQ(pixel(shot, cv->x + 5, cv->y + 4), rgb(i % 256, (i * 7) % 256, 255 - i % 200)) << i;
  }
  // The dialog's own background shows in its margin.
  EXPECT_EQ(pixel(shot, 1, 1), rgb(200, 220, 180));
  g_object_unref(shot);
  // A colour text that cannot be read is still kept and given back as it was set.
  EXPECT_STREQ(KelGetAttribute(unreadable, "BGCOLOR"), "not a colour");
}

TEST_F(KelLook, ControlColoursInherit)
{
  KelElement* label = KelLabel("Vermelho");
  KelSetAttribute(label, "FGCOLOR", "255 0 0");
  KelElement* field = KelText(nullptr);
  KelElement* d = keep(KelDialog(KelVbox(label, field, nullptr)));
  KelSetAttributes(d, "BGCOLOR=\"255 255 0\", MARGIN=6x6");
  showAndWait(d);
  GdkPixbuf* shot = grab(d);
  ASSERT_NE(shot, nullptr);
  // Some of the label's text is red.
  bool red = false;
  // Smoothed text has mixed colours at its edges, so the whole label is searched and one pixel of
  // pure red is enough.
  for (int y = label->y; y < label->y + label->currentHeight && !red; ++y)
    for (int x = label->x; x < label->x + label->currentWidth && !red; ++x)
      red = pixel(shot, x, y) == rgb(255, 0, 0);
  EXPECT_TRUE(red);
  // The text field takes the dialog's background.
  EXPECT_EQ(pixel(shot, field->x + field->currentWidth - 4, field->y + field->currentHeight / 2), rgb(255, 255, 0));
  g_object_unref(shot);
}

TEST_F(KelLook, NamedFonts)
{
  // "NORMAL" becomes an empty style, which leaves two colons in a row. Just the listed sizes and
  // the exact upper-case spelling are known; anything else, as 9 below, gives null.
  EXPECT_STREQ(kelgtkMapFontName("HELVETICA_NORMAL_8"), "Helvetica::8");
  EXPECT_STREQ(kelgtkMapFontName("COURIER_ITALIC_10"), "Courier:ITALIC:10");
  EXPECT_STREQ(kelgtkMapFontName("TIMES_BOLD_14"), "Times New Roman:BOLD:14");
  EXPECT_EQ(kelgtkMapFontName("HELVETICA_NORMAL_9"), nullptr);
  EXPECT_EQ(kelgtkMapFontName("helvetica_normal_8"), nullptr);
  int count = 0;
  // Goes through 3 families, 4 sizes and 3 styles, 36 names, and takes each there and back: the
  // mapped text must lead to the same name again.
  for (const char* family : {"HELVETICA", "COURIER", "TIMES"})
    for (int size : {8, 10, 12, 14})
      for (const char* style : {"NORMAL", "ITALIC", "BOLD"})
      {
        const std::string name = std::string(family) + "_" + style + "_" + std::to_string(size);
        const char* winfont = kelgtkMapFontName(name.c_str());
        ASSERT_NE(winfont, nullptr) << name;
        EXPECT_STREQ(kelgtkUnmapFontName(winfont), name.c_str());
        ++count;
      }
  EXPECT_EQ(count, 36);
  // fontconfig gives each face its metric-compatible family.
  EXPECT_NE(resolvedFamily(kelgtkFontFromText("Helvetica::8")), "");
  // The two families must resolve to different faces; if both fell back to one common font, the
  // check above would not notice.
  EXPECT_NE(resolvedFamily(kelgtkFontFromText("Courier::8")), resolvedFamily(kelgtkFontFromText("Helvetica::8")));
}

TEST_F(KelLook, FontTextsOnLiveControls)
{
  KelElement* label = KelLabel("Texto de exemplo");
  KelElement* other = KelLabel("Outro");
  KelElement* d = keep(KelDialog(KelVbox(label, other, nullptr)));
  showAndWait(d);

  KelSetAttribute(label, "FONT", "COURIER_BOLD_12");
  // The old style name is translated when it is set, so both attributes give back the mapped text
  // and not the name.
  EXPECT_STREQ(KelGetAttribute(label, "FONT"), "Courier:BOLD:12");
  EXPECT_STREQ(KelGetAttribute(label, "WINFONT"), "Courier:BOLD:12");
  // The attribute call returns a char pointer, but for "HFONT" it is the address of a font
  // description. The test only looks at it and does not free it.
  auto hfont = [](KelElement* e) { return reinterpret_cast<PangoFontDescription*>(KelGetAttribute(e, "HFONT")); };
  PangoFontDescription* f = hfont(label);
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(pango_font_description_get_family(f), "Courier");
  EXPECT_EQ(pango_font_description_get_weight(f), PANGO_WEIGHT_BOLD);
  // The size is held in pixels, in Pango's units of 1024: at 96 dots per inch 12 points give 16 *
  // 1024 = 16384.
  EXPECT_EQ(pango_font_description_get_size(f), pixels(12) * PANGO_SCALE);
  EXPECT_TRUE(pango_font_description_get_size_is_absolute(f));
  // The widget draws with that font.
  settle();
  const PangoFontDescription* shown = pango_context_get_font_description(gtk_widget_get_pango_context(kelgtkWidget(label)));
  EXPECT_STREQ(pango_font_description_get_family(shown), "Courier");
  EXPECT_EQ(pango_font_description_get_weight(shown), PANGO_WEIGHT_BOLD);
  // GTK keeps a size in pixels as points at the screen's resolution.
  double shownPixels = pango_font_description_get_size(shown) / static_cast<double>(PANGO_SCALE);
  if (!pango_font_description_get_size_is_absolute(shown))
  {
    const double dpi = gdk_screen_get_resolution(gdk_screen_get_default());
    shownPixels = shownPixels * (dpi > 0 ? dpi : 96.0) / 72.0;
  }
  // The way through points and back is done in floating point, so a small difference is allowed.
  EXPECT_NEAR(shownPixels, pixels(12), 0.01);
  int cw, ch;
  kelgtkGetCharSize(label, &cw, &ch);
  // The character width must come from the font the label shows now, not from the default one. The
  // metrics are counted references and are released after the check.
  PangoFontMetrics* m = pango_context_get_metrics(gtk_widget_get_pango_context(kelgtkWidget(label)), shown, nullptr);
  EXPECT_EQ(cw, PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m)));
  pango_font_metrics_unref(m);

  struct Case
  {
    const char* text;
    const char* family;
    bool bold, italic;
    int points;
  };
  // Shows what fills the gaps: a missing or unreadable size gives 9 points and a missing face
  // gives Sans. Unknown styles and empty places between commas are skipped without spoiling the
  // rest, so "Arial:,,ITALIC,:10" is plain italic at 10.
  const Case cases[] = {
    {"Arial:BOLD,ITALIC:12", "Arial", true, true, 12},
    {"Arial::12", "Arial", false, false, 12},
    {"Arial:BOLD", "Arial", true, false, 9},
    {"Arial", "Arial", false, false, 9},
    {"Arial:BOLD,HEAVY:12", "Arial", true, false, 12},
    {"Arial:,,ITALIC,:10", "Arial", false, true, 10},
    {"Arial:BOLD:x", "Arial", true, false, 9},
    {":BOLD:11", "Sans", true, false, 11},
  };
  for (const Case& c : cases)
  {
    KelSetAttribute(other, "WINFONT", c.text);
    PangoFontDescription* g = hfont(other);
    ASSERT_NE(g, nullptr) << c.text;
    EXPECT_STREQ(pango_font_description_get_family(g), c.family) << c.text;
    EXPECT_EQ(pango_font_description_get_weight(g) == PANGO_WEIGHT_BOLD, c.bold) << c.text;
    EXPECT_EQ(pango_font_description_get_style(g) == PANGO_STYLE_ITALIC, c.italic) << c.text;
    EXPECT_EQ(pango_font_description_get_size(g), pixels(c.points) * PANGO_SCALE) << c.text;
    // "FONT" gives the text back exactly as it was set through "WINFONT", skipped parts included.
    EXPECT_STREQ(KelGetAttribute(other, "FONT"), c.text) << c.text;
  }

  // Texts that name no usable font are recorded but change nothing.
  PangoFontDescription* before = hfont(other);
  // One character over the limit: a face of 34 is refused here, while the one of 33 further down
  // is accepted and changes the font.
  const std::string longFace = std::string(34, 'F') + "::10";
  const std::string longStyle = "Arial:" + std::string(36, 'B');
  for (const std::string& t : {longFace, longStyle, std::string("Arial::0")})
  {
    KelStoreAttribute(other, "WINFONT", t.c_str());
    // The same pointer as before shows that the font in use was left alone, although both
    // attributes already give the new text.
    EXPECT_EQ(hfont(other), before) << t;
    EXPECT_EQ(str(KelGetAttribute(other, "WINFONT")), t);
    EXPECT_EQ(str(KelGetAttribute(other, "FONT")), t);
  }
  const std::string face33 = std::string(33, 'F') + "::10";
  KelStoreAttribute(other, "WINFONT", face33.c_str());
  EXPECT_NE(hfont(other), before);

  // One font per face, size and style, however many elements use it.
  KelSetAttribute(label, "WINFONT", "Liberation Serif:ITALIC:13");
  // Counted after the label has its font, so the second element asking for the same one must add
  // nothing.
  const int fonts = kelgtkFontCount();
  KelSetAttribute(other, "WINFONT", "Liberation Serif:ITALIC:13");
  EXPECT_EQ(kelgtkFontCount(), fonts);
  EXPECT_EQ(hfont(label), hfont(other));

  // A larger font lays the dialog out again.
  const int width = label->naturalWidth;
  KelSetAttribute(label, "WINFONT", "Sans::24");
  // The width is read straight after the attribute is set: setting the font has to measure the
  // label and size the dialog before it returns.
  EXPECT_GT(label->naturalWidth, width);
  EXPECT_EQ(label->naturalWidth, kelgtkTextWidth(label, "Texto de exemplo") + 1);
  EXPECT_GE(d->currentWidth, label->naturalWidth);
  // No value: the default font.
  KelSetAttribute(label, "WINFONT", nullptr);
  EXPECT_STREQ(KelGetAttribute(label, "WINFONT"), KelGetGlobal("WIN_DEFAULTFONT"));
}

TEST_F(KelLook, CursorsByName)
{
  const char* names[] = {"ARROW",     "TEXT",      "BUSY",      "CROSS",     "RESIZE_N", "RESIZE_S",
                         "RESIZE_W",  "RESIZE_E",  "RESIZE_NW", "RESIZE_SE", "RESIZE_NE", "RESIZE_SW",
                         "MOVE",      "PEN",       "HAND",      "KEL",       "NONE",      "NULL"};
  for (const char* n : names)
    EXPECT_NE(kelgtkCursorForName(n), nullptr) << n;
  // Opposite edges and corners share one cursor, so the pointers are equal; the two diagonals must
  // still differ.
  EXPECT_EQ(kelgtkCursorForName("RESIZE_NW"), kelgtkCursorForName("RESIZE_SE"));
  EXPECT_EQ(kelgtkCursorForName("RESIZE_NE"), kelgtkCursorForName("RESIZE_SW"));
  EXPECT_EQ(kelgtkCursorForName("RESIZE_N"), kelgtkCursorForName("RESIZE_S"));
  EXPECT_NE(kelgtkCursorForName("RESIZE_NW"), kelgtkCursorForName("RESIZE_NE"));
  EXPECT_EQ(kelgtkCursorForName("NONE"), kelgtkCursorForName("NULL"));
  EXPECT_EQ(gdk_cursor_get_cursor_type(kelgtkCursorForName("NONE")), GDK_BLANK_CURSOR);
  // An unknown name gives the arrow and not null, so the result can always be put on a window.
  EXPECT_EQ(kelgtkCursorForName("no such cursor"), kelgtkCursorForName("ARROW"));
  EXPECT_EQ(kelgtkCursorForName("arrow"), kelgtkCursorForName("ARROW")); // unknown: exact case

  // A canvas's cursor set before mapping, a dialog's on the live window.
  KelElement* cv = KelCanvas(nullptr);
  // The canvas has no window yet; the name must be kept and applied when the window is made.
  KelSetAttribute(cv, "CURSOR", "CROSS");
  KelElement* d = keep(KelDialog(KelVbox(cv, nullptr)));
  showAndWait(d);
  EXPECT_EQ(gdk_window_get_cursor(gtk_widget_get_window(kelgtkWidget(cv))), kelgtkCursorForName("CROSS"));
  GdkWindow* win = gtk_widget_get_window(kelgtkWidget(d));
  EXPECT_EQ(gdk_window_get_cursor(win), kelgtkCursorForName("ARROW")); // the default
  KelSetAttribute(d, "CURSOR", "BUSY");
  EXPECT_EQ(gdk_window_get_cursor(win), kelgtkCursorForName("BUSY"));
  KelSetAttribute(d, "CURSOR", "NONE");
  EXPECT_EQ(gdk_window_get_cursor(win), kelgtkCursorForName("NONE"));
  KelSetAttribute(cv, "CURSOR", "RESIZE_SE");
  // The canvas's cursor can change while its dialog shows none. The window gets the cursor shared
  // by both corners, but the attribute still gives the name that was set.
  EXPECT_EQ(gdk_window_get_cursor(gtk_widget_get_window(kelgtkWidget(cv))), kelgtkCursorForName("RESIZE_NW"));
  EXPECT_STREQ(KelGetAttribute(cv, "CURSOR"), "RESIZE_SE");
  // A button has no cursor of its own.
  KelElement* b = KelButton("b", nullptr);
  KelAppend(cv->parent, b);
  KelSetAttribute(b, "CURSOR", "CROSS");
  // The button's "CURSOR" must not reach the dialog's window, which keeps the one set last on the
  // dialog itself.
  EXPECT_EQ(gdk_window_get_cursor(gtk_widget_get_window(kelgtkWidget(d))), kelgtkCursorForName("NONE"));
}
