// Lists: items set by number, one item taken out by "REMOVEITEM" (the items after it move up,
// the selection stays on its item), the selection set by "VALUE", and the selection
// notifications.
//
// "LISTSEL_KELWIN" records the selection the list last reported (a text of "+" and "-", one
// per item, for a multiple list; else the item number). A change of the selection calls
// "ACTION" (list, item text, item number, state): for a multiple list each item that changed,
// in order; for another list the old item with 0 and then the new one with 1, also when they
// are the same (a double click).
#include "kelgtkint.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

typedef int (*ListCallback)(KelElement*, char*, int, int);

// A list is shown by a combo box (a drop-down) or a tree view; an edit-box list also has an
// entry.
struct Items
{
  GtkWidget* combo = nullptr;
  GtkWidget* view = nullptr;
  GtkListStore* store = nullptr;

  explicit Items(KelElement* e)
  {
    combo = kelgtkCombo(e);
    view = kelgtkListView(e);
    if (combo)
      store = GTK_LIST_STORE(gtk_combo_box_get_model(GTK_COMBO_BOX(combo)));
    else if (view)
      store = GTK_LIST_STORE(gtk_tree_view_get_model(GTK_TREE_VIEW(view)));
  }

  bool ok() const { return store != nullptr; }

  int count() const { return gtk_tree_model_iter_n_children(GTK_TREE_MODEL(store), nullptr); }

  void insert(int index, const char* text)
  {
    gchar* valid = g_utf8_make_valid(text ? text : "", -1);
    if (combo)
      gtk_combo_box_text_insert_text(GTK_COMBO_BOX_TEXT(combo), index, valid);
    else
    {
      GtkTreeIter it;
      gtk_list_store_insert(store, &it, index);
      gtk_list_store_set(store, &it, 0, valid, -1);
    }
    g_free(valid);
  }

  void remove(int index)
  {
    if (combo)
    {
      gtk_combo_box_text_remove(GTK_COMBO_BOX_TEXT(combo), index);
      return;
    }
    GtkTreeIter it;
    if (gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(store), &it, nullptr, index))
      gtk_list_store_remove(store, &it);
  }

  // The selected item (from 0), -1 for none (asked of lists of one choice only).
  int selected() const
  {
    if (combo)
      return gtk_combo_box_get_active(GTK_COMBO_BOX(combo));
    return kelgtkSelectedRow(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)));
  }

  void select(int index, bool on = true)
  {
    if (combo)
    {
      gtk_combo_box_set_active(GTK_COMBO_BOX(combo), on ? index : -1);
      return;
    }
    GtkTreeSelection* sel = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
    if (index < 0 || index >= count())
    {
      if (gtk_tree_selection_get_mode(sel) != GTK_SELECTION_MULTIPLE)
        gtk_tree_selection_unselect_all(sel);
      return;
    }
    GtkTreePath* p = gtk_tree_path_new_from_indices(index, -1);
    if (on)
      gtk_tree_selection_select_path(sel, p);
    else
      gtk_tree_selection_unselect_path(sel, p);
    gtk_tree_path_free(p);
  }

  void clear()
  {
    if (combo)
      gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(combo));
    else
      gtk_list_store_clear(store);
  }
};

bool multipleList(KelElement* e)
{
  return kelGetBoolean(e, "MULTIPLE") == 1 && !kelgtkEditBox(e) && kelgtkListView(e);
}

// A list that always has an item chosen: a drop-down or an edit-box list.
bool comboLike(KelElement* e)
{
  return kelGetBoolean(e, "DROPDOWN") == 1 || kelGetBoolean(e, "EDITBOX") == 1;
}

std::string ownText(KelElement* e, const char* name)
{
  const char* v = static_cast<const char*>(kelTableGet(e->attributes, name));
  return v ? v : "";
}

// A combo box empty of items is emptied altogether; one with items but no choice takes its
// first.
void selectionFix(KelElement* e, Items& items)
{
  if (items.count() == 0)
  {
    items.clear();
    GtkWidget* edit = kelgtkEditBox(e);
    if (edit)
      gtk_entry_set_text(GTK_ENTRY(edit), "");
    return;
  }
  if (items.selected() < 0)
  {
    items.select(0);
    kelStoreOwnAttribute(e, "LISTSEL_KELWIN", "1");
  }
}

