// The native driver base's text: fonts found through fontconfig and drawn with Cairo and
// FreeType, native font descriptions and the font dialog, alignment and orientation, text
// drawing (exclusive-or text included) and the font metrics.
//
// A font height follows the usual rule: negative, the character height in pixels (the em size
// Cairo takes); positive, the cell height (ascent plus descent). Orientation is a rotation
// applied as the text is drawn, so turning text never changes the font in force.

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "GrFontFace.h"
#include "GrNativeFont.h"
#include "GrWinCanvas.h"
#include "GrWinPaint.h"
#include "gtk/kelgtk.h"

namespace {

GrWinCanvas *current() { return grWinGetActiveCanvas(); }

// Largest character height drawn, in pixels: a glyph bitmap grows with its square.
constexpr double MAX_FONT_PIXELS = 2048.0;

// A font face for a family, weight and slant, found once through fontconfig and kept.
cairo_font_face_t *findFace(const char *family, const char *generic, int weight, bool italic) {
  std::string key = std::string(family) + '\x1f' + (generic ? generic : "") + '\x1f' +
                    std::to_string(weight) + (italic ? "i" : "r");
  static std::map<std::string, cairo_font_face_t *> cache;
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;

  cairo_font_face_t *face = nullptr;
  FcPattern *match = grMatchFontFamily(family, generic, weight, italic);
  if (match) {
    face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
  }
  if (!face || cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    if (face) cairo_font_face_destroy(face);
    face = cairo_toy_font_face_create("sans-serif", italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                                      weight > 500 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  }
  cache[key] = face;
  return face;
}

cairo_scaled_font_t *scaledFont(cairo_font_face_t *face, double pixels) {
  cairo_matrix_t fontMatrix, ctm;
  cairo_matrix_init_scale(&fontMatrix, pixels, pixels);
  cairo_matrix_init_identity(&ctm);
  cairo_font_options_t *options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_scaled_font_t *font = cairo_scaled_font_create(face, &fontMatrix, &ctm, options);
  cairo_font_options_destroy(options);
  return font;
}

// The character height in pixels that a font height stands for.
double emPixels(cairo_font_face_t *face, int height) {
  double px;
  if (height < 0) {
    px = -static_cast<double>(height);
  } else if (height == 0) {
    px = 16.0;  // the default height
  } else {
    cairo_scaled_font_t *unit = scaledFont(face, 100.0);
    cairo_font_extents_t fe;
    cairo_scaled_font_extents(unit, &fe);
    cairo_scaled_font_destroy(unit);
    const double cell = (fe.ascent + fe.descent) / 100.0;
    px = cell > 0 ? height / cell : height;
  }
  return std::min(std::max(px, 1.0), MAX_FONT_PIXELS);
}

// Makes the font current and keeps its metrics.
void useFont(GrWinCanvas *w, const char *family, const char *generic, int weight, bool italic, int height,
             bool underline, bool strikeout) {
  cairo_font_face_t *face = findFace(family, generic, weight, italic);
  cairo_scaled_font_t *font = scaledFont(face, emPixels(face, height));
  if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) {
    cairo_scaled_font_destroy(font);
    return;
  }
  if (w->font) cairo_scaled_font_destroy(w->font);
  w->font = font;
  w->underline = underline;
  w->strikeout = strikeout;
  cairo_font_extents_t fe;
  cairo_scaled_font_extents(font, &fe);
  w->ascent = static_cast<int>(std::ceil(fe.ascent - 1e-6));
  w->descent = static_cast<int>(std::ceil(fe.descent - 1e-6));
  const double gap = fe.height - fe.ascent - fe.descent;
  w->lineHeight = w->ascent + w->descent + (gap > 0 ? static_cast<int>(std::lround(gap)) : 0);
  w->maxCharWidth = static_cast<int>(std::ceil(fe.max_x_advance - 1e-6));
}

// Texts are UTF-8; a text that is not (one read from an old file) is taken as Windows-1252.
std::string utf8(const char *s) {
  if (!s) return std::string();
  if (g_utf8_validate(s, -1, nullptr)) return s;
  gchar *t = g_convert(s, -1, "UTF-8", "WINDOWS-1252", nullptr, nullptr, nullptr);
  if (!t) t = g_convert(s, -1, "UTF-8", "ISO-8859-1", nullptr, nullptr, nullptr);
  std::string r = t ? t : "";
  g_free(t);
  return r;
}

int advance(cairo_scaled_font_t *font, const std::string &text) {
  if (text.empty()) return 0;
  cairo_text_extents_t te;
  cairo_scaled_font_text_extents(font, text.c_str(), &te);
  return static_cast<int>(std::lround(te.x_advance));
}

// Points to the pixel height of the font-height rule (negative: a character height).
int pointsToHeight(const GrWinCanvas *w, int size) {
  if (size < 0) return size;
  return -static_cast<int>(size / 2.84 * w->canvas->xResolution);
}

// ---- The font dialog -----------------------------------------------------------------------

GtkWindow *foregroundWindow() {
  GtkWindow *found = nullptr;
  GList *all = gtk_window_list_toplevels();
  for (GList *l = all; l; l = l->next) {
    GtkWindow *win = GTK_WINDOW(l->data);
    if (gtk_window_is_active(win)) {
      found = win;
      break;
    }
  }
  g_list_free(all);
  return found;
}

// Asks the user for a font. The height is a character height in pixels (negative), the size
// the dialog shows converted at the canvas's resolution. False when cancelled.
bool chooseFont(const GrWinCanvas *w, GrNativeFont &f) {
  if (!gdk_display_get_default()) return false;
  GtkWidget *dialog = gtk_font_chooser_dialog_new("Fonte", foregroundWindow());
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  // On the toolkit's loop, whose idle function goes on while the user chooses.
  struct Answer {
    int response = GTK_RESPONSE_NONE;
    bool done = false;
  } answer;
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog *, gint r, gpointer a) {
                     static_cast<Answer *>(a)->response = r;
                     static_cast<Answer *>(a)->done = true;
                   }),
                   &answer);
  gtk_widget_show(dialog);
  kelgtkRunUntil([](void *a) { return static_cast<Answer *>(a)->done ? 1 : 0; }, &answer, 0);
  const int response = answer.response;
  bool chosen = false;
  PangoFontDescription *pd =
      response == GTK_RESPONSE_OK ? gtk_font_chooser_get_font_desc(GTK_FONT_CHOOSER(dialog)) : nullptr;
  if (pd) {
    GrNativeFont g;
    const char *family = pango_font_description_get_family(pd);
    if (!family || !family[0]) family = "Sans";
    // A family name longer than a description holds is cut at a character boundary.
    size_t n = strlen(family);
    if (n > static_cast<size_t>(GR_FACE_NAME_MAX)) {
      n = GR_FACE_NAME_MAX;
      while (n > 0 && (static_cast<unsigned char>(family[n]) & 0xC0) == 0x80) n--;
    }
    memcpy(g.face, family, n);
    g.face[n] = '\0';
    g.weight = pango_font_description_get_weight(pd);
    g.italic = pango_font_description_get_style(pd) != PANGO_STYLE_NORMAL;
    const double size = pango_font_description_get_size(pd) / static_cast<double>(PANGO_SCALE);
    const double dpi = w->canvas->yResolution * 25.4;
    const double pixels = pango_font_description_get_size_is_absolute(pd) ? size : size * dpi / 72.0;
    g.size = -std::max(1, static_cast<int>(std::lround(pixels)));
    pango_font_description_free(pd);
    f = g;
    chosen = true;
  }
  gtk_widget_destroy(dialog);
  return chosen;
}

