// Signal handlers that turn GTK events into the toolkit's callbacks: dialogs (close box,
// focus, minimising, destruction, dropped files), buttons, toggles and radios, lists, menu
// entries, and the focus of every control. Canvases are in kelgtkCanvas.cpp, the keyboard in
// kelgtkHook.cpp, text fields in kelgtkText.cpp.
//
// Every callback is looked up by name at each event, so attributes and registrations may
// change at any time, also from inside callbacks. A result of -3 has the close effect.
#include "kelgtkint.h"

#include <gdk/gdkx.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

int quietDepth = 0;

char buttonStatus[8]; // the status text of button callbacks, valid during the call

typedef int (*ButtonCallbackEvents)(KelElement*, int, int, int, int, char*);
typedef int (*StateCallback)(KelElement*, int);
typedef int (*DropCallback)(KelElement*, char*, int, int, int);
typedef int (*ListCallbackEvents)(KelElement*, char*, int, int);

bool isExactlyEvents(const char* v, const char* word)
{
  return v && std::strcmp(v, word) == 0;
}

// Closes with the widget: the innermost loop ends and the widget's dialog is hidden.
void closeWithEvents(GtkWidget* w)
{
  kelgtkCloseLoop(w);
}

// Whether an element still owns the widget: a callback may have destroyed it.
bool aliveEvents(GtkWidget* w, KelElement* e)
{
  return w && kelgtkElementFromWindow(w) == e;
}

// Dialogs.

gboolean dialogFocusIn(GtkWidget* window, GdkEventFocus*, gpointer)
{
  return kelgtkGuard<gboolean>(FALSE, [&]() -> gboolean {
    KelElement* dialog = kelgtkElementFromWindow(window);
    if (!dialog)
      return FALSE;
    KelElement* last = kelgtkElementBelow(dialog, kelTableGet(dialog->attributes, "LASTFOCUS_KELWIN"));
    kelgtkCallGetFocus(dialog);
    if (last && aliveEvents(kelgtkWidget(last), last))
    {
      GtkWidget* f = kelgtkWidget(last);
      if (gtk_window_get_focus(GTK_WINDOW(window)) != f)
        KelSetFocus(last);
    }
    return FALSE;
  });
}

gboolean dialogFocusOut(GtkWidget* window, GdkEventFocus*, gpointer)
{
  return kelgtkGuard<gboolean>(FALSE, [&]() -> gboolean {
    KelElement* dialog = kelgtkElementFromWindow(window);
    // The dialog itself lost the focus only when none of its controls had it.
    if (dialog && !gtk_window_get_focus(GTK_WINDOW(window)))
      kelgtkCallKillFocus(dialog);
    return FALSE;
  });
}

// Whether the window manager keeps the window minimised, asked of the X server itself: a window
// manager that minimises a window with the one it belongs to marks the owner first, but the
// dialog's change may reach us before we have read the owner's.
bool iconicOnServer(GdkWindow* g)
{
  if (!GDK_IS_X11_WINDOW(g))
    return false;
  GdkDisplay* display = gdk_window_get_display(g);
  const Atom wmState = gdk_x11_get_xatom_by_name_for_display(display, "WM_STATE");
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  gdk_x11_display_error_trap_push(display);
  const int status = XGetWindowProperty(gdk_x11_display_get_xdisplay(display), gdk_x11_window_get_xid(g), wmState, 0,
                                        1, False, wmState, &type, &format, &count, &after, &data);
  gdk_x11_display_error_trap_pop_ignored(display);
  const bool iconic = status == Success && type == wmState && format == 32 && count >= 1 && data &&
                      reinterpret_cast<long*>(data)[0] == IconicState;
  if (data)
    XFree(data);
  return iconic;
}

// Whether a window the dialog belongs to (its owner, or that one's owner, and so on) is
// minimised: the window manager took the dialog down with it.
bool ownerMinimised(GtkWidget* window)
{
  GtkWindow* w = GTK_IS_WINDOW(window) ? gtk_window_get_transient_for(GTK_WINDOW(window)) : nullptr;
  for (int hops = 0; w && hops < 32; ++hops, w = gtk_window_get_transient_for(w))
  {
    GdkWindow* g = gtk_widget_get_window(GTK_WIDGET(w));
    if (g && ((gdk_window_get_state(g) & GDK_WINDOW_STATE_ICONIFIED) || iconicOnServer(g)))
      return true;
  }
  return false;
}

