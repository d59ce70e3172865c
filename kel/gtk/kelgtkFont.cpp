// Fonts: the "WINFONT" text (face, colon, styles, colon, size in points), the portable "FONT"
// names that stand for WINFONT texts, and the driver-wide cache of fonts. A font is a Pango
// font description (the element's "HFONT") and the CSS that gives a widget that font; both
// exist once per face, size and style, and stay until the toolkit closes. Faces are found by
// fontconfig through Pango, so "Helvetica", "Courier" and "Times New Roman" come out as their
// metric-compatible equivalents.
#include "kelgtkint.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// One cached font: the request that identifies it and the two objects built from it. findOrCreate
// allocates it and kelgtkFontsClose frees it. Its address and its description's stay fixed in
// between, which is what lets "HFONT" hold a bare pointer.
struct FontEntry
{
  std::string face;
  int size;
  bool bold, italic, underline, strikeout;
  PangoFontDescription* description;
  GtkCssProvider* css;
  // -1 marks metrics not yet measured; measure gives at least 1, so a negative width can't be a
  // result.
  int charWidth = -1, charHeight = -1; // metrics, measured on first use
};

// The parsed form of a WINFONT text. Parts the text leaves out keep these defaults, so "Courier"
// alone means 9 points without styles.
struct FontSpec
{
  std::string face;
  int size = 9;
  bool bold = false, italic = false, underline = false, strikeout = false;
};

std::vector<FontEntry*> fonts;
PangoContext* pangoContext = nullptr;
PangoLayout* measureLayout = nullptr;

const char kFallbackFont[] = "Sans::8";
const char kFontCssKey[] = "kel-font-css";

// The longest face and the longest text after the first colon that the font text may hold
// ("BOLD,ITALIC,UNDERLINE,STRIKEOUT:999").
const size_t kMaxFace = 33;
// The sample has 31 characters of styles (4+1+6+1+9+1+9) and 4 for ":999", which makes 35.
const size_t kMaxRest = 35;
const size_t kMaxStyleWord = 11;

const char* const kFamilies[] = {"HELVETICA", "COURIER", "TIMES"};
const char* const kFaces[] = {"Helvetica", "Courier", "Times New Roman"};
const char* const kStyles[] = {"NORMAL", "ITALIC", "BOLD"};
const char* const kStyleWords[] = {"", "ITALIC", "BOLD"};
const int kSizes[] = {8, 10, 12, 14};

// The 36 named fonts and their WINFONT texts, in the order family, size, style.
struct NamedFont
{
  std::string name, winfont;
};

const std::vector<NamedFont>& namedFonts()
{
  // Built on the first call and not changed afterwards, so the c_str() pointers that the two name
  // mappers return stay valid. The rows run from "HELVETICA_NORMAL_8" = "Helvetica::8" to
  // "TIMES_BOLD_14" = "Times New Roman:BOLD:14".
  static std::vector<NamedFont> table = [] {
    std::vector<NamedFont> t;
    for (int f = 0; f < 3; ++f)
      for (int size : kSizes)
        for (int s = 0; s < 3; ++s)
          t.push_back({std::string(kFamilies[f]) + "_" + kStyles[s] + "_" + std::to_string(size),
                       std::string(kFaces[f]) + ":" + kStyleWords[s] + ":" + std::to_string(size)});
    return t;
  }();
  return table;
}

// Takes the leading number and ignores what follows it, so "12pt" gives 12. Without digits it
// returns false and leaves *out alone; values outside the range of int are clamped.
bool readInt(const char* text, int* out)
{
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 10);
  if (end == text)
    return false;
  *out = v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
  return true;
}

// Reads a WINFONT text; false when the text is one that changes no font (a face of more than
// 33 characters, or more than 35 characters after the first colon).
bool parseWinFont(const char* text, FontSpec* s)
{
  const char* colon = std::strchr(text, ':');
  const size_t faceLength = colon ? static_cast<size_t>(colon - text) : std::strlen(text);
  if (faceLength > kMaxFace)
    return false;
  // From here on *s is being changed, so a later false leaves it partly filled; the callers drop
  // it then.
  s->face.assign(text, faceLength);
  if (!colon)
    return true;
  const char* rest = colon + 1;
  if (std::strlen(rest) > kMaxRest)
    return false;
  const char* second = std::strchr(rest, ':');
  const std::string styles(rest, second ? static_cast<size_t>(second - rest) : std::strlen(rest));
  size_t start = 0;
  // The <= ends the loop just after the last word: for "BOLD,ITALIC" start goes 0, 5, 12, and 12
  // is past the length of 11. An empty field yields one empty word, which matches no style.
  while (start <= styles.size())
  {
    size_t comma = styles.find(',', start);
    if (comma == std::string::npos)
      comma = styles.size();
    const std::string word = styles.substr(start, comma - start);
    // Words match with exact case and without trimming; unknown ones are passed over and don't
    // make the text invalid.
    if (word.size() <= kMaxStyleWord)
    {
      if (word == "BOLD")
        s->bold = true;
      else if (word == "ITALIC")
        s->italic = true;
      else if (word == "UNDERLINE")
        s->underline = true;
      else if (word == "STRIKEOUT")
        s->strikeout = true;
    }
    start = comma + 1;
  }
  int size;
  // The size counts only after a second colon: "Arial::12" is 12 points, but in "Arial:12" the 12
  // is an unknown style and the size stays 9.
  if (second && readInt(second + 1, &size))
    s->size = size;
  return true;
}

