// Menus: a dialog's menu element becomes a menu bar, a submenu's menu and a menu popped up
// before it was mapped a popup menu; items, submenus and separators become their entries.
// Every menu element and entry takes a command identifier from a table of 65,000 slots
// (identifiers 10 to 64,999, the lowest free one first), kept in the element's slot.
#include "kelgtkint.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{

const int kFirstId = 10;
const int kIdSlots = 65000;

std::vector<KelElement*> menuIds; // identifier -> element; slots below 10 stay empty
std::set<int> freeIds;            // the empty slots from 10 below the table's end

// A GTK menu shell keeps its entries in a list it appends to by walking it to its end: entries
// are put in first to last by prepending them from the last, each in constant time, so that a
// menu with an entry per object (thousands of tables) is built in time linear in its size.
void addEntry(GtkWidget* shell, GtkWidget* w, bool atEnd)
{
  if (atEnd)
    gtk_menu_shell_append(GTK_MENU_SHELL(shell), w);
  else
    gtk_menu_shell_prepend(GTK_MENU_SHELL(shell), w);
}

void show(GtkWidget* w)
{
  gtk_style_context_add_class(gtk_widget_get_style_context(w), "kel");
  gtk_widget_show(w);
}

GtkWidget* entryLabel(KelElement* e)
{
  const char* label = kelgtkMenuLabel(e, KelGetAttribute(e, "TITLE"));
  gchar* mnemonic = kelgtkMnemonic(label ? label : "");
  GtkWidget* w = gtk_label_new_with_mnemonic(mnemonic);
  g_free(mnemonic);
  gtk_label_set_xalign(GTK_LABEL(w), 0.0f);
  return w;
}

void fill(KelElement* menu, GtkWidget* shell);

void pictureFollowsCheck(GtkCheckMenuItem* w, gpointer)
{
  kelgtkGuardVoid([&] { kelgtkSetItemImage(kelgtkElementFromWindow(w)); });
}

GtkWidget* popupOf(KelElement* menu)
{
  GtkWidget* m = gtk_menu_new();
  show(m);
  fill(menu, m);
  menu->nativeHandle = m;
  kelgtkRegisterWindow(m, menu);
  kelgtkConnectEvents(menu);
  return m;
}

void addItem(KelElement* item, GtkWidget* shell, bool atEnd)
{
  // Every item can show a check mark: its "VALUE" may be set "ON" at any time.
  GtkWidget* w = gtk_check_menu_item_new();
  GtkWidget* label = entryLabel(item);
  KelElement* image = KelGetHandle(KelGetAttribute(item, "IMAGE"));
  if (image && image->className == KEL_CLASS_IMAGE)
  {
    // The item's picture stands before its label: "IMAGE", or "IMPRESS" while it is checked.
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    GtkWidget* picture = gtk_image_new();
    gtk_box_pack_start(GTK_BOX(row), picture, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(w), row);
    g_object_set_data(G_OBJECT(w), "kel-item-label", label);
    g_object_set_data(G_OBJECT(w), "kel-item-picture", picture);
  }
  else
    gtk_container_add(GTK_CONTAINER(w), label);
  gtk_widget_show_all(w);
  gtk_style_context_add_class(gtk_widget_get_style_context(w), "kel");
  const char* v = static_cast<const char*>(kelTableGet(item->attributes, "VALUE"));
  gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(w), v && !std::strcmp(v, "ON"));
  if (kelgtkAttributeBoolean(item, "ACTIVE") == 0)
    gtk_widget_set_sensitive(w, FALSE);
  addEntry(shell, w, atEnd);
  item->nativeHandle = w;
  kelgtkRegisterWindow(w, item);
  kelgtkConnectEvents(item);
  if (g_object_get_data(G_OBJECT(w), "kel-item-picture"))
  {
    kelgtkSetItemImage(item);
    g_signal_connect(w, "toggled", G_CALLBACK(pictureFollowsCheck), nullptr);
  }
}

