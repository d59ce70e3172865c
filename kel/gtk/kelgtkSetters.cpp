// The attribute setters: the driver's side of KelSetAttribute for elements without a control
// class. The dispatcher looks the name up in the table of names the driver acts on (exact
// case), treats a numeric name as a list item, and passes an inheritable value on to the
// children that hold no value of their own. Each setter changes the live widget when the
// element is mapped; attributes set before mapping are read when the widget is created.
#include "kelgtkint.h"

#include <cstdio>
#include <cstring>

namespace
{

typedef void (*Setter)(KelElement* e, const char* name, const char* value);

struct SetEntry
{
  const char* name;
  Setter setter; // null: the driver knows the name but nothing acts on it yet
};

// The setters on live widgets are added with the widgets they act on.
const SetEntry kSetters[] = {
  {"ACTIVE", nullptr},      {"BORDER", nullptr},       {"FGCOLOR", nullptr},    {"BGCOLOR", nullptr},
  {"CONID", nullptr},       {"CURSOR", nullptr},       {"MENU", nullptr},       {"SIZE", nullptr},
  {"TITLE", nullptr},       {"VALUE", nullptr},        {"VISIBLE", nullptr},    {"POSX", nullptr},
  {"POSY", nullptr},        {"IMAGE", nullptr},        {"MASK", nullptr},       {"NC", nullptr},
  {"APPEND", nullptr},      {"TIP", nullptr},          {"TABSIZE", nullptr},    {"CARET", nullptr},
  {"INSERT", nullptr},      {"WINFONT", nullptr},      {"FONT", nullptr},       {"ICON", nullptr},
  {"SELECTEDTEXT", nullptr}, {"SEPARATOR", nullptr},   {"TOPMOST", nullptr},    {"SELECTION", nullptr},
  {"RASTERSIZE", nullptr},  {"ALIGNMENT", nullptr},    {"READONLY", nullptr},   {"FULLSCREEN", nullptr},
  {"BRINGFRONT", nullptr},  {"TRAYIMAGE", nullptr},    {"TRAYTIP", nullptr},    {"TRAY", nullptr},
  {"HIDETASKBAR", nullptr}, {"SHOWDROPDOWN", nullptr},
};

const SetEntry* findSetter(const char* name)
{
  for (const SetEntry& s : kSetters)
  {
    if (s.name == name || std::strcmp(s.name, name) == 0)
      return &s;
  }
  return nullptr;
}

// Items of a mapped list, by number: set, added or removed.
void setListItem(KelElement*, int, const char*) {}

} // namespace

void kelgtkSetAttribute(KelElement* e, const char* name, const char* value)
{
  if (!e || !name)
    return;
  const SetEntry* row = findSetter(name);
  if (!row)
  {
    int n;
    if (std::sscanf(name, "%d", &n) != 1)
      return; // a name the driver does not know: nothing more happens
    setListItem(e, n, value);
  }
  else if (row->setter)
    row->setter(e, name, value);

  if (kelIsInheritable(name) && std::strcmp(name, "VISIBLE") != 0)
  {
    for (KelElement* c = e->firstChild; c; c = c->nextSibling)
    {
      if (!kelTableGet(c->attributes, name))
        kelgtkSetAttribute(c, name, value);
    }
  }
}

void kelgtkAttributeChanged(KelElement* e, const char* name, const char* value)
{
  if (e)
    kelgtkSetAttribute(e, name, value);
}