// Minimised and restored: "SHOW_CB" with 2 and 1. A dialog that asked for no minimise box is
// not left minimised on its own by a window manager that offers one anyway: it comes back at
// once (under a window manager that minimises a window with the one it belongs to, such as
// openbox, its owner comes back with it), so that no window of the program is lost behind
// another. Minimised with the window it belongs to, it stays down with that window and comes
// back with it. A modal popup always comes back at once (and the windows it belongs to with
// it): it is the only window that answers while it runs.
gboolean dialogWindowState(GtkWidget* window, GdkEventWindowState* ev, gpointer)
{
  return kelgtkGuard<gboolean>(FALSE, [&]() -> gboolean {
    KelElement* dialog = kelgtkElementFromWindow(window);
    if (!dialog || !(ev->changed_mask & GDK_WINDOW_STATE_ICONIFIED))
      return FALSE;
    const bool minimised = (ev->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    if (minimised && (kelgtkModalRunning(dialog) ||
                      (kelgtkParseBoolean(KelGetAttribute(dialog, "MINBOX")) == 0 && !ownerMinimised(window))))
    {
      gtk_window_deiconify(GTK_WINDOW(window));
      return FALSE;
    }
    if (!minimised && !kelTableGet(dialog->attributes, "KELWIN_MINIMIZE_STATE"))
      return FALSE;
    if (minimised)
      kelSetOwnAttribute(dialog, "KELWIN_MINIMIZE_STATE", "YES");
    else
      kelSetOwnAttribute(dialog, "KELWIN_MINIMIZE_STATE", nullptr);
    KelCallback fn = kelgtkCallback(dialog, "SHOW_CB");
    if (fn && KelCallbackAs<StateCallback>(fn)(dialog, minimised ? 2 : 1) == KEL_RESULT_CLOSE)
      closeWithEvents(window);
    return FALSE;
  });
}

void dialogDestroy(GtkWidget*, gpointer data)
{
  kelgtkGuardVoid([&] {
    KelElement* dialog = static_cast<KelElement*>(data);
    // The element may be gone already: it is trusted only while it still names this window.
    if (dialog && dialog->className == KEL_CLASS_DIALOG && !kelGetInheritedAttribute(dialog, "NOT_WM_DESTROY"))
      kelgtkDialogDestroyed(dialog);
  });
}

void dropReceived(GtkWidget* w, GdkDragContext*, gint x, gint y, GtkSelectionData* data, guint, guint, gpointer)
{
  kelgtkGuardVoid([&] {
    KelElement* e = kelgtkElementFromWindow(w);
    if (!e || !data)
      return;
    gchar** uris = gtk_selection_data_get_uris(data);
    if (!uris)
      return;
    std::vector<std::string> names;
    for (gchar** u = uris; *u; ++u)
    {
      gchar* name = g_filename_from_uri(*u, nullptr, nullptr);
      if (!name)
        break; // a name that cannot be held ends the reporting
      names.emplace_back(name);
      g_free(name);
    }
    g_strfreev(uris);
    std::vector<const char*> list;
    for (const std::string& n : names)
      list.push_back(n.c_str());
    int cx = x, cy = y;
    if (e->className == KEL_CLASS_DIALOG)
    {
      // Client coordinates: below the menu bar.
      GtkWidget* client = kelgtkClientArea(e);
      if (client)
        gtk_widget_translate_coordinates(w, client, x, y, &cx, &cy);
    }
    kelgtkDropFiles(e, list.data(), static_cast<int>(list.size()), cx, cy);
  });
}

// Buttons: "ACTION" on a click, "BUTTON_CB" on the mouse buttons before the native click.

void buttonClicked(GtkButton* b, gpointer)
{
  kelgtkGuardVoid([&] {
    KelElement* e = kelgtkElementFromWindow(b);
    if (!e || kelgtkQuiet())
      return;
    kelgtkDefaultAction(GTK_WIDGET(b), e);
  });
}

gboolean buttonMouse(GtkWidget* w, GdkEventButton* ev, gpointer)
{
  return kelgtkGuard<gboolean>(FALSE, [&]() -> gboolean {
    KelElement* e = kelgtkElementFromWindow(w);
    if (!e || ev->button < 1 || ev->button > 3)
      return FALSE;
    kelgtkSetLastWindow(gtk_widget_get_toplevel(w));
    KelCallback fn = kelgtkCallback(e, "BUTTON_CB");
    if (!fn || ev->type == GDK_3BUTTON_PRESS)
      return FALSE;
    const bool release = ev->type == GDK_BUTTON_RELEASE;
    if (!release && !gtk_widget_has_focus(w) && gtk_widget_get_can_focus(w))
      gtk_widget_grab_focus(w);
    int x, y;
    kelgtkEventPoint(w, ev->window, ev->x, ev->y, &x, &y);
    if (!release && kelgtkPressBeforeDoubleClick(ev))
      return FALSE;
    kelgtkStatusText(buttonStatus, ev->state, static_cast<int>(ev->button), ev->type == GDK_2BUTTON_PRESS ? 1 : 0);
    if (KelCallbackAs<ButtonCallbackEvents>(fn)(e, '0' + static_cast<int>(ev->button), release ? 0 : 1, x, y,
                                          buttonStatus) == KEL_RESULT_CLOSE)
      closeWithEvents(w);
    return FALSE; // the native click follows
  });
}

// Toggles: "ACTION" (toggle, state); in a radio the toggle that was on hears first that it
// went off.

void refreshImage(KelElement* t)
{
  kelgtkReapplyAttribute(t, "IMAGE");
}

void toggleClicked(GtkButton* b, gpointer)
{
  kelgtkGuardVoid([&] {
    KelElement* e = kelgtkElementFromWindow(b);
    if (!e || kelgtkQuiet())
      return;
    GtkWidget* w = GTK_WIDGET(b);
    const int on = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(b)) ? 1 : 0;
    KelElement* radio = kelFindRadio(e);
    if (!radio)
    {
      refreshImage(e);
      KelCallback fn = kelgtkCallback(e, "ACTION");
      if (fn && KelCallbackAs<StateCallback>(fn)(e, on) == KEL_RESULT_CLOSE)
        closeWithEvents(w);
      return;
    }
    if (!on)
    {
      refreshImage(e);
      return;
    }
    KelElement* last = kelgtkElementBelow(radio, kelGetInheritedAttribute(radio, "WIN_LASTTOGGLE"));
    if (last && last != e && last->className == KEL_CLASS_TOGGLE && kelgtkWidget(last))
    {
      GtkWidget* lw = kelgtkWidget(last);
      kelgtkSetToggleState(last, 0);
      refreshImage(last);
      KelCallback fn = kelgtkCallback(last, "ACTION");
      if (fn && KelCallbackAs<StateCallback>(fn)(last, 0) == KEL_RESULT_CLOSE)
        closeWithEvents(lw);
      if (!aliveEvents(w, e))
        return;
    }
    kelSetOwnAttribute(radio, "WIN_LASTTOGGLE", reinterpret_cast<const char*>(e));
    refreshImage(e);
    KelCallback fn = kelgtkCallback(e, "ACTION");
    if (fn && KelCallbackAs<StateCallback>(fn)(e, 1) == KEL_RESULT_CLOSE)
      closeWithEvents(w);
  });
}