double screenDpi()
{
  GdkScreen* screen = gdk_screen_get_default();
  const double dpi = screen ? gdk_screen_get_resolution(screen) : -1.0;
  return dpi > 0 ? dpi : 96.0;
}

// Points to pixels, rounded to the nearest whole pixel as the character height of the font.
int pointsToPixels(int points)
{
  // Counts in thousandths of a dpi to keep a fractional resolution, and in long long because a
  // clamped size can be as large as INT_MAX. For 10 points at 96 dpi: 960000 + 36000 = 996000, and
  // dividing by 72000 gives 13 pixels.
  const long long scaled = static_cast<long long>(points) * static_cast<long long>(screenDpi() * 1000.0 + 0.5);
  const long long denominator = 72LL * 1000;
  long long px = (scaled >= 0 ? scaled + denominator / 2 : scaled - denominator / 2) / denominator;
  // The sign is dropped, so -10 and 10 points give the same height. Zero stays zero, and
  // findOrCreate refuses it.
  if (px < 0)
    px = -px;
  return px > 10000 ? 10000 : static_cast<int>(px);
}

// Quotes a face name for the style sheet. An unescaped quote would end the string early, and CSS
// allows no raw line break inside one, so line breaks are left out.
std::string cssString(const std::string& s)
{
  std::string out = "\"";
  for (char c : s)
  {
    if (c == '"' || c == '\\')
      out += '\\';
    if (c == '\n' || c == '\r')
      continue;
    out += c;
  }
  return out + "\"";
}

// Returns the entry for exactly this request, or builds and stores one. The result is null when
// the size comes to zero pixels or the face is not UTF-8. Faces compare with case, so "Arial" and
// "ARIAL" get separate entries.
FontEntry* findOrCreate(const FontSpec& s)
{
  for (FontEntry* f : fonts)
  {
    if (f->face == s.face && f->size == s.size && f->bold == s.bold && f->italic == s.italic &&
        f->underline == s.underline && f->strikeout == s.strikeout)
      return f;
  }
  const int px = pointsToPixels(s.size);
  if (px == 0)
    return nullptr;
  const std::string family = s.face.empty() ? std::string("Sans") : s.face;
  if (!g_utf8_validate(family.c_str(), -1, nullptr))
    return nullptr;
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, family.c_str());
  pango_font_description_set_weight(d, s.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(d, s.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // An absolute size is taken as device units, so text measured through Pango has the same pixel
  // size as the "px" in the CSS below.
  pango_font_description_set_absolute_size(d, static_cast<double>(px) * PANGO_SCALE);

  // A Pango font description carries neither underline nor strikeout, so these two live in the CSS
  // alone.
  std::string decoration;
  if (s.underline)
    decoration += " underline";
  if (s.strikeout)
    decoration += " line-through";
  if (decoration.empty())
    decoration = " none";
  const std::string css = "* { font-family: " + cssString(family) + "; font-size: " + std::to_string(px) +
                          "px; font-weight: " + (s.bold ? "bold" : "normal") +
                          "; font-style: " + (s.italic ? "italic" : "normal") + "; text-decoration-line:" + decoration +
                          "; }";
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);

  FontEntry* f = new FontEntry{s.face, s.size, s.bold, s.italic, s.underline, s.strikeout, d, provider};
  // The array grows by doubling; entries are never removed while the toolkit is open.
  if (fonts.size() == fonts.capacity())
    fonts.reserve(fonts.empty() ? 2 : fonts.capacity() * 2);
  fonts.push_back(f);
  return f;
}

// Searches by address: entries that differ only in underline have equal descriptions, and
// comparing contents could pick the wrong one.
FontEntry* entryFor(const PangoFontDescription* d)
{
  for (FontEntry* f : fonts)
  {
    if (f->description == d)
      return f;
  }
  return nullptr;
}

