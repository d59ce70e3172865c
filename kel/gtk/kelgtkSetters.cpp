// The attribute setters: the driver's side of KelSetAttribute for elements without a control
// class. The dispatcher looks the name up in the table of names the driver acts on (exact
// case), treats a numeric name as a list item, and passes an inheritable value on to the
// children that hold no value of their own. Each setter changes the live widget when the
// element is mapped; attributes set before mapping are read when the widget is created.
//
// Visibility is in kelgtkVisible.cpp, lists in kelgtkList.cpp, texts in kelgtkTextSetters.cpp,
// colours, fonts and cursors in their own files. The notification area has no dependable
// counterpart on the desktops GTK runs on: "TRAY", "TRAYTIP", "TRAYIMAGE" and "HIDETASKBAR" are
// kept on the element and change nothing on screen. "TIP" is in kelgtkTip.cpp, "ICON" with the
// images.
#include "kelgtkint.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

typedef void (*Setter)(KelElement* e, const char* name, const char* value);

struct SetEntry
{
  const char* name;
  Setter setter; // null: the driver knows the name but nothing acts on it here
};

bool isExactlySetters(const char* v, const char* word)
{
  return v && std::strcmp(v, word) == 0;
}

std::string validTextSetters(const char* text)
{
  if (!text)
    return std::string();
  gchar* v = g_utf8_make_valid(text, -1);
  std::string s(v);
  g_free(v);
  return s;
}

bool mapped(KelElement* e)
{
  return kelgtkWidget(e) != nullptr;
}

GtkWindow* dialogWindow(KelElement* e)
{
  GtkWidget* w = e && e->className == KEL_CLASS_DIALOG ? kelgtkWidget(e) : nullptr;
  return w && GTK_IS_WINDOW(w) ? GTK_WINDOW(w) : nullptr;
}

// The widgets that own their pixels: boxes and fills draw nothing of their own.
bool drawsItself(KelElement* e)
{
  const char* c = e->className;
  return mapped(e) && c != KEL_CLASS_HBOX && c != KEL_CLASS_VBOX && c != KEL_CLASS_FILL && c != KEL_CLASS_ZBOX &&
         c != KEL_CLASS_RADIO;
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
  const gboolean enable = kelgtkParseBoolean(value) == 0 ? FALSE : TRUE;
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

// The frame line of a control.
void setBorder(KelElement* e, const char*, const char* value)
{
  if (!mapped(e) || e->className == KEL_CLASS_DIALOG)
    return;
  const bool on = kelgtkParseBoolean(value) != 0;
  GtkWidget* outer = kelgtkOuter(e);
  const char* c = e->className;
  if (c == KEL_CLASS_CANVAS)
    gtk_frame_set_shadow_type(GTK_FRAME(outer), on ? GTK_SHADOW_IN : GTK_SHADOW_NONE);
  else if (c == KEL_CLASS_FRAME && GTK_IS_FRAME(outer))
    gtk_frame_set_shadow_type(GTK_FRAME(outer), on ? GTK_SHADOW_ETCHED_IN : GTK_SHADOW_NONE);
  else if (c == KEL_CLASS_TEXT)
    gtk_entry_set_has_frame(GTK_ENTRY(kelgtkWidget(e)), on);
  else if (c == KEL_CLASS_MULTILINE || c == KEL_CLASS_LIST)
  {
    GtkWidget* scrolled = gtk_widget_get_parent(kelgtkWidget(e));
    if (scrolled && GTK_IS_SCROLLED_WINDOW(scrolled))
      gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), on ? GTK_SHADOW_IN : GTK_SHADOW_NONE);
  }
}

void setForeground(KelElement* e, const char*, const char*)
{
  if (!drawsItself(e))
    return;
  kelgtkApplyColors(e);
  gtk_widget_queue_draw(kelgtkOuter(e));
}

void setBackground(KelElement* e, const char*, const char*)
{
  if (!drawsItself(e))
    return;
  if (e->className == KEL_CLASS_CANVAS || e->className == KEL_CLASS_DIALOG)
    kelgtkSetClassBackground(e);
  else
    kelgtkApplyColors(e);
  gtk_widget_queue_draw(kelgtkOuter(e));
}