void addSubmenu(KelElement* child, GtkWidget* shell, bool atEnd)
{
  KelElement* menu = child->className == KEL_CLASS_SUBMENU ? child->firstChild : child;
  GtkWidget* w = gtk_menu_item_new();
  gtk_container_add(GTK_CONTAINER(w), entryLabel(child));
  gtk_widget_show_all(w);
  gtk_style_context_add_class(gtk_widget_get_style_context(w), "kel");
  if (kelgtkAttributeBoolean(child, "ACTIVE") == 0)
    gtk_widget_set_sensitive(w, FALSE);
  if (menu && menu->className == KEL_CLASS_MENU)
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(w), popupOf(menu));
  addEntry(shell, w, atEnd);
  if (child->className == KEL_CLASS_SUBMENU)
  {
    child->nativeHandle = w;
    kelgtkRegisterWindow(w, child);
    kelgtkConnectEvents(child);
  }
}

void addSeparator(KelElement* s, GtkWidget* shell, bool atEnd)
{
  GtkWidget* w = gtk_separator_menu_item_new();
  show(w);
  addEntry(shell, w, atEnd);
  s->nativeHandle = w;
  kelgtkRegisterWindow(w, s);
}

void fill(KelElement* menu, GtkWidget* shell)
{
  kelgtkMenuIdAlloc(menu);
  for (KelElement* c = menu->firstChild; c; c = c->nextSibling)
    kelgtkMenuIdAlloc(c);
  std::vector<KelElement*> entries;
  for (KelElement* c = menu->firstChild; c; c = c->nextSibling)
    entries.push_back(c);
  for (auto c = entries.rbegin(); c != entries.rend(); ++c)
  {
    if ((*c)->className == KEL_CLASS_ITEM)
      addItem(*c, shell, false);
    else if ((*c)->className == KEL_CLASS_SUBMENU || (*c)->className == KEL_CLASS_MENU)
      addSubmenu(*c, shell, false);
    else if ((*c)->className == KEL_CLASS_SEPARATOR)
      addSeparator(*c, shell, false);
  }
}

} // namespace

void kelgtkMenuAddEntry(KelElement* e)
{
  // An entry added to a menu that has its widgets already gets its own at the menu's end.
  KelElement* menu = e ? e->parent : nullptr;
  if (!menu || menu->className != KEL_CLASS_MENU || e->nativeHandle)
    return;
  GtkWidget* shell = kelgtkWidget(menu);
  if (!shell || !GTK_IS_MENU_SHELL(shell))
    return;
  kelgtkMenuIdAlloc(e);
  if (e->className == KEL_CLASS_ITEM)
    addItem(e, shell, true);
  else if (e->className == KEL_CLASS_SUBMENU)
    addSubmenu(e, shell, true);
  else if (e->className == KEL_CLASS_SEPARATOR)
    addSeparator(e, shell, true);
}

void kelgtkMenuAddEntries(KelElement* menu, KelElement* first)
{
  GtkWidget* shell = menu && menu->className == KEL_CLASS_MENU ? kelgtkWidget(menu) : nullptr;
  if (!shell || !GTK_IS_MENU_SHELL(shell))
    return;
  std::vector<KelElement*> entries;
  for (KelElement* c = first; c; c = c->nextSibling)
    if (!c->nativeHandle)
      entries.push_back(c);
  if (entries.empty())
    return;
  // The shell's own entries leave it, each from the head of its list, the new ones go in from the
  // last by prepending, and the old ones come back before them: every step in constant time.
  GList* old = gtk_container_get_children(GTK_CONTAINER(shell));
  for (GList* l = old; l; l = l->next)
  {
    g_object_ref(l->data);
    gtk_container_remove(GTK_CONTAINER(shell), GTK_WIDGET(l->data));
  }
  for (KelElement* c : entries)
    kelgtkMenuIdAlloc(c);
  for (auto c = entries.rbegin(); c != entries.rend(); ++c)
  {
    if ((*c)->className == KEL_CLASS_ITEM)
      addItem(*c, shell, false);
    else if ((*c)->className == KEL_CLASS_SUBMENU)
      addSubmenu(*c, shell, false);
    else if ((*c)->className == KEL_CLASS_SEPARATOR)
      addSeparator(*c, shell, false);
  }
  for (GList* l = g_list_last(old); l; l = l->prev)
  {
    gtk_menu_shell_prepend(GTK_MENU_SHELL(shell), GTK_WIDGET(l->data));
    g_object_unref(l->data);
  }
  g_list_free(old);
}