// An image toggle whose "ACTIVE" is "NO" keeps its look but takes no clicks or keys.
gboolean inactiveImageToggle(GtkWidget* w, GdkEvent*, gpointer)
{
  return kelgtkGuard<gboolean>(FALSE, [&]() -> gboolean {
    KelElement* e = kelgtkElementFromWindow(w);
    return e && kelGetInheritedAttribute(e, "IMAGE") && isExactlyEvents(kelGetInheritedAttribute(e, "ACTIVE"), "NO")
             ? TRUE
             : FALSE;
  });
}

// Lists.

void treeSelectionChanged(GtkTreeSelection*, gpointer data)
{
  kelgtkGuardVoid([&] {
    KelElement* e = kelgtkElementFromWindow(data);
    if (e && !kelgtkQuiet())
      kelgtkListSelectionChanged(e, 0);
  });
}

void rowActivated(GtkTreeView* view, GtkTreePath*, GtkTreeViewColumn*, gpointer)
{
  kelgtkGuardVoid([&] {
    KelElement* e = kelgtkElementOf(GTK_WIDGET(view));
    if (e && !kelgtkQuiet())
      kelgtkListSelectionChanged(e, 1);
  });
}

// A tree view that takes the focus selects its first row when none is selected; a list that
// takes the focus keeps its selection as it is. The focus stays on the row.
bool anySelected(GtkTreeView* view)
{
  return gtk_tree_selection_count_selected_rows(gtk_tree_view_get_selection(view)) > 0;
}

