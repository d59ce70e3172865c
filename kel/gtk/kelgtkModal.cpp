// Modal popups and their stack, the table and count of shown dialogs, and popup menus.
//
// While a dialog runs as a modal popup, the other shown dialogs take no input: the first popup
// disables every dialog of the shown-dialog table, each further one the popup below it, and
// each popup's own dialog stays enabled. A dialog is disabled by making its window insensitive,
// which also greys its controls.
#include "kelgtkint.h"

namespace
{

int shownCount = 0;
KelElement* modalStack[KEL_MODAL_STACK_SIZE];
int modalTop = -1;
KelElement* shownTable[KEL_SHOWN_TABLE_SIZE];
GtkWidget* lastWindow = nullptr;
GtkWidget* rememberedActive = nullptr;

// Forgets a remembered window when GTK destroys it.
void forgetModal(GtkWidget** slot, GtkWidget* w)
{
  if (*slot)
    g_object_remove_weak_pointer(G_OBJECT(*slot), reinterpret_cast<gpointer*>(slot));
  *slot = w;
  if (w)
    g_object_add_weak_pointer(G_OBJECT(w), reinterpret_cast<gpointer*>(slot));
}

void present(GtkWidget* w)
{
  if (!w)
    return;
  GtkWidget* top = gtk_widget_get_toplevel(w);
  if (GTK_IS_WINDOW(top) && gtk_widget_get_visible(top))
    gtk_window_present(GTK_WINDOW(top));
}

// A popup menu's run ends when the menu is deactivated: an entry chosen (its action has run by
// then) or the menu dismissed; or when it is destroyed under the run.
void menuEnded(GtkWidget*, gpointer ended)
{
  *static_cast<bool*>(ended) = true;
}

int menuDone(void* ended)
{
  return *static_cast<bool*>(ended) ? 1 : 0;
}

// A modal popup's run ends only by the close effect (its own buttons, or the idle function).
int popupNeverDone(void*)
{
  return 0;
}

void tellShowing(KelElement* e)
{
  kelSetOwnAttribute(e, "KELWIN_SHOWING", "YES");
  kelgtkSetAttribute(e, "VISIBLE", "YES");
  kelSetOwnAttribute(e, "KELWIN_SHOWING", nullptr);
}

} // namespace

void kelgtkSetLastWindow(GtkWidget* window)
{
  forgetModal(&lastWindow, window);
}

GtkWidget* kelgtkLastWindow(void)
{
  return lastWindow;
}

void kelgtkEnableDialog(KelElement* dialog, int enable)
{
  GtkWidget* w = kelgtkWidget(dialog);
  if (w)
    gtk_widget_set_sensitive(w, enable ? TRUE : FALSE);
}

int kelgtkDialogEnabled(KelElement* dialog)
{
  GtkWidget* w = kelgtkWidget(dialog);
  return w ? (gtk_widget_get_sensitive(w) ? 1 : 0) : 1;
}

int kelgtkShownCount(void)
{
  return shownCount;
}

int kelgtkShownIncrement(void)
{
  return ++shownCount;
}

int kelgtkShownDecrement(void)
{
  if (shownCount > 0)
    --shownCount;
  return shownCount;
}

void kelgtkShownDialogAdd(KelElement* dialog)
{
  if (!dialog || kelgtkShownDialogContains(dialog))
    return;
  for (KelElement*& slot : shownTable)
  {
    if (!slot)
    {
      slot = dialog;
      return;
    }
  }
}

void kelgtkShownDialogRemove(KelElement* dialog)
{
  for (KelElement*& slot : shownTable)
  {
    if (slot == dialog)
    {
      slot = nullptr;
      kelgtkEnableDialog(dialog, 0);
    }
  }
}

void kelgtkShownDialogClear(void)
{
  for (KelElement*& slot : shownTable)
    slot = nullptr;
}

int kelgtkShownDialogContains(KelElement* dialog)
{
  for (KelElement* slot : shownTable)
  {
    if (slot && slot == dialog)
      return 1;
  }
  return 0;
}