void kelgtkMenuIdsClear(void)
{
  // The table holds the slots up to the highest identifier given out: a program with a few
  // menus touches a few slots, not the memory of all 65,000.
  menuIds.clear();
  menuIds.shrink_to_fit();
  freeIds.clear();
}

KelElement* kelgtkMenuIdAlloc(KelElement* e)
{
  if (!e)
    return e;
  const int used = static_cast<int>(menuIds.size());
  if (e->slot >= kFirstId && e->slot < used && menuIds[e->slot] == e)
    return e; // has one already
  // The lowest free slot: a freed one, else the next past the table's end. Found in logarithmic
  // time, since a menu of thousands of entries takes as many.
  int id;
  if (!freeIds.empty())
  {
    id = *freeIds.begin();
    freeIds.erase(freeIds.begin());
  }
  else if (used < kIdSlots)
  {
    id = used < kFirstId ? kFirstId : used;
    menuIds.resize(static_cast<size_t>(id) + 1, nullptr);
  }
  else
  {
    // A full table: the element gets no identifier; the GTK entry works without one.
    e->slot = -1;
    return e;
  }
  menuIds[id] = e;
  e->slot = id;
  return e;
}

int kelgtkMenuIdFree(int id)
{
  if (id >= kFirstId && id < static_cast<int>(menuIds.size()) && menuIds[id])
  {
    menuIds[id] = nullptr;
    freeIds.insert(id);
  }
  return id;
}

KelElement* kelgtkMenuIdElement(int id)
{
  if (id < kFirstId || id >= static_cast<int>(menuIds.size()))
    return nullptr;
  return menuIds[id];
}

char* kelgtkMenuLabel(KelElement* e, const char* title)
{
  if (!e)
    return nullptr;
  std::string label(title ? title : "");
  const char* key = static_cast<const char*>(kelTableGet(e->attributes, "KEY"));
  if (key)
  {
    // The key's character is marked in the title (its first occurrence, exact case).
    const int code = kelKeyCode(key);
    for (size_t i = 0; i < label.size(); ++i)
    {
      if (static_cast<unsigned char>(label[i]) == code)
      {
        label.insert(i, 1, '&');
        break;
      }
    }
  }
  kelStoreOwnAttribute(e, "WIN_MENULABEL", label.c_str());
  return static_cast<char*>(kelTableGet(e->attributes, "WIN_MENULABEL"));
}

char* kelgtkMnemonic(const char* title)
{
  // "&x" marks x; "&&" is a plain "&"; GTK marks with "_", so a plain "_" is doubled.
  std::string out;
  for (const char* p = title ? title : ""; *p; ++p)
  {
    if (*p == '&')
    {
      if (p[1] == '&')
      {
        out += '&';
        ++p;
      }
      else if (p[1])
        out += '_';
    }
    else if (*p == '_')
      out += "__";
    else
      out += *p;
  }
  return g_strdup(out.c_str());
}

GtkWidget* kelgtkCreateMenu(KelElement* menu, int bar)
{
  if (!menu)
    return nullptr;
  GtkWidget* shell = bar ? gtk_menu_bar_new() : gtk_menu_new();
  show(shell);
  fill(menu, shell);
  menu->nativeHandle = shell;
  kelgtkRegisterWindow(shell, menu);
  kelgtkConnectEvents(menu);
  return shell;
}

void kelgtkCreatePopupMenu(KelElement* menu)
{
  if (menu && !menu->nativeHandle && menu->className == KEL_CLASS_MENU)
    kelgtkCreateMenu(menu, 0);
}