void viewFocusBegins(GtkWidget* view, gpointer)
{
  g_object_set_data(G_OBJECT(view), "kel-had-selection", GINT_TO_POINTER(anySelected(GTK_TREE_VIEW(view)) ? 1 : 2));
  kelgtkQuietBegin();
}

void viewFocusEnds(GtkWidget* view, gpointer)
{
  kelgtkQuietEnd();
  const int had = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(view), "kel-had-selection"));
  g_object_set_data(G_OBJECT(view), "kel-had-selection", nullptr);
  if (had == 2 && anySelected(GTK_TREE_VIEW(view)))
  {
    KelgtkQuiet quiet;
    gtk_tree_selection_unselect_all(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)));
  }
}

void comboChanged(GtkComboBox* combo, gpointer)
{
  kelgtkGuardVoid([&] {
    KelElement* e = kelgtkElementOf(GTK_WIDGET(combo));
    if (!e || kelgtkQuiet() || gtk_combo_box_get_active(combo) < 0)
      return;
    // Choosing an item puts its text into the edit box: the program's edit, not the user's.
    GtkWidget* edit = kelgtkEditBox(e);
    if (edit)
      kelgtkTextCancelPending(edit);
    kelgtkListSelectionChanged(e, 0);
  });
}

// Menus.

void itemActivated(GtkMenuItem* item, gpointer)
{
  kelgtkGuardVoid([&] {
    KelElement* e = kelgtkElementFromWindow(item);
    if (!e || kelgtkQuiet())
      return;
    // A menu entry does not check itself: its "VALUE" is the program's to set.
    int checked = 0;
    if (GTK_IS_CHECK_MENU_ITEM(item))
    {
      KelgtkQuiet quiet;
      GtkCheckMenuItem* c = GTK_CHECK_MENU_ITEM(item);
      gtk_check_menu_item_set_active(c, !gtk_check_menu_item_get_active(c));
      checked = gtk_check_menu_item_get_active(c) ? 1 : 0;
    }
    KelCallback fn = kelgtkCallback(e, "ACTION");
    if (!fn)
      return;
    KelElement* dialog = KelGetDialog(e);
    GtkWidget* receiver = dialog ? kelgtkWidget(dialog) : kelgtkLastWindow();
    if (KelCallbackAs<StateCallback>(fn)(e, checked) == KEL_RESULT_CLOSE)
      closeWithEvents(receiver);
  });
}

void itemSelected(GtkMenuItem* item, gpointer)
{
  kelgtkGuardVoid([&] {
    KelElement* e = kelgtkElementFromWindow(item);
    if (!e || e->className != KEL_CLASS_ITEM)
      return;
    KelCallback fn = kelgtkCallback(e, "HIGHLIGHT_CB");
    KelElement* dialog = KelGetDialog(e);
    GtkWidget* receiver = dialog ? kelgtkWidget(dialog) : kelgtkLastWindow();
    if (fn && fn(e) == KEL_RESULT_CLOSE)
      closeWithEvents(receiver);
  });
}

// The menu bar of a dialog: the control that had the focus hears that it lost it while a menu
// of the bar is open.
KelElement* barDialog(KelElement* menu)
{
  KelElement* root = menu;
  while (root && root->parent && root->parent->className != KEL_CLASS_DIALOG)
    root = root->parent;
  return root ? reinterpret_cast<KelElement*>(kelGetInheritedAttribute(root, "KELWIN_DIALOG")) : nullptr;
}