// A dialog's menu bar follows "MENU"; the bar it had goes with its widgets (the menu element
// stays and may be given again).
void setMenu(KelElement* e, const char*, const char*)
{
  GtkWindow* win = dialogWindow(e);
  if (!win)
    return;
  GtkWidget* oldBar = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(win), "kel-menubar"));
  g_object_set_data(G_OBJECT(win), "kel-menubar", nullptr);
  if (oldBar)
  {
    KelElement* oldMenu = kelgtkElementFromWindow(oldBar);
    if (oldMenu)
    {
      kelgtkDestroyNative(oldMenu);
      if (oldMenu->parent == e)
        oldMenu->parent = nullptr; // no longer the dialog's: it may outlive it
    }
    else
      gtk_widget_destroy(oldBar);
  }
  GtkWidget* bar = kelgtkDialogMenuBar(e);
  GtkWidget* column = gtk_bin_get_child(GTK_BIN(win));
  if (bar && column && GTK_IS_BOX(column))
  {
    gtk_box_pack_start(GTK_BOX(column), bar, FALSE, FALSE, 0);
    gtk_box_reorder_child(GTK_BOX(column), bar, 0);
    g_object_set_data(G_OBJECT(win), "kel-menubar", bar);
  }
  kelgtkResizeDialog(e);
}

void setSize(KelElement* e, const char* name, const char*)
{
  if (e->className != KEL_CLASS_DIALOG)
    return;
  // The size just given replaces the other kind of size.
  kelSetOwnAttribute(e, std::strcmp(name, "SIZE") == 0 ? "RASTERSIZE" : "SIZE", nullptr);
  kelgtkLayoutDialog(e);
}

void setTitle(KelElement* e, const char*, const char* value)
{
  GtkWidget* w = kelgtkWidget(e);
  if (!w)
    return;
  const char* c = e->className;
  const std::string title = validTextSetters(value);
  if (c == KEL_CLASS_DIALOG && GTK_IS_WINDOW(w))
    gtk_window_set_title(GTK_WINDOW(w), title.c_str());
  else if ((c == KEL_CLASS_BUTTON || c == KEL_CLASS_TOGGLE) && GTK_IS_BUTTON(w))
  {
    gchar* m = kelgtkMnemonic(title.c_str());
    gtk_button_set_use_underline(GTK_BUTTON(w), TRUE);
    gtk_button_set_label(GTK_BUTTON(w), m);
    g_free(m);
    kelgtkFitButtonTitle(e);
  }
  else if (c == KEL_CLASS_LABEL && GTK_IS_LABEL(w))
  {
    gchar* m = kelgtkMnemonic(title.c_str());
    gtk_label_set_text_with_mnemonic(GTK_LABEL(w), m);
    g_free(m);
  }
  else if (c == KEL_CLASS_FRAME && GTK_IS_FRAME(w))
  {
    gchar* m = kelgtkMnemonic(title.c_str());
    GtkWidget* label = gtk_frame_get_label_widget(GTK_FRAME(w));
    if (label && GTK_IS_LABEL(label))
      gtk_label_set_text_with_mnemonic(GTK_LABEL(label), m);
    else
    {
      label = gtk_label_new_with_mnemonic(m);
      gtk_widget_show(label);
      gtk_frame_set_label_widget(GTK_FRAME(w), label);
    }
    g_free(m);
  }
  else if (c == KEL_CLASS_ITEM && GTK_IS_MENU_ITEM(w))
  {
    const char* label = kelgtkMenuLabel(e, title.c_str());
    gchar* m = kelgtkMnemonic(label ? label : "");
    GtkWidget* child = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(w), "kel-item-label"));
    if (!child)
      child = gtk_bin_get_child(GTK_BIN(w));
    if (child && GTK_IS_LABEL(child))
      gtk_label_set_text_with_mnemonic(GTK_LABEL(child), m);
    g_free(m);
  }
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
    KelElement* last = kelgtkElementBelow(radio, kelGetInheritedAttribute(radio, "WIN_LASTTOGGLE"));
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

// A zbox shows the child its value names and hides the one it showed.
void setZboxValue(KelElement* e, const char* value)
{
  if (!mapped(e))
    return;
  static char no[] = "NO";
  static char yes[] = "YES";
  const std::string shown = value ? value : "";
  const char* old = kelGetInheritedAttribute(e, "DRV_ZBOX_OLDVALUE");
  KelElement* oldChild = old ? KelGetHandle(old) : nullptr;
  if (oldChild)
    KelSetAttribute(oldChild, "VISIBLE", no);
  kelStoreOwnAttribute(e, "DRV_ZBOX_OLDVALUE", value ? shown.c_str() : nullptr);
  KelElement* child = value ? KelGetHandle(shown.c_str()) : nullptr;
  if (child && child->parent == e)
  {
    kelgtkMapDeferredChild(child); // its widgets, when they were deferred
    KelSetAttribute(child, "VISIBLE", yes);
  }
}