// ---- Slots ---------------------------------------------------------------------------------

void slotFont(int *typeface, int *style, int *size) { grWinSetFont(typeface, style, size); }

void slotNativeFont(const char *description) {
  GrWinCanvas *w = current();
  if (!w || !description) return;
  GrCanvas *c = w->canvas;
  GrNativeFont f;
  bool ok;
  if (strncmp(description, "-d", 2) == 0) {
    ok = chooseFont(w, f);
    if (ok) f.format(c->nativeFont, sizeof c->nativeFont);
  } else {
    ok = f.parse(description);
  }
  if (!ok) {
    // A cancelled dialog or a refused description changes nothing, the description included.
    memcpy(c->nativeFont, w->nativeFont, sizeof c->nativeFont);
    return;
  }
  useFont(w, f.face, "monospace", f.weight, f.italic, pointsToHeight(w, f.size), f.underline, f.strikeout);
  c->fontStyle = f.styleNumber();
  c->fontSize = f.size;
  const int typeface = f.typeface();
  if (typeface >= 0) c->typeface = typeface;
  memcpy(w->nativeFont, c->nativeFont, sizeof w->nativeFont);
}

int slotTextAlignment(int value) {
  GrWinCanvas *w = current();
  if (!w) return value;
  int h, v;
  switch (value) {
    case 0: case 1: case 8: case 10: h = GR_WIN_TA_CENTER; break;
    case 2: case 4: case 6: case 11: h = GR_WIN_TA_RIGHT; break;
    default: h = GR_WIN_TA_LEFT; break;
  }
  switch (value) {
    case 1: case 6: case 7: v = GR_WIN_TA_BOTTOM; break;
    case 2: case 3: case 8: case 9: case 10: case 11: v = GR_WIN_TA_BASELINE; break;
    default: v = GR_WIN_TA_TOP; break;
  }
  w->textAlign = h | v;
  return value;
}