void menuLoop(KelElement* dialog, bool entering)
{
  if (!dialog || !dialog->attributes)
    return;
  KelElement* last = kelgtkElementBelow(dialog, kelTableGet(dialog->attributes, "LASTFOCUS_KELWIN"));
  if (!last || !aliveEvents(kelgtkWidget(last), last))
    return;
  if (entering)
    kelgtkCallKillFocus(last);
  else
    kelgtkCallGetFocus(last);
}

void submenuShown(GtkWidget* w, gpointer)
{
  kelgtkGuardVoid([&] {
    KelElement* menu = kelgtkElementFromWindow(w);
    KelElement* sub = menu ? menu->parent : nullptr;
    KelElement* dialog = menu ? barDialog(menu) : nullptr;
    if (!sub || !dialog)
      return;
    GtkWidget* bar = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(kelgtkWidget(dialog)), "kel-menubar"));
    if (bar && !g_object_get_data(G_OBJECT(bar), "kel-menu-loop"))
    {
      g_object_set_data(G_OBJECT(bar), "kel-menu-loop", GINT_TO_POINTER(1));
      menuLoop(dialog, true);
    }
    if (sub->className != KEL_CLASS_SUBMENU)
      return;
    KelCallback fn = kelgtkCallback(sub, "OPEN_CB");
    if (fn)
      fn(sub);
  });
}

// The pointer (or a key) on a popup menu's submenu entry: its "OPEN_CB" runs before GTK places
// and shows the submenu, which it may fill then (a popup with an entry per object is built only
// once that submenu is asked for). An emission hook runs before the entry's own handler, which
// shows the submenu at once when the desktop asks for no delay. A bar's submenus hear it as they
// are mapped.
gboolean submenuAsked(GSignalInvocationHint*, guint, const GValue* values, gpointer)
{
  kelgtkGuardVoid([&] {
    GObject* o = G_OBJECT(g_value_get_object(&values[0]));
    if (!GTK_IS_MENU_ITEM(o))
      return;
    KelElement* sub = kelgtkElementFromWindow(o);
    if (!sub || sub->className != KEL_CLASS_SUBMENU || barDialog(sub))
      return;
    // Shown already: the pointer came back to its entry.
    GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(o));
    if (!menu || gtk_widget_get_mapped(menu))
      return;
    KelCallback fn = kelgtkCallback(sub, "OPEN_CB");
    if (fn)
      fn(sub);
  });
  return TRUE; // stays for every later entry
}

void hookSubmenuEntries()
{
  static bool hooked = false;
  if (hooked)
    return;
  hooked = true;
  g_signal_add_emission_hook(g_signal_lookup("select", GTK_TYPE_MENU_ITEM), 0, submenuAsked, nullptr, nullptr);
}

void submenuHidden(GtkWidget* w, gpointer)
{
  kelgtkGuardVoid([&] {
    KelElement* menu = kelgtkElementFromWindow(w);
    KelElement* sub = menu ? menu->parent : nullptr;
    if (!sub || sub->className != KEL_CLASS_SUBMENU || !barDialog(menu))
      return;
    KelCallback fn = kelgtkCallback(sub, "MENUCLOSE_CB");
    if (fn)
      fn(sub);
  });
}

void barDeactivated(GtkMenuShell* bar, gpointer)
{
  kelgtkGuardVoid([&] {
    if (!g_object_get_data(G_OBJECT(bar), "kel-menu-loop"))
      return;
    g_object_set_data(G_OBJECT(bar), "kel-menu-loop", nullptr);
    KelElement* menu = kelgtkElementFromWindow(bar);
    menuLoop(menu ? reinterpret_cast<KelElement*>(kelGetInheritedAttribute(menu, "KELWIN_DIALOG")) : nullptr,
             false);
  });
}

// Focus of controls.

gboolean controlFocusIn(GtkWidget* w, GdkEventFocus*, gpointer)
{
  return kelgtkGuard<gboolean>(FALSE, [&]() -> gboolean {
    KelElement* e = kelgtkElementOf(w);
    if (e && e->className != KEL_CLASS_DIALOG)
      kelgtkCallGetFocus(e);
    return FALSE;
  });
}

gboolean controlFocusOut(GtkWidget* w, GdkEventFocus*, gpointer)
{
  return kelgtkGuard<gboolean>(FALSE, [&]() -> gboolean {
    KelElement* e = kelgtkElementOf(w);
    if (!e || e->className == KEL_CLASS_DIALOG)
      return FALSE;
    if (e->className == KEL_CLASS_TEXT)
      kelgtkTextFocusOut(e);
    else
      kelgtkCallKillFocus(e);
    return FALSE;
  });
}