void kelgtkDisableShownDialogs(void)
{
  forgetModal(&rememberedActive, lastWindow);
  for (KelElement* slot : shownTable)
  {
    if (slot)
      kelgtkEnableDialog(slot, 0);
  }
}

void kelgtkEnableShownDialogs(void)
{
  for (KelElement* slot : shownTable)
  {
    if (slot)
      kelgtkEnableDialog(slot, 1);
  }
}

int kelgtkModalFlag(void)
{
  return modalTop >= 0 ? 1 : 0;
}

int kelgtkModalRunning(KelElement* dialog)
{
  for (int i = 0; dialog && i <= modalTop; ++i)
    if (modalStack[i] == dialog)
      return 1;
  return 0;
}

int kelgtkModalDepth(void)
{
  return modalTop + 1;
}

KelElement* kelgtkModalTop(void)
{
  return modalTop >= 0 ? modalStack[modalTop] : nullptr;
}

KelElement* kelgtkModalAt(int index)
{
  return index >= 0 && index <= modalTop ? modalStack[index] : nullptr;
}

void kelgtkModalDisablePrevious(void)
{
  if (modalTop >= 1)
    kelgtkEnableDialog(modalStack[modalTop - 1], 0);
}

void kelgtkModalEnableTop(void)
{
  if (modalTop >= 0)
    kelgtkEnableDialog(modalStack[modalTop], 1);
}

int kelgtkModalPush(KelElement* dialog)
{
  if (modalTop + 1 >= KEL_MODAL_STACK_SIZE)
    return 1;
  ++modalTop;
  modalStack[modalTop] = dialog;
  if (modalTop == 0)
    kelgtkDisableShownDialogs();
  else
    kelgtkModalDisablePrevious();
  kelgtkModalEnableTop();
  return 0;
}

void kelgtkModalPop(void)
{
  if (modalTop < 0)
    return;
  modalStack[modalTop] = nullptr;
  --modalTop;
  if (modalTop >= 0)
    kelgtkModalEnableTop();
  else
    kelgtkEnableShownDialogs();
}

void kelgtkModalActivate(void)
{
  // A window manager gives the keyboard back itself, to the window a closed dialog belonged
  // to; a request of ours would reach it late, after a window the flow opens next (a chooser)
  // has taken the keyboard, and take it away again.
  const bool managed = kelgtkWindowManagerRuns() != 0;
  if (modalTop >= 0)
  {
    if (!managed)
      present(kelgtkWidget(modalStack[modalTop]));
    return;
  }
  if (!managed)
    present(rememberedActive);
  forgetModal(&rememberedActive, nullptr);
}

void kelgtkModalReset(void)
{
  shownCount = 0;
  modalTop = -1;
  for (KelElement*& slot : modalStack)
    slot = nullptr;
  kelgtkShownDialogClear();
  forgetModal(&lastWindow, nullptr);
  forgetModal(&rememberedActive, nullptr);
}

