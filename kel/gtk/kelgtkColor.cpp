// Colours: colour texts ("r g b", "TRANSPARENT", a colour element's handle name, or one of
// the 21 system colour names), the system colours (taken from the GTK theme, which stands in
// for the system's colour scheme), a canvas's or dialog's background, and the colours of
// controls. A colour reaches a widget through CSS; every distinct CSS text exists once, however
// many widgets use it, and there is no limit on their number, so every colour paints as
// itself.
#include "kelgtkint.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace
{

struct SystemColour
{
  const char* name;
  const char* themeColour; // the theme's named colour that stands for it, or null
  unsigned char red, green, blue; // when the theme names no such colour
};

const SystemColour kSystemColours[] = {
  {"COLOR_SCROLLBAR", "theme_bg_color", 212, 208, 200},
  {"COLOR_BACKGROUND", nullptr, 58, 110, 165},
  {"COLOR_ACTIVECAPTION", "theme_selected_bg_color", 10, 36, 106},
  {"COLOR_INACTIVECAPTION", "theme_unfocused_bg_color", 128, 128, 128},
  {"COLOR_MENU", "theme_base_color", 212, 208, 200},
  {"COLOR_WINDOW", "theme_base_color", 255, 255, 255},
  {"COLOR_WINDOWFRAME", "borders", 0, 0, 0},
  {"COLOR_MENUTEXT", "theme_fg_color", 0, 0, 0},
  {"COLOR_WINDOWTEXT", "theme_text_color", 0, 0, 0},
  {"COLOR_CAPTIONTEXT", "theme_selected_fg_color", 255, 255, 255},
  {"COLOR_ACTIVEBORDER", "borders", 212, 208, 200},
  {"COLOR_INACTIVEBORDER", "unfocused_borders", 212, 208, 200},
  {"COLOR_APPWORKSPACE", nullptr, 128, 128, 128},
  {"COLOR_HIGHLIGHT", "theme_selected_bg_color", 10, 36, 106},
  {"COLOR_HIGHLIGHTTEXT", "theme_selected_fg_color", 255, 255, 255},
  {"COLOR_BTNFACE", "theme_bg_color", 212, 208, 200},
  {"COLOR_BTNSHADOW", "borders", 128, 128, 128},
  {"COLOR_GRAYTEXT", "insensitive_fg_color", 128, 128, 128},
  {"COLOR_BTNTEXT", "theme_fg_color", 0, 0, 0},
  {"COLOR_INACTIVECAPTIONTEXT", "theme_unfocused_fg_color", 212, 208, 200},
  {"COLOR_BTNHIGHLIGHT", "theme_base_color", 255, 255, 255},
};
const int kSystemColourCount = static_cast<int>(sizeof kSystemColours / sizeof kSystemColours[0]);

char colourText[64]; // shared by every colour text the driver answers

GtkStyleContext* themeContext = nullptr;
std::map<std::string, GtkCssProvider*> providers; // CSS text -> provider

const char kBackgroundKey[] = "kel-background";  // canvas: the colour its background is painted with
const char kColourCssKey[] = "kel-colour-css";   // the colour CSS a widget has

unsigned pack(unsigned r, unsigned g, unsigned b)
{
  return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

std::string cssColour(unsigned c)
{
  char buf[40];
  std::snprintf(buf, sizeof buf, "rgb(%u,%u,%u)", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return buf;
}

GtkCssProvider* provider(const std::string& css)
{
  auto it = providers.find(css);
  if (it != providers.end())
    return it->second;
  GtkCssProvider* p = gtk_css_provider_new();
  gtk_css_provider_load_from_data(p, css.c_str(), -1, nullptr);
  providers[css] = p;
  return p;
}

void setProvider(GtkWidget* w, GtkCssProvider* p)
{
  GtkStyleContext* ctx = gtk_widget_get_style_context(w);
  GtkCssProvider* old = static_cast<GtkCssProvider*>(g_object_get_data(G_OBJECT(w), kColourCssKey));
  if (old == p)
    return;
  if (old)
    gtk_style_context_remove_provider(ctx, GTK_STYLE_PROVIDER(old));
  if (p)
    gtk_style_context_add_provider(ctx, GTK_STYLE_PROVIDER(p), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_set_data(G_OBJECT(w), kColourCssKey, p);
}

// The provider goes to every widget the control is made of: its parts have style contexts of
// their own.
void setProviderDeep(GtkWidget* w, gpointer p)
{
  setProvider(w, static_cast<GtkCssProvider*>(p));
  if (GTK_IS_CONTAINER(w))
    gtk_container_forall(GTK_CONTAINER(w), setProviderDeep, p);
}

gboolean paintBackground(GtkWidget* w, cairo_t* cr, gpointer)
{
  gpointer stored = g_object_get_data(G_OBJECT(w), kBackgroundKey);
  if (stored)
  {
    const unsigned c = GPOINTER_TO_UINT(stored) & 0xFFFFFF;
    cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
    cairo_paint(cr);
  }
  return FALSE; // the canvas's own painting follows
}

} // namespace

int kelgtkSystemColorNumber(const char* name)
{
  if (!name)
    return -1;
  for (int i = 0; i < kSystemColourCount; ++i)
  {
    if (!std::strcmp(kSystemColours[i].name, name))
      return i;
  }
  return -1;
}

unsigned kelgtkSystemColor(int number)
{
  if (number < 0 || number >= kSystemColourCount)
    return 0; // as the system answers for a number it does not know: black
  const SystemColour& s = kSystemColours[number];
  if (s.themeColour)
  {
    if (!themeContext && gdk_screen_get_default())
    {
      themeContext = gtk_style_context_new();
      gtk_style_context_set_screen(themeContext, gdk_screen_get_default());
    }
    GdkRGBA c;
    if (themeContext && gtk_style_context_lookup_color(themeContext, s.themeColour, &c))
      return pack(static_cast<unsigned>(c.red * 255.0 + 0.5), static_cast<unsigned>(c.green * 255.0 + 0.5),
                  static_cast<unsigned>(c.blue * 255.0 + 0.5));
  }
  return pack(s.red, s.green, s.blue);
}

char* kelgtkSystemColorText(int number)
{
  const unsigned c = kelgtkSystemColor(number);
  std::snprintf(colourText, sizeof colourText, "%u %u %u", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return colourText;
}

int kelgtkColorFromText(const char* text, unsigned* colour)
{
  if (!text)
    return 0;
  const int system = kelgtkSystemColorNumber(text);
  if (system >= 0)
  {
    *colour = kelgtkSystemColor(system);
    return 1;
  }
  unsigned r = 0, g = 0, b = 0;
  // "TRANSPARENT" reads as white; a text that is no colour at all is ignored.
  if (kelParseRGB(text, &r, &g, &b) || !std::strcmp(text, "TRANSPARENT"))
  {
    *colour = pack(r, g, b);
    return 1;
  }
  return 0;
}

int kelgtkGetColorRef(KelElement* e, const char* name, unsigned* colour)
{
  if (!e || !name)
    return 0;
  return kelgtkColorFromText(KelGetAttribute(e, name), colour);
}

void kelgtkSetClassBackground(KelElement* e)
{
  GtkWidget* w = kelgtkWidget(e);
  if (!w || (e->className != KEL_CLASS_CANVAS && e->className != KEL_CLASS_DIALOG))
    return;
  const char* v = KelGetAttribute(e, "BGCOLOR");
  unsigned c = 0;
  // No colour, "TRANSPARENT" or an unreadable text: nothing is painted under the element's own
  // painting.
  const bool paint = v && std::strcmp(v, "TRANSPARENT") != 0 && kelgtkColorFromText(v, &c);
  if (e->className == KEL_CLASS_CANVAS)
  {
    if (!g_object_get_data(G_OBJECT(w), "kel-background-painter"))
    {
      g_signal_connect(w, "draw", G_CALLBACK(paintBackground), nullptr);
      g_object_set_data(G_OBJECT(w), "kel-background-painter", GINT_TO_POINTER(1));
    }
    // The flag bit above the colour tells a black background from none.
    g_object_set_data(G_OBJECT(w), kBackgroundKey, paint ? GUINT_TO_POINTER(c | 0x1000000u) : nullptr);
    gtk_widget_queue_draw(w);
    return;
  }
  setProvider(w, paint ? provider("window { background-color: " + cssColour(c) + "; background-image: none; }")
                       : nullptr);
}

void kelgtkApplyColors(KelElement* e)
{
  GtkWidget* w = kelgtkOuter(e);
  const char* c = e ? e->className : nullptr;
  if (!w || c == KEL_CLASS_DIALOG || c == KEL_CLASS_CANVAS || c == KEL_CLASS_HBOX || c == KEL_CLASS_VBOX ||
      c == KEL_CLASS_ZBOX || c == KEL_CLASS_FILL || c == KEL_CLASS_RADIO)
    return;
  // Colours set on the element or an ancestor; without any, the control keeps the theme's look.
  unsigned fg = 0, bg = 0;
  const bool hasFg = kelgtkColorFromText(kelGetInheritedAttribute(e, "FGCOLOR"), &fg);
  const bool hasBg = c != KEL_CLASS_LABEL && c != KEL_CLASS_FRAME &&
                     kelgtkColorFromText(kelGetInheritedAttribute(e, "BGCOLOR"), &bg);
  GtkCssProvider* p = nullptr;
  if (hasFg || hasBg)
  {
    std::string css;
    if (hasFg)
      css += "*:not(:selected):not(selection) { color: " + cssColour(fg) + "; }\n";
    if (hasBg)
      css += "button, entry, text, treeview.view:not(:selected), checkbutton, radiobutton, menuitem { "
             "background-color: " +
             cssColour(bg) + "; background-image: none; }\n";
    p = provider(css);
  }
  setProviderDeep(w, p);
}

void kelgtkColorsClose(void)
{
  for (auto& kv : providers)
    g_object_unref(kv.second);
  providers.clear();
  if (themeContext)
    g_object_unref(themeContext);
  themeContext = nullptr;
}