void connectFocus(GtkWidget* w, gpointer)
{
  g_signal_connect(w, "focus-in-event", G_CALLBACK(controlFocusIn), nullptr);
  g_signal_connect(w, "focus-out-event", G_CALLBACK(controlFocusOut), nullptr);
  // The parts a control is made of (a combo box's button, an edit box) take the focus too.
  if (GTK_IS_CONTAINER(w))
    gtk_container_forall(GTK_CONTAINER(w), connectFocus, nullptr);
}

} // namespace

KelElement* kelgtkElementBelow(KelElement* root, const void* recorded)
{
  if (!root || !recorded)
    return nullptr;
  if (root == recorded)
    return root;
  for (KelElement* c = root->firstChild; c; c = c->nextSibling)
  {
    KelElement* found = kelgtkElementBelow(c, recorded);
    if (found)
      return found;
  }
  return nullptr;
}

void kelgtkQuietBegin(void)
{
  ++quietDepth;
}

void kelgtkQuietEnd(void)
{
  if (quietDepth > 0)
    --quietDepth;
}

int kelgtkQuiet(void)
{
  return quietDepth > 0 ? 1 : 0;
}

void kelgtkReportException(void)
{
  std::fputs("Kel: a callback ended with an exception; the event was dropped\n", stderr);
}

KelElement* kelgtkElementOf(GtkWidget* w)
{
  for (; w; w = gtk_widget_get_parent(w))
  {
    KelElement* e = kelgtkElementFromWindow(w);
    if (e)
      return e;
  }
  return nullptr;
}

KelCallback kelgtkCallback(KelElement* e, const char* attribute)
{
  const char* name = KelGetAttribute(e, attribute);
  return name ? KelGetFunction(name) : nullptr;
}

void kelgtkCallGetFocus(KelElement* e)
{
  if (!e)
    return;
  KelCallback fn = kelgtkCallback(e, "GETFOCUS_CB");
  if (fn)
    fn(e);
  if (e->className != KEL_CLASS_DIALOG)
  {
    KelElement* dialog = KelGetDialog(e);
    if (dialog)
      kelSetOwnAttribute(dialog, "LASTFOCUS_KELWIN", reinterpret_cast<const char*>(e));
  }
}

void kelgtkCallKillFocus(KelElement* e)
{
  KelCallback fn = e ? kelgtkCallback(e, "KILLFOCUS_CB") : nullptr;
  if (fn)
    KelCallbackAs<StateCallback>(fn)(e, 0);
}

int kelgtkDefaultAction(GtkWidget* window, KelElement* e)
{
  KelCallback fn = kelgtkCallback(e, "ACTION");
  if (!fn)
    return KEL_RESULT_DEFAULT;
  const int r = fn(e);
  if (r == KEL_RESULT_CLOSE)
    closeWithEvents(window);
  return r;
}

void kelgtkEventPoint(GtkWidget* w, GdkWindow* eventWindow, double ex, double ey, int* x, int* y)
{
  double dx = ex, dy = ey;
  GdkWindow* target = gtk_widget_get_window(w);
  GdkWindow* cur = eventWindow;
  while (cur && target && cur != target)
  {
    gdk_window_coords_to_parent(cur, dx, dy, &dx, &dy);
    cur = gdk_window_get_parent(cur);
  }
  if (cur && !gtk_widget_get_has_window(w))
  {
    GtkAllocation a;
    gtk_widget_get_allocation(w, &a);
    dx -= a.x;
    dy -= a.y;
  }
  *x = static_cast<int>(std::floor(dx));
  *y = static_cast<int>(std::floor(dy));
}

int kelgtkDropFiles(KelElement* e, const char* const* names, int count, int x, int y)
{
  KelCallback fn = e ? kelgtkCallback(e, "DROPFILES_CB") : nullptr;
  if (!fn)
    return 0;
  int reported = 0;
  for (int i = 0; i < count; ++i)
  {
    // The toolkit keeps no name after the call: each goes in a copy of its own.
    std::string name(names[i] ? names[i] : "");
    ++reported;
    if (KelCallbackAs<DropCallback>(fn)(e, &name[0], count - i - 1, x, y) != KEL_RESULT_DEFAULT)
      break;
  }
  return reported;
}

