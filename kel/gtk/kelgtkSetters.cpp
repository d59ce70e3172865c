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

int parseBoolean(const char* v)
{
  if (!v)
    return -1;
  if (!kelStrEqualNoCase(v, "NO") || !kelStrEqualNoCase(v, "OFF"))
    return 0;
  if (!kelStrEqualNoCase(v, "YES") || !kelStrEqualNoCase(v, "ON"))
    return 1;
  return -1;
}

void applyToDescendants(KelElement* e, Setter setter, const char* name, const char* value)
{
  for (KelElement* c = e->firstChild; c; c = c->nextSibling)
  {
    applyToDescendants(c, setter, name, value);
    setter(c, name, value);
  }
}

void setActive(KelElement* e, const char* name, const char* value)
{
  const char* c = e->className;
  if (c == KEL_CLASS_RADIO)
  {
    applyToDescendants(e, setActive, name, value);
    return;
  }
  GtkWidget* w = kelgtkOuter(e);
  if (!w)
    return;
  const gboolean enable = parseBoolean(value) == 0 ? FALSE : TRUE;
  if (c == KEL_CLASS_TOGGLE)
  {
    if (kelGetInheritedAttribute(e, "IMAGE"))
    {
      // An image toggle keeps its window enabled and shows its state in its picture.
      static char yes[] = "YES";
      static char no[] = "NO";
      kelSetOwnAttribute(e, "WIN_TOGGLE_ACTIVE", enable ? yes : no);
    }
    else
      gtk_widget_set_sensitive(w, enable);
    kelgtkReapplyAttribute(e, "IMAGE");
  }
  else if (c == KEL_CLASS_BUTTON || c == KEL_CLASS_TEXT || c == KEL_CLASS_LABEL || c == KEL_CLASS_MULTILINE ||
           c == KEL_CLASS_LIST || c == KEL_CLASS_CANVAS || c == KEL_CLASS_DIALOG || c == KEL_CLASS_FRAME ||
           c == KEL_CLASS_ITEM || c == KEL_CLASS_SUBMENU)
    gtk_widget_set_sensitive(w, enable);
}

// The toggle that goes on in a radio turns the one that was on before off.
void setToggleValue(KelElement* e, const char* value)
{
  const int on = value && !kelStrEqualNoCase(value, "ON") ? 1 : 0;
  GtkWidget* w = kelgtkWidget(e);
  if (w && GTK_IS_TOGGLE_BUTTON(w) && (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w)) ? 1 : 0) == on)
    return;
  KelElement* radio = kelFindRadio(e);
  if (radio && on)
  {
    KelElement* last = reinterpret_cast<KelElement*>(kelGetInheritedAttribute(radio, "WIN_LASTTOGGLE"));
    if (last && last != e && last->className == KEL_CLASS_TOGGLE)
    {
      static char off[] = "OFF";
      kelSetOwnAttribute(last, "VALUE", off);
      kelgtkSetToggleState(last, 0);
      kelgtkReapplyAttribute(last, "IMAGE");
    }
    kelSetOwnAttribute(radio, "WIN_LASTTOGGLE", reinterpret_cast<const char*>(e));
  }
  if (w)
  {
    kelgtkSetToggleState(e, on);
    kelgtkReapplyAttribute(e, "IMAGE");
  }
}

bool isContainer(const char* c)
{
  return c == KEL_CLASS_FRAME || c == KEL_CLASS_VBOX || c == KEL_CLASS_HBOX || c == KEL_CLASS_ZBOX;
}

void checkNamedToggles(KelElement* e, KelElement* named)
{
  static char on[] = "ON";
  for (KelElement* c = e->firstChild; c; c = c->nextSibling)
  {
    if (c->className == KEL_CLASS_TOGGLE && c == named)
      KelSetAttribute(c, "VALUE", on);
    else if (isContainer(c->className))
      checkNamedToggles(c, named);
  }
}

void setValue(KelElement* e, const char*, const char* value)
{
  if (e->className == KEL_CLASS_TOGGLE)
    setToggleValue(e, value);
  else if (e->className == KEL_CLASS_RADIO && value)
    checkNamedToggles(e, KelGetHandle(value));
}

const SetEntry kSetters[] = {
  {"ACTIVE", setActive},    {"BORDER", nullptr},       {"FGCOLOR", nullptr},    {"BGCOLOR", nullptr},
  {"CONID", nullptr},       {"CURSOR", kelgtkSetCursor}, {"MENU", nullptr},     {"SIZE", nullptr},
  {"TITLE", nullptr},       {"VALUE", setValue},       {"VISIBLE", nullptr},    {"POSX", nullptr},
  {"POSY", nullptr},        {"IMAGE", nullptr},        {"MASK", nullptr},       {"NC", nullptr},
  {"APPEND", nullptr},      {"TIP", nullptr},          {"TABSIZE", nullptr},    {"CARET", nullptr},
  {"INSERT", nullptr},      {"WINFONT", kelgtkSetWinFont}, {"FONT", kelgtkSetFont}, {"ICON", nullptr},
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

void kelgtkCallSetter(KelElement* e, const char* name, const char* value)
{
  if (!e || !name)
    return;
  const SetEntry* row = findSetter(name);
  if (row && row->setter)
    row->setter(e, name, value);
}

void kelgtkAttributeChanged(KelElement* e, const char* name, const char* value)
{
  if (e)
    kelgtkSetAttribute(e, name, value);
}