void setValue(KelElement* e, const char*, const char* value)
{
  const char* c = e->className;
  if (c == KEL_CLASS_TOGGLE)
    setToggleValue(e, value);
  else if (c == KEL_CLASS_RADIO && value)
    checkNamedToggles(e, KelGetHandle(value));
  else if (c == KEL_CLASS_TEXT || c == KEL_CLASS_MULTILINE)
    kelgtkSetTextValue(e, value);
  else if (c == KEL_CLASS_LIST)
    kelgtkSetListValue(e, value);
  else if (c == KEL_CLASS_ZBOX)
    setZboxValue(e, value);
  else if (c == KEL_CLASS_ITEM)
  {
    GtkWidget* w = kelgtkWidget(e);
    if (w && GTK_IS_CHECK_MENU_ITEM(w))
    {
      KelgtkQuiet quiet;
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(w), isExactlySetters(value, "ON"));
    }
  }
}

// A canvas's scroll position moves its bar.
void setPosition(KelElement* e, const char* name, const char*)
{
  const bool horizontal = name[3] == 'X';
  if (!mapped(e) || e->className != KEL_CLASS_CANVAS || (horizontal ? e->currentWidth : e->currentHeight) == 0)
    return;
  if (kelgtkCanvasHasBar(e, horizontal ? 1 : 0))
  {
    KelgtkQuiet quiet;
    kelgtkSetScrollBar(e, horizontal ? 1 : 0);
  }
}

// Buttons and image labels draw their picture from their state when they paint; an image
// toggle shows the picture of its state at once.
void setImage(KelElement* e, const char*, const char*)
{
  if (e->className == KEL_CLASS_TOGGLE)
    kelgtkSetToggleImage(e);
  kelgtkFitButtonTitle(e);
  if (drawsItself(e))
    gtk_widget_queue_draw(kelgtkOuter(e));
}

void setMask(KelElement* e, const char*, const char* value)
{
  kelgtkSetMask(e, value);
}

// Settings kept on the element, so that they hold also when reached by inheritance.
void keepOwn(KelElement* e, const char* name, const char* value)
{
  kelStoreOwnAttribute(e, name, value);
}

void setSeparator(KelElement* e, const char* name, const char* value)
{
  if (e->className != KEL_CLASS_LABEL)
    return;
  keepOwn(e, name, value);
  // Whether a label is drawn as a line is decided when it is made; its size follows now.
  if (isExactlySetters(value, "HORIZONTAL"))
  {
    kelStoreOwnAttribute(e, "RASTERSIZE", "x2");
    kelStoreOwnAttribute(e, "EXPAND", "HORIZONTAL");
  }
  else if (isExactlySetters(value, "VERTICAL"))
  {
    kelStoreOwnAttribute(e, "RASTERSIZE", "2x");
    kelStoreOwnAttribute(e, "EXPAND", "VERTICAL");
  }
  else
  {
    kelSetOwnAttribute(e, "RASTERSIZE", nullptr);
    kelSetOwnAttribute(e, "EXPAND", nullptr);
  }
}

void setTray(KelElement* e, const char* name, const char* value)
{
  if (e->className == KEL_CLASS_DIALOG)
    keepOwn(e, name, value);
}

void setTopmost(KelElement* e, const char*, const char*)
{
  GtkWindow* w = dialogWindow(e);
  if (w)
    gtk_window_set_keep_above(w, kelGetBoolean(e, "TOPMOST") == 1);
}

// A box's alignment lays its dialog out again at the size it has.
void setAlignment(KelElement* e, const char*, const char*)
{
  if (e->className != KEL_CLASS_HBOX && e->className != KEL_CLASS_VBOX && e->className != KEL_CLASS_ZBOX)
    return;
  KelElement* dialog = KelGetDialog(e);
  if (!dialog || !mapped(dialog))
    return;
  const char* size = KelGetAttribute(dialog, "RASTERSIZE");
  if (!size)
    return;
  const std::string copy(size);
  KelStoreAttribute(dialog, "RASTERSIZE", copy.c_str());
}