void kelgtkAcceptDrops(KelElement* e, GtkWidget* w)
{
  if (!e || !w || !KelGetAttribute(e, "DROPFILES_CB"))
    return;
  static const GtkTargetEntry uriList = {const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_dest_set(w, GTK_DEST_DEFAULT_ALL, &uriList, 1, GDK_ACTION_COPY);
  g_signal_connect(w, "drag-data-received", G_CALLBACK(dropReceived), nullptr);
}

void kelgtkDialogClose(KelElement* dialog)
{
  GtkWidget* window = kelgtkWidget(dialog);
  if (!window)
    return;
  kelgtkSetLastWindow(window);
  KelCallback fn = kelgtkCallback(dialog, "CLOSE_CB");
  const int r = fn ? fn(dialog) : KEL_RESULT_DEFAULT;
  if (r == KEL_RESULT_IGNORE || !aliveEvents(window, dialog))
    return;
  if (r == KEL_RESULT_CLOSE)
    kelgtkCloseLoop(window);
  else if (kelgtkModalFlag())
  {
    // A window a modal popup blocks keeps its close box from ending that popup's loop: the
    // popup is answered only in its own window.
    if (kelgtkDialogEnabled(dialog))
      kelgtkCloseLoop(window);
  }
  else
    KelHide(dialog);
}

// The close box of a dialog (or the window manager's close). GTK never destroys the window
// itself: the toolkit owns it.
gboolean kelgtkDialogDeleteEvent(GtkWidget* window, GdkEvent*, gpointer)
{
  return kelgtkGuard<gboolean>(TRUE, [&]() -> gboolean {
    KelElement* dialog = kelgtkElementFromWindow(window);
    if (dialog)
      kelgtkDialogClose(dialog);
    return TRUE;
  });
}

void kelgtkDialogDestroyed(KelElement* dialog)
{
  // The elements give their widgets up, so that nothing refers to the window any more.
  const bool counted = kelTableGet(dialog->attributes, "KELWIN_COUNTED") != nullptr;
  kelSetOwnAttribute(dialog, "KELWIN_COUNTED", nullptr);
  kelSetOwnAttribute(dialog, "NOT_WM_DESTROY", "YES");
  kelgtkShownDialogRemove(dialog);
  kelgtkDestroyNative(dialog);
  kelSetOwnAttribute(dialog, "NOT_WM_DESTROY", nullptr);
  if (kelgtkModalFlag())
  {
    kelgtkCloseLoop(nullptr);
    return;
  }
  if (counted)
    kelgtkShownDecrement();
  if (kelgtkShownCount() == 0 && kelgtkLoopRunning())
    kelgtkCloseLoop(nullptr);
}

// A canvas's "MAP_CB" (canvas); its result changes nothing.
void kelgtkCanvasMapped(KelElement* canvas)
{
  KelCallback map = kelgtkCallback(canvas, "MAP_CB");
  if (map)
    map(canvas);
}

// A canvas's size reached its widget: "MAP_CB" while its tree is being mapped, then
// "RESIZE_CB" with the client size, once for each size.
void kelgtkCanvasResize(KelElement* canvas)
{
  GtkWidget* w = kelgtkWidget(canvas);
  if (!w)
    return;
  int width = 0, height = 0;
  const char* size = KelGetAttribute(canvas, "DRAWSIZE");
  if (!size || std::sscanf(size, "%dx%d", &width, &height) != 2)
  {
    width = canvas->currentWidth;
    height = canvas->currentHeight;
  }
  g_object_set_data(G_OBJECT(w), "kel-reported-size", GINT_TO_POINTER(((width & 0xFFFF) << 16) | (height & 0xFFFF)));
  g_object_set_data(G_OBJECT(w), "kel-size-reported", GINT_TO_POINTER(1));
  if (kelGetInheritedAttribute(canvas, "KELWIN_IS_MAPPING"))
  {
    kelgtkCanvasMapped(canvas);
    if (!aliveEvents(w, canvas))
      return;
  }
  KelCallback fn = kelgtkCallback(canvas, "RESIZE_CB");
  if (fn)
    KelCallbackAs<int (*)(KelElement*, int, int)>(fn)(canvas, width, height);
}

void kelgtkConnectEvents(KelElement* e)
{
  GtkWidget* w = kelgtkWidget(e);
  if (!w || kelgtkElementFromWindow(w) != e)
    return; // boxes, fills and radios share their dialog's window
  const char* c = e->className;
  if (c == KEL_CLASS_DIALOG)
  {
    g_signal_connect(w, "delete-event", G_CALLBACK(kelgtkDialogDeleteEvent), nullptr);
    g_signal_connect(w, "focus-in-event", G_CALLBACK(dialogFocusIn), nullptr);
    g_signal_connect(w, "focus-out-event", G_CALLBACK(dialogFocusOut), nullptr);
    g_signal_connect(w, "window-state-event", G_CALLBACK(dialogWindowState), nullptr);
    g_signal_connect(w, "destroy", G_CALLBACK(dialogDestroy), e);
    kelgtkConnectKeyHandler(w);
    kelgtkAcceptDrops(e, w);
  }
  else if (c == KEL_CLASS_CANVAS)
    kelgtkConnectCanvas(e);
  else if (c == KEL_CLASS_LABEL)
    kelgtkConnectPainter(e); // image labels
  else if (c == KEL_CLASS_BUTTON)
  {
    kelgtkConnectPainter(e);
    g_signal_connect(w, "clicked", G_CALLBACK(buttonClicked), nullptr);
    g_signal_connect(w, "button-press-event", G_CALLBACK(buttonMouse), nullptr);
    g_signal_connect(w, "button-release-event", G_CALLBACK(buttonMouse), nullptr);
    connectFocus(w, nullptr);
  }
  else if (c == KEL_CLASS_TOGGLE)
  {
    g_signal_connect(w, "clicked", G_CALLBACK(toggleClicked), nullptr);
    g_signal_connect(w, "button-press-event", G_CALLBACK(inactiveImageToggle), nullptr);
    g_signal_connect(w, "button-release-event", G_CALLBACK(inactiveImageToggle), nullptr);
    g_signal_connect(w, "key-press-event", G_CALLBACK(inactiveImageToggle), nullptr);
    connectFocus(w, nullptr);
  }
  else if (c == KEL_CLASS_TEXT || c == KEL_CLASS_MULTILINE)
  {
    kelgtkConnectText(e, w);
    connectFocus(w, nullptr);
  }
  else if (c == KEL_CLASS_LIST)
  {
    GtkWidget* view = kelgtkListView(e);
    GtkWidget* combo = kelgtkCombo(e);
    GtkWidget* edit = kelgtkEditBox(e);
    if (view)
    {
      g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), "changed", G_CALLBACK(treeSelectionChanged),
                       view);
      g_signal_connect(view, "row-activated", G_CALLBACK(rowActivated), nullptr);
      g_signal_connect(view, "grab-focus", G_CALLBACK(viewFocusBegins), nullptr);
      g_signal_connect_after(view, "grab-focus", G_CALLBACK(viewFocusEnds), nullptr);
    }
    if (combo)
      g_signal_connect(combo, "changed", G_CALLBACK(comboChanged), nullptr);
    if (edit)
      kelgtkConnectText(e, edit);
    connectFocus(kelgtkOuter(e), nullptr);
  }
  else if (c == KEL_CLASS_ITEM)
  {
    g_signal_connect(w, "activate", G_CALLBACK(itemActivated), nullptr);
    g_signal_connect(w, "select", G_CALLBACK(itemSelected), nullptr);
  }
  else if (c == KEL_CLASS_SUBMENU)
    hookSubmenuEntries();
  else if (c == KEL_CLASS_MENU)
  {
    if (GTK_IS_MENU_BAR(w))
      g_signal_connect(w, "deactivate", G_CALLBACK(barDeactivated), nullptr);
    else if (GTK_IS_MENU(w))
    {
      // A menu is mapped while it is popped up.
      g_signal_connect(w, "map", G_CALLBACK(submenuShown), nullptr);
      g_signal_connect(w, "unmap", G_CALLBACK(submenuHidden), nullptr);
    }
  }
}