double slotTextOrientation(double degrees) {
  GrWinCanvas *w = current();
  if (w) w->orientation = static_cast<int>(degrees * 10);
  return degrees;
}

void drawLine(cairo_t *cr, double x, double y, double width, double thickness) {
  cairo_rectangle(cr, x, y, width, std::max(1.0, std::round(thickness)));
  cairo_fill(cr);
}

// Underline and strike-out below and through the text, from the font's own tables.
void decorate(GrWinCanvas *w, cairo_t *cr, double x, double width) {
  FT_Face ft = cairo_ft_scaled_font_lock_face(w->font);
  double em = 0;
  cairo_matrix_t fm;
  cairo_scaled_font_get_font_matrix(w->font, &fm);
  em = fm.yy;
  double underlinePos = em * 0.1, underlineThick = em / 14, strikePos = -em * 0.25, strikeThick = em / 14;
  if (ft && ft->units_per_EM) {
    const double k = em / ft->units_per_EM;
    if (ft->underline_thickness > 0) {
      underlinePos = -ft->underline_position * k;
      underlineThick = ft->underline_thickness * k;
    }
    const TT_OS2 *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    if (os2 && os2->yStrikeoutSize > 0) {
      strikePos = -os2->yStrikeoutPosition * k;
      strikeThick = os2->yStrikeoutSize * k;
    }
  }
  if (ft) cairo_ft_scaled_font_unlock_face(w->font);
  if (w->underline) drawLine(cr, x, std::round(underlinePos), width, underlineThick);
  if (w->strikeout) drawLine(cr, x, std::round(strikePos), width, strikeThick);
}