bool fontClass(KelElement* e)
{
  const char* c = e->className;
  return c == KEL_CLASS_BUTTON || c == KEL_CLASS_CANVAS || c == KEL_CLASS_DIALOG || c == KEL_CLASS_LABEL ||
         c == KEL_CLASS_LIST || c == KEL_CLASS_TEXT || c == KEL_CLASS_TOGGLE || c == KEL_CLASS_MULTILINE ||
         c == KEL_CLASS_FRAME;
}

// "HFONT" and the widget's CSS.
void useFont(KelElement* e, FontEntry* f)
{
  // The value is the description's address and not a text; kelgtkElementFont casts it back.
  KelSetAttribute(e, "HFONT", reinterpret_cast<const char*>(f->description));
  GtkWidget* w = kelgtkOuter(e);
  if (!w)
    return;
  GtkStyleContext* ctx = gtk_widget_get_style_context(w);
  // The widget remembers its current font provider under this key. The old one must go before
  // another is added, or providers of equal priority would pile up with each change of font.
  GtkCssProvider* old = static_cast<GtkCssProvider*>(g_object_get_data(G_OBJECT(w), kFontCssKey));
  if (old == f->css)
    return;
  if (old)
    gtk_style_context_remove_provider(ctx, GTK_STYLE_PROVIDER(old));
  gtk_style_context_add_provider(ctx, GTK_STYLE_PROVIDER(f->css), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_set_data(G_OBJECT(w), kFontCssKey, f->css);
}

const char* defaultFontText()
{
  const char* t = KelGetGlobal("WIN_DEFAULTFONT");
  return t ? t : kFallbackFont;
}

void measure(const PangoFontDescription* d, int* width, int* height)
{
  PangoFontMetrics* m = pango_context_get_metrics(kelgtkPangoContext(), d, nullptr);
  *width = m ? PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m)) : 8;
  *height = m ? PANGO_PIXELS(pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m)) : 16;
  if (m)
    pango_font_metrics_unref(m);
  // getSize divides by both results, so neither may be zero.
  if (*width < 1)
    *width = 1;
  if (*height < 1)
    *height = 1;
}

} // namespace

// Created on first use and owned here until kelgtkFontsClose; callers borrow it and must not unref
// it.
PangoContext* kelgtkPangoContext(void)
{
  if (!pangoContext)
  {
    GdkScreen* screen = gdk_screen_get_default();
    pangoContext = screen ? gdk_pango_context_get_for_screen(screen) : pango_context_new();
  }
  return pangoContext;
}

const char* kelgtkMapFontName(const char* name)
{
  if (!name)
    return nullptr;
  for (const NamedFont& f : namedFonts())
  {
    if (f.name == name)
      return f.winfont.c_str();
  }
  return nullptr;
}

// Compares the whole text: "Courier:BOLD:10" gives "COURIER_BOLD_10", while
// "Courier:BOLD,ITALIC:10" has no name and gives null.
const char* kelgtkUnmapFontName(const char* winfont)
{
  if (!winfont)
    return nullptr;
  for (const NamedFont& f : namedFonts())
  {
    if (f.winfont == winfont)
      return f.name.c_str();
  }
  return nullptr;
}

// Stores the WINFONT form under both attributes, so "COURIER_BOLD_10" is kept as
// "Courier:BOLD:10". No widget is touched.
void kelgtkRecordFont(KelElement* e, const char* text)
{
  if (!e || !text)
    return;
  const char* named = kelgtkMapFontName(text);
  // A copy first: the text may be a value the element's table owns and is about to replace.
  const std::string recorded(named ? named : text);
  kelStoreOwnAttribute(e, "WINFONT", recorded.c_str());
  kelStoreOwnAttribute(e, "FONT", recorded.c_str());
}

void kelgtkDefaultFont(KelElement* e)
{
  if (!e)
    return;
  const std::string text(defaultFontText());
  // Recorded here too, because kelgtkSetWinFont returns before recording when the element has no
  // native handle or its class takes no font.
  kelgtkRecordFont(e, text.c_str());
  kelgtkSetWinFont(e, "WINFONT", text.c_str());
}

// Records the text, parses it, and puts the cached font on the widget. A text that yields no font
// is still recorded, but the widget keeps the font it has.
void kelgtkSetWinFont(KelElement* e, const char*, const char* value)
{
  if (!e || !e->nativeHandle || !fontClass(e))
    return;
  if (!value)
  {
    kelgtkDefaultFont(e); // sets a text, so this does not come back here
    return;
  }
  kelgtkRecordFont(e, value);
  // Read back instead of using value: the record holds the WINFONT form of a portable name, and
  // value may have pointed to the text just replaced.
  const std::string text(static_cast<const char*>(kelTableGet(e->attributes, "WINFONT")));
  FontSpec s;
  if (!parseWinFont(text.c_str(), &s))
    return;
  FontEntry* f = findOrCreate(s);
  if (!f)
    return;
  useFont(e, f);
  // The natural sizes of texts follow the font.
  if (!kelGetInheritedAttribute(e, "KELWIN_IS_MAPPING"))
    kelgtkLayoutDialog(KelGetDialog(e));
}