int kelgtkPopupModal(KelElement* e, int x, int y)
{
  // A popup whose push is refused (the stack is full) is not run: its loop could only be
  // ended by a close effect that pops another popup's entry.
  if (kelgtkModalPush(e) != 0)
    return 1;
  // A modal popup belongs to the window the user acted in for as long as it runs: a window
  // manager keeps it in front of that window, and it is placed on it.
  KelMap(e);
  GtkWidget* own = kelgtkWidget(e);
  GtkWindow* window = own && GTK_IS_WINDOW(own) ? GTK_WINDOW(own) : nullptr;
  GtkWindow* previous = window ? gtk_window_get_transient_for(window) : nullptr;
  if (previous)
    g_object_ref(previous);
  if (GtkWindow* parent = window ? kelgtkDialogParent(own, 1) : nullptr)
    gtk_window_set_transient_for(window, parent);
  // While it runs it is a dialog to the window manager, offers no minimise (minimised, it
  // would take the window it belongs to along and leave the others blocked with nothing to
  // answer), and stays above every window, those it blocks that are not its owner included
  // (the main view): a window raised over it would hide the only buttons that answer.
  const GdkWindowTypeHint previousHint = window ? gtk_window_get_type_hint(window) : GDK_WINDOW_TYPE_HINT_NORMAL;
  if (window)
  {
    if (!gtk_widget_get_mapped(GTK_WIDGET(window)))
      gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    kelgtkDecorateDialog(e);
    gtk_window_set_keep_above(window, TRUE);
  }
  auto restore = [&]() {
    if (window && kelgtkWidget(e) == GTK_WIDGET(window))
    {
      gtk_window_set_transient_for(window, previous);
      gtk_window_set_keep_above(window, kelGetBoolean(e, "TOPMOST") == 1);
      if (!gtk_widget_get_mapped(GTK_WIDGET(window)))
        gtk_window_set_type_hint(window, previousHint);
    }
    if (previous)
      g_object_unref(previous);
  };
  int wasVisible = 0;
  if (kelgtkShowDialog(e, x, y, &wasVisible, 1) != 0)
  {
    restore();
    kelgtkModalPop();
    return 1;
  }
  const int kept = kelgtkShownIncrement();
  kelSetOwnAttribute(e, "KELWIN_COUNTED", "YES");
  tellShowing(e);
  kelgtkRunUntil(popupNeverDone, nullptr, 1);
  // Closed by the close effect, which leaves the count alone: the popup lowers it.
  if (kelgtkShownCount() == kept)
    kelgtkShownDecrement();
  kelSetOwnAttribute(e, "KELWIN_COUNTED", nullptr);
  restore();
  if (window && kelgtkWidget(e) == GTK_WIDGET(window))
    kelgtkDecorateDialog(e);
  kelgtkModalActivate();
  return 0;
}

int kelgtkPopupMenu(KelElement* menu, int x, int y)
{
  if (!menu->nativeHandle)
    kelgtkCreatePopupMenu(menu);
  GtkWidget* m = kelgtkWidget(menu);
  if (!m || !GTK_IS_MENU(m))
    return 1;
  int px = 0, py = 0;
  if (x == KEL_POS_MOUSE || y == KEL_POS_MOUSE)
    kelgtkPointerPosition(&px, &py);
  if (x == KEL_POS_MOUSE)
    x = px;
  if (y == KEL_POS_MOUSE)
    y = py;
  present(lastWindow);

  // The menu opens with its top left corner at the screen point and runs until an entry is
  // chosen or it is dismissed; an entry's action runs before the menu reports that it closed.
  GdkWindow* root = gdk_screen_get_root_window(gdk_screen_get_default());
  GdkRectangle rect = {x, y, 1, 1};
  gtk_widget_show_all(m);
  GdkEvent* trigger = gtk_get_current_event(); // the click that asked for the menu, if any
  gtk_menu_popup_at_rect(GTK_MENU(m), root, &rect, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, trigger);
  if (trigger)
    gdk_event_free(trigger);
  if (gtk_widget_get_visible(m))
  {
    // On the toolkit's loop, as every nested run: the idle function's work goes on while the
    // menu is open, however long the user leaves it there.
    bool ended = false;
    g_object_ref(m);
    const gulong ids[] = {
        g_signal_connect(m, "deactivate", G_CALLBACK(menuEnded), &ended),
        g_signal_connect(m, "destroy", G_CALLBACK(menuEnded), &ended),
    };
    kelgtkRunUntil(menuDone, &ended, 0);
    // A menu destroyed under the run has lost its handlers already.
    for (gulong id : ids)
      if (g_signal_handler_is_connected(m, id))
        g_signal_handler_disconnect(m, id);
    g_object_unref(m);
  }
  return 0;
}

int KelPopup(KelElement* e, int x, int y)
{
  if (!e)
    return 1;
  if (e->controlClass)
    return kelCallPopup(e, x, y);
  if (e->className == KEL_CLASS_MENU)
    return kelgtkPopupMenu(e, x, y);
  return kelgtkPopupModal(e, x, y);
}

void kelgtkTellShowing(KelElement* e)
{
  tellShowing(e);
}