void slotText(int x, int y, const char *s) {
  GrWinCanvas *w = current();
  if (!w || !w->font || !s || !s[0]) return;
  const GrCanvas *c = w->canvas;
  const std::string text = utf8(s);
  if (text.empty()) return;
  const bool xorText = c->writeMode != 0 && w->simXorText[0] != '0';
  const int width = advance(w->font, text);
  const int height = w->ascent + w->descent;
  const double theta = w->orientation / 10.0 * M_PI / 180.0;

  // The anchor: text drawn on its baseline by the middle alignments is centred vertically.
  int ax = x, ay = y + 1;
  const int a = c->textAlignment;
  if (a == 8 || a == 2 || a == 3) {
    const int shift = height / 2 - w->descent;
    if (w->orientation == 0) {
      ay += shift;
    } else {
      ay += static_cast<int>(shift * std::cos(theta));
      ax += static_cast<int>(shift * std::sin(theta));
    }
  }
  // The baseline origin relative to the anchor, along the text.
  int ox = 0, oy = 0;
  if (w->textAlign & GR_WIN_TA_CENTER) ox = -(width / 2);
  else if (w->textAlign & GR_WIN_TA_RIGHT) ox = -width;
  if (w->textAlign & GR_WIN_TA_BOTTOM) oy = -w->descent;
  else if (!(w->textAlign & GR_WIN_TA_BASELINE)) oy = w->ascent;

  // Text wholly off the surface is not drawn (nor are positions handed to Cairo that its
  // fixed-point coordinates cannot hold).
  const int64_t reach = static_cast<int64_t>(width) + height + 2;
  if (!w->dc || static_cast<int64_t>(ax) + reach < 0 || static_cast<int64_t>(ay) + reach < 0 ||
      static_cast<int64_t>(ax) - reach >= cairo_image_surface_get_width(w->dc) ||
      static_cast<int64_t>(ay) - reach >= cairo_image_surface_get_height(w->dc)) {
    return;
  }
  GrWinPaint paint(w, xorText ? GrWinPaint::XOR : GrWinPaint::COPY, static_cast<int>(ax - reach),
                   static_cast<int>(ay - reach), static_cast<int>(ax + reach), static_cast<int>(ay + reach));
  cairo_t *cr = paint.cr();
  if (!cr) return;
  cairo_translate(cr, ax, ay);
  if (w->orientation != 0) cairo_rotate(cr, -theta);
  if (w->backMode == 0) {
    cairo_rectangle(cr, ox, oy - w->ascent, width, height);
    cairo_set_source_rgb(cr, ((w->background >> 16) & 255) / 255.0, ((w->background >> 8) & 255) / 255.0,
                         (w->background & 255) / 255.0);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, ((w->foreground >> 16) & 255) / 255.0, ((w->foreground >> 8) & 255) / 255.0,
                       (w->foreground & 255) / 255.0);
  cairo_set_scaled_font(cr, w->font);
  if (xorText) {
    // Exclusive-or text must cover each pixel wholly or not at all.
    cairo_font_options_t *options = cairo_font_options_create();
    cairo_get_font_options(cr, options);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
  }
  cairo_move_to(cr, ox, oy);
  cairo_show_text(cr, text.c_str());
  if (w->underline || w->strikeout) {
    cairo_save(cr);
    cairo_translate(cr, 0, oy);
    decorate(w, cr, ox, width);
    cairo_restore(cr);
  }
}

void slotFontDim(int *maxWidth, int *height, int *ascent, int *descent) {
  GrWinCanvas *w = current();
  if (maxWidth) *maxWidth = w ? w->maxCharWidth : 0;
  if (height) *height = w ? w->lineHeight : 0;
  if (ascent) *ascent = w ? w->ascent : 0;
  if (descent) *descent = w ? w->descent : 0;
}

void slotTextSize(const char *s, int *width, int *height) {
  GrWinCanvas *w = current();
  const bool have = w && w->font;
  if (width) *width = have && s ? advance(w->font, utf8(s)) : 0;
  if (height) *height = have ? w->ascent + w->descent : 0;
}

}  // namespace

void grWinSetFont(int *typeface, int *style, int *size) {
  GrWinCanvas *w = current();
  if (!w || !typeface || !style || !size) return;
  if (*size >= 0) *size = pointsToHeight(w, *size);
  const int weight = (*style == 1 || *style == 3) ? 700 : 400;
  const bool italic = *style == 2 || *style == 3;
  const GrFontFace &f = grFontFace(*typeface);
  useFont(w, f.face, f.generic, weight, italic, *size, false, false);
  w->nativeFont[0] = '\0';
}

void grWinReleaseText(GrWinCanvas *w) {
  if (w->font) cairo_scaled_font_destroy(w->font);
  w->font = nullptr;
}

void grWinInstallText(GrFunctionTable &t) {
  t.text = slotText;
  t.fontDim = slotFontDim;
  t.textSize = slotTextSize;
  t.font = slotFont;
  t.nativeFont = slotNativeFont;
  t.textAlignment = slotTextAlignment;
  t.textOrientation = slotTextOrientation;
}