void notify(KelElement* list, GtkWidget* window, KelCallback fn, int item, int state)
{
  if (item < 1)
    return;
  char name[16];
  std::snprintf(name, sizeof name, "%d", item);
  const char* t = KelGetAttribute(list, name);
  std::string text(t ? t : "");
  if (KelCallbackAs<ListCallback>(fn)(list, &text[0], item, state) == KEL_RESULT_CLOSE)
    kelgtkCloseLoop(window);
}

} // namespace

int kelgtkSelectedRow(GtkTreeSelection* sel)
{
  // The selection of a list of one choice knows its row; a multiple list's choices are read as
  // its marks ("VALUE"), never as one row.
  GtkTreeModel* model = nullptr;
  GtkTreeIter it;
  if (gtk_tree_selection_get_mode(sel) == GTK_SELECTION_MULTIPLE || !gtk_tree_selection_get_selected(sel, &model, &it))
    return -1;
  GtkTreePath* path = gtk_tree_model_get_path(model, &it);
  const int* indices = path ? gtk_tree_path_get_indices(path) : nullptr;
  const int row = indices ? indices[0] : -1;
  gtk_tree_path_free(path);
  return row;
}

void kelgtkSetListItem(KelElement* e, int n, const char* value)
{
  if (!e || e->className != KEL_CLASS_LIST || !e->nativeHandle || n < 1)
    return;
  Items items(e);
  if (!items.ok())
    return;
  KelgtkQuiet quiet;
  const bool combo = comboLike(e);
  const bool multiple = multipleList(e);
  const int count = items.count();
  if (value && n > count)
  {
    for (int i = count; i < n - 1; ++i)
      items.insert(i, " ");
    if (multiple)
    {
      std::string marks = ownText(e, "LISTSEL_KELWIN").substr(0, static_cast<size_t>(n));
      marks.resize(static_cast<size_t>(n), '-');
      kelStoreOwnAttribute(e, "LISTSEL_KELWIN", marks.c_str());
    }
    items.insert(n - 1, value);
    if (combo)
      selectionFix(e, items);
  }
  else if (value)
  {
    const bool wasSelected = combo && items.selected() == n - 1;
    items.remove(n - 1);
    items.insert(n - 1, value);
    if (wasSelected)
      items.select(n - 1);
  }
  else if (n <= count)
  {
    if (!multiple)
    {
      const char* kept = static_cast<const char*>(kelTableGet(e->attributes, "LISTSEL_KELWIN"));
      if (kept && std::atoi(kept) >= n)
        kelSetOwnAttribute(e, "LISTSEL_KELWIN", nullptr);
    }
    for (int i = count; i >= n; --i)
      items.remove(i - 1);
    if (multiple)
    {
      const std::string marks = ownText(e, "LISTSEL_KELWIN").substr(0, static_cast<size_t>(n - 1));
      kelStoreOwnAttribute(e, "LISTSEL_KELWIN", marks.c_str());
    }
    else if (combo)
      selectionFix(e, items);
  }
}