// Full screen: the window without its frame, at the screen's top left with the screen's size;
// back, the frame returns and the dialog takes its natural size where it stands.
void setFullScreen(KelElement* e, const char*, const char* value)
{
  GtkWindow* w = dialogWindow(e);
  if (!w)
    return;
  if (isExactlySetters(value, "YES"))
  {
    if (kelTableGet(e->attributes, "BEFOREFULLSCREEN"))
      return;
    kelStoreOwnAttribute(e, "BEFOREFULLSCREEN", gtk_window_get_decorated(w) ? "1" : "0");
    const bool visible = gtk_widget_get_visible(GTK_WIDGET(w));
    int sx, sy, sw, sh;
    kelgtkScreenRect(&sx, &sy, &sw, &sh);
    gtk_widget_hide(GTK_WIDGET(w));
    gtk_window_set_decorated(w, FALSE);
    char size[48];
    std::snprintf(size, sizeof size, "%dx%d", sw, sh);
    KelStoreAttribute(e, "RASTERSIZE", size);
    gtk_window_move(w, sx, sy);
    gtk_window_fullscreen(w);
    if (visible)
      gtk_widget_show(GTK_WIDGET(w));
    return;
  }
  const char* before = static_cast<const char*>(kelTableGet(e->attributes, "BEFOREFULLSCREEN"));
  if (!before)
    return;
  const bool decorated = isExactlySetters(before, "1");
  kelSetOwnAttribute(e, "BEFOREFULLSCREEN", nullptr);
  const bool visible = gtk_widget_get_visible(GTK_WIDGET(w));
  gtk_widget_hide(GTK_WIDGET(w));
  gtk_window_unfullscreen(w);
  gtk_window_set_decorated(w, decorated);
  KelSetAttribute(e, "SIZE", nullptr);
  if (visible)
    gtk_widget_show(GTK_WIDGET(w));
}

void setBringFront(KelElement* e, const char*, const char* value)
{
  GtkWindow* w = dialogWindow(e);
  if (w && isExactlySetters(value, "YES"))
    gtk_window_present(w);
}

void setShowDropDown(KelElement* e, const char*, const char* value)
{
  GtkWidget* combo = kelgtkCombo(e);
  if (!combo || !value || kelGetBoolean(e, "DROPDOWN") != 1)
    return;
  if (isExactlySetters(value, "YES"))
    gtk_combo_box_popup(GTK_COMBO_BOX(combo));
  else
    gtk_combo_box_popdown(GTK_COMBO_BOX(combo));
}

// The item taken out of a list: the action leaves no record of its own.
void setRemoveItem(KelElement* e, const char*, const char* value)
{
  int n = 0;
  if (value && std::sscanf(value, "%d", &n) == 1)
    kelgtkRemoveListItem(e, n);
  kelSetOwnAttribute(e, "REMOVEITEM", nullptr);
}

const SetEntry kSetters[] = {
  {"ACTIVE", setActive},
  {"REMOVEITEM", setRemoveItem},
  {"BORDER", setBorder},
  {"FGCOLOR", setForeground},
  {"BGCOLOR", setBackground},
  {"CONID", nullptr},
  {"CURSOR", kelgtkSetCursor},
  {"MENU", setMenu},
  {"SIZE", setSize},
  {"TITLE", setTitle},
  {"VALUE", setValue},
  {"VISIBLE", kelgtkVisibleSetter},
  {"POSX", setPosition},
  {"POSY", setPosition},
  {"IMAGE", setImage},
  {"MASK", setMask},
  {"NC", kelgtkSetTextLimit},
  {"APPEND", kelgtkSetAppend},
  {"TIP", kelgtkSetTip},
  {"TABSIZE", kelgtkSetTabSize},
  {"CARET", kelgtkSetCaret},
  {"INSERT", kelgtkSetInsert},
  {"WINFONT", kelgtkSetWinFont},
  {"FONT", kelgtkSetFont},
  {"ICON", kelgtkSetIcon},
  {"SELECTEDTEXT", kelgtkSetSelectedText},
  {"SEPARATOR", setSeparator},
  {"TOPMOST", setTopmost},
  {"SELECTION", kelgtkSetSelection},
  {"RASTERSIZE", setSize},
  {"ALIGNMENT", setAlignment},
  {"READONLY", kelgtkSetReadOnly},
  {"FULLSCREEN", setFullScreen},
  {"BRINGFRONT", setBringFront},
  {"TRAYIMAGE", setTray},
  {"TRAYTIP", setTray},
  {"TRAY", setTray},
  {"HIDETASKBAR", setTray},
  {"SHOWDROPDOWN", setShowDropDown},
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

} // namespace

int kelgtkParseBoolean(const char* v)
{
  if (!v)
    return -1;
  if (!kelStrEqualNoCase(v, "NO") || !kelStrEqualNoCase(v, "OFF"))
    return 0;
  if (!kelStrEqualNoCase(v, "YES") || !kelStrEqualNoCase(v, "ON"))
    return 1;
  return -1;
}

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
    kelgtkSetListItem(e, n, value);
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
