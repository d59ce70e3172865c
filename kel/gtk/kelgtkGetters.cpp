// The attribute getters and defaults: asked by KelGetAttribute first (the live state of a
// mapped widget) and last (the default when neither the element nor its ancestors hold a
// value). Names match without regard to case.
#include "kelgtkint.h"

#include <cctype>

namespace
{

typedef char* (*Getter)(KelElement* e);

struct GetEntry
{
  const char* name;
  Getter getter;             // live value, null when the driver computes none
  const char* defaultText;   // default, or null
  Getter defaultOperation;   // default computed per element, or null
};

char* defaultBackground(KelElement* e)
{
  // The other classes take the theme's colours with the driver's colour support.
  static char transparent[] = "TRANSPARENT";
  return e->className == KEL_CLASS_CANVAS ? transparent : nullptr;
}

char* defaultExpand(KelElement* e)
{
  static char yes[] = "YES";
  static char no[] = "NO";
  const char* c = e->className;
  const bool expands = c == KEL_CLASS_CANVAS || c == KEL_CLASS_FILL || c == KEL_CLASS_FRAME || c == KEL_CLASS_HBOX ||
                       c == KEL_CLASS_RADIO || c == KEL_CLASS_VBOX || c == KEL_CLASS_ZBOX;
  return expands ? yes : no;
}

// The getters of live widgets are added with the widgets they read.
const GetEntry kGetters[] = {
  {"SIZE", nullptr, nullptr, nullptr},
  {"VALUE", nullptr, nullptr, nullptr},
  {"VISIBLE", nullptr, nullptr, nullptr},
  {"ACTIVE", nullptr, "YES", nullptr},
  {"POSY", nullptr, "0.0", nullptr},
  {"POSX", nullptr, "0.0", nullptr},
  {"MULTIPLE", nullptr, "NO", nullptr},
  {"CONID", nullptr, nullptr, nullptr},
  {"DRAWSIZE", nullptr, nullptr, nullptr},
  {"IMAGE", nullptr, nullptr, nullptr},
  {"IMINACTIVE", nullptr, nullptr, nullptr},
  {"IMPRESS", nullptr, nullptr, nullptr},
  {"BGCOLOR", nullptr, nullptr, defaultBackground},
  {"FGCOLOR", nullptr, nullptr, nullptr},
  {"CURSOR", nullptr, "ARROW", nullptr},
  {"TITLE", nullptr, nullptr, nullptr},
  {"NC", nullptr, "32767", nullptr},
  {"ICON", nullptr, nullptr, nullptr},
  {"KEY", nullptr, nullptr, nullptr},
  {"MENU", nullptr, nullptr, nullptr},
  {"VERTICAL", nullptr, "NO", nullptr},
  {"MIN", nullptr, "0.0", nullptr},
  {"MAX", nullptr, "1.0", nullptr},
  {"BORDER", nullptr, "YES", nullptr},
  {"XMIN", nullptr, "0.0", nullptr},
  {"XMAX", nullptr, "1.0", nullptr},
  {"YMAX", nullptr, "1.0", nullptr},
  {"YMIN", nullptr, "0.0", nullptr},
  {"DY", nullptr, "0.1", nullptr},
  {"DX", nullptr, "0.1", nullptr},
  {"WID", nullptr, nullptr, nullptr},
  {"SCROLLBAR", nullptr, "NO", nullptr},
  {"CARET", nullptr, nullptr, nullptr},
  {"EXPAND", nullptr, nullptr, defaultExpand},
  {"FONT", nullptr, nullptr, nullptr},
  {"WINFONT", nullptr, nullptr, nullptr},
  {"X", nullptr, nullptr, nullptr},
  {"Y", nullptr, nullptr, nullptr},
  {"SELECTEDTEXT", nullptr, nullptr, nullptr},
  {"SELECTION", nullptr, nullptr, nullptr},
  {"RASTERSIZE", nullptr, nullptr, nullptr},
  {"FULLSCREEN", nullptr, nullptr, nullptr},
};

const GetEntry* findGetter(const char* name)
{
  // Every look-up of an attribute passes here: the first letter decides before the texts are
  // compared.
  const int first = std::tolower(static_cast<unsigned char>(name[0]));
  for (const GetEntry& g : kGetters)
  {
    if (g.name == name ||
        (std::tolower(static_cast<unsigned char>(g.name[0])) == first && kelStrEqualNoCase(g.name, name) == 0))
      return &g;
  }
  return nullptr;
}

} // namespace

char* kelgtkGetAttribute(KelElement* e, const char* name)
{
  if (!e || !name)
    return nullptr;
  const GetEntry* g = findGetter(name);
  return g && g->getter ? g->getter(e) : nullptr;
}

char* kelgtkGetDefault(KelElement* e, const char* name)
{
  if (!e || !name)
    return nullptr;
  const GetEntry* g = findGetter(name);
  if (!g)
    return nullptr;
  if (g->defaultOperation)
    return g->defaultOperation(e);
  return const_cast<char*>(g->defaultText);
}