void kelgtkRemoveListItem(KelElement* e, int n)
{
  if (!e || e->className != KEL_CLASS_LIST || !e->nativeHandle || n < 1)
    return;
  Items items(e);
  if (!items.ok())
    return;
  const int count = items.count();
  if (n > count)
    return;
  KelgtkQuiet quiet;
  const bool combo = comboLike(e);
  if (multipleList(e))
  {
    std::string marks = ownText(e, "LISTSEL_KELWIN");
    if (static_cast<size_t>(n - 1) < marks.size())
      marks.erase(static_cast<size_t>(n - 1), 1);
    kelStoreOwnAttribute(e, "LISTSEL_KELWIN", marks.c_str());
  }
  // The chosen item of a single list, before (from 1; 0 for none).
  int chosen = 0;
  if (!combo && !multipleList(e))
  {
    GtkTreeModel* model = nullptr;
    GtkTreeIter it;
    if (gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(items.view)), &model, &it))
    {
      GtkTreePath* p = gtk_tree_model_get_path(model, &it);
      chosen = gtk_tree_path_get_indices(p)[0] + 1;
      gtk_tree_path_free(p);
    }
  }
  items.remove(n - 1);
  if (combo)
    selectionFix(e, items);
  else if (!multipleList(e))
  {
    // The view may move the choice to the row that took the removed one's place (its cursor's
    // row): the choice is put back on its item, or on none when that item went.
    const int after = chosen == n ? 0 : chosen > n ? chosen - 1 : chosen;
    items.select(after - 1);
    if (after > 0)
      kelStoreOwnAttribute(e, "LISTSEL_KELWIN", std::to_string(after).c_str());
    else
      kelSetOwnAttribute(e, "LISTSEL_KELWIN", nullptr);
  }
  // The element's record of each item (its text under its number) moves up with the item.
  for (int k = n; k < count; ++k)
  {
    const char* next = static_cast<const char*>(kelTableGet(e->attributes, std::to_string(k + 1).c_str()));
    if (next)
      kelStoreOwnAttribute(e, std::to_string(k).c_str(), next);
    else
      kelSetOwnAttribute(e, std::to_string(k).c_str(), nullptr);
  }
  kelSetOwnAttribute(e, std::to_string(count).c_str(), nullptr);
}

void kelgtkSetListValue(KelElement* e, const char* value)
{
  if (!e || !value || !e->nativeHandle)
    return;
  Items items(e);
  if (!items.ok())
    return;
  KelgtkQuiet quiet;
  const std::string v(value);
  if (multipleList(e))
  {
    const int n = items.count();
    std::string marks;
    for (int i = 0; i < n; ++i)
    {
      const bool on = static_cast<size_t>(i) < v.size() && v[static_cast<size_t>(i)] == '+';
      items.select(i, on);
      marks += on ? '+' : '-';
    }
    kelStoreOwnAttribute(e, "LISTSEL_KELWIN", marks.c_str());
    return;
  }
  GtkWidget* edit = kelgtkEditBox(e);
  if (edit)
  {
    gchar* valid = g_utf8_make_valid(v.c_str(), -1);
    gtk_entry_set_text(GTK_ENTRY(edit), valid);
    g_free(valid);
    return;
  }
  items.select(std::atoi(v.c_str()) - 1);
  kelStoreOwnAttribute(e, "LISTSEL_KELWIN", v.c_str());
}

void kelgtkListSelectionChanged(KelElement* e, int doubleClick)
{
  GtkWidget* window = kelgtkWidget(e);
  Items items(e);
  if (!window || !items.ok())
    return;
  KelCallback fn = kelgtkCallback(e, "ACTION");
  const char* kept = static_cast<const char*>(kelTableGet(e->attributes, "LISTSEL_KELWIN"));
  const bool hadOld = kept != nullptr;
  const std::string old = kept ? kept : "";
  std::string now;
  if (kelgtkEditBox(e))
    now = std::to_string(items.selected() + 1);
  else
  {
    const char* v = KelGetAttribute(e, "VALUE");
    now = v ? v : "";
  }
  // GTK also reports changes that leave the selection as it was; only a double click reports
  // the same item again.
  if (!doubleClick && hadOld && now == old)
    return;
  kelStoreOwnAttribute(e, "LISTSEL_KELWIN", now.c_str());
  if (!fn)
    return;
  if (multipleList(e))
  {
    for (size_t i = 0; i < now.size(); ++i)
    {
      const char was = hadOld && i < old.size() ? old[i] : '-';
      if (now[i] == '+' && was != '+')
        notify(e, window, fn, static_cast<int>(i) + 1, 1);
      else if (now[i] == '-' && was == '+')
        notify(e, window, fn, static_cast<int>(i) + 1, 0);
      if (kelgtkElementFromWindow(window) != e)
        return;
    }
    return;
  }
  if (hadOld)
  {
    notify(e, window, fn, std::atoi(old.c_str()), 0);
    if (kelgtkElementFromWindow(window) != e)
      return;
  }
  notify(e, window, fn, std::atoi(now.c_str()), 1);
}