// Recording comes first, so an element without a native handle keeps its text, and descendants of
// a box can inherit it through getFont. Fills, hboxes and vboxes stop there. A null value goes on
// to the default font.
void kelgtkSetFont(KelElement* e, const char*, const char* value)
{
  if (!e)
    return;
  const bool given = value != nullptr;
  kelgtkRecordFont(e, value);
  const char* c = e->className;
  if (!e->nativeHandle || c == KEL_CLASS_FILL || c == KEL_CLASS_HBOX || c == KEL_CLASS_VBOX)
    return;
  if (!given)
  {
    kelgtkSetWinFont(e, "WINFONT", nullptr);
    return;
  }
  const std::string recorded(static_cast<const char*>(kelTableGet(e->attributes, "WINFONT")));
  kelgtkSetWinFont(e, "WINFONT", recorded.c_str());
}

// Takes portable names as well as WINFONT texts. The description belongs to the cache, so the
// caller must not free it.
PangoFontDescription* kelgtkFontFromText(const char* winfont)
{
  if (!winfont)
    return nullptr;
  const char* named = kelgtkMapFontName(winfont);
  FontSpec s;
  if (!parseWinFont(named ? named : winfont, &s))
    return nullptr;
  FontEntry* f = findOrCreate(s);
  return f ? f->description : nullptr;
}

// Tries "HFONT", then the default font text, then kFallbackFont, so a default text that yields no
// font doesn't leave the element without one.
PangoFontDescription* kelgtkElementFont(KelElement* e)
{
  PangoFontDescription* d = reinterpret_cast<PangoFontDescription*>(KelGetAttribute(e, "HFONT"));
  if (d)
    return d;
  d = kelgtkFontFromText(defaultFontText());
  return d ? d : kelgtkFontFromText(kFallbackFont);
}

void kelgtkGetCharSize(KelElement* e, int* width, int* height)
{
  PangoFontDescription* d = kelgtkElementFont(e);
  if (!d)
  {
    *width = 8;
    *height = 16;
    return;
  }
  FontEntry* f = entryFor(d);
  // A description from outside the cache has nowhere to keep its metrics and is measured on every
  // call.
  if (!f)
  {
    measure(d, width, height);
    return;
  }
  if (f->charWidth < 0)
    measure(d, &f->charWidth, &f->charHeight);
  *width = f->charWidth;
  *height = f->charHeight;
}

int kelgtkTextWidth(KelElement* e, const char* text)
{
  if (!text || !*text)
    return 0;
  PangoFontDescription* d = kelgtkElementFont(e);
  if (!measureLayout)
    measureLayout = pango_layout_new(kelgtkPangoContext());
  // The layout is shared between elements, so the font of the previous call has to be replaced
  // each time.
  pango_layout_set_font_description(measureLayout, d);
  // Texts from files written elsewhere may not be UTF-8; Pango measures only valid text.
  gchar* valid = g_utf8_make_valid(text, -1);
  pango_layout_set_text(measureLayout, valid, -1);
  g_free(valid);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(measureLayout, &w, &h);
  return w;
}

// Measures line by line, since each piece must be a terminated string of its own. A line break at
// the end adds an empty line of width 0.
int kelgtkTextBlockWidth(KelElement* e, const char* text)
{
  if (!text)
    return 0;
  int widest = 0;
  const char* line = text;
  for (;;)
  {
    const char* end = std::strchr(line, '\n');
    const std::string one(line, end ? static_cast<size_t>(end - line) : std::strlen(line));
    const int w = kelgtkTextWidth(e, one.c_str());
    if (w > widest)
      widest = w;
    if (!end)
      break;
    line = end + 1;
  }
  return widest;
}

int kelgtkFontCount(void)
{
  return static_cast<int>(fonts.size());
}

// Frees what "HFONT" attributes and the kFontCssKey data of widgets point to, so neither may be
// used afterwards. The pointers reset below let the context and layout be created again on a later
// call.
void kelgtkFontsClose(void)
{
  for (FontEntry* f : fonts)
  {
    pango_font_description_free(f->description);
    g_object_unref(f->css);
    delete f;
  }
  fonts.clear();
  fonts.shrink_to_fit();
  if (measureLayout)
    g_object_unref(measureLayout);
  measureLayout = nullptr;
  if (pangoContext)
    g_object_unref(pangoContext);
  pangoContext = nullptr;
}
