// The window a dialog belongs to. Every dialog the toolkit shows (its modal popups, the dialogs
// it shows for the program, the file and folder choosers, the message boxes) is transient for
// the window the user acted in: the window of the last click or key the program received. A
// click in a menu counts for the window of the bar or button the menu was opened from, so a
// menu item's dialog belongs to the window whose menu it is. When that window has gone by the
// time the dialog opens (a chooser answered, then its flow's next question), the dialog goes
// to the window that one belonged to, and so on up.
//
// Under a window manager no other answer is reliable: which window is active follows the
// window manager's focus, which lags behind the program (a chooser that has just closed leaves
// no window active for a moment), and a window shown without a click may take it.
#include "kelgtkint.h"

namespace
{

// The window acted in and the windows it belonged to at that moment, nearest first.
const int kChain = 8;
GWeakRef chain[kChain];
int chainLength = 0;
bool initialised = false;
gulong pressHook = 0, keyHook = 0;
guint pressSignal = 0, keySignal = 0;

bool shown(GtkWidget* w)
{
  return w && gtk_widget_get_visible(w);
}

// The program's window an event in the widget counts for, or null: a menu (or another popup
// window) stands for the widget it is attached to; a popup attached to nothing counts for none.
GtkWindow* windowOf(GtkWidget* w)
{
  for (int hops = 0; w && hops < 16; ++hops)
  {
    GtkWidget* top = gtk_widget_get_toplevel(w);
    if (!GTK_IS_WINDOW(top))
      return nullptr;
    if (gtk_window_get_window_type(GTK_WINDOW(top)) == GTK_WINDOW_TOPLEVEL)
      return GTK_WINDOW(top);
    GtkWidget* attached = gtk_window_get_attached_to(GTK_WINDOW(top));
    if (!attached)
    {
      GtkWidget* child = gtk_bin_get_child(GTK_BIN(top));
      attached = child && GTK_IS_MENU(child) ? gtk_menu_get_attach_widget(GTK_MENU(child)) : nullptr;
    }
    w = attached;
  }
  return nullptr;
}

void forget()
{
  for (int i = 0; i < chainLength; ++i)
    g_weak_ref_set(&chain[i], nullptr);
  chainLength = 0;
}

void note(GtkWidget* w)
{
  GtkWindow* window = windowOf(w);
  if (!window || !shown(GTK_WIDGET(window)))
    return;
  // The owners as they are now: a popup belongs to its window only while it runs.
  forget();
  for (GtkWindow* p = window; p && chainLength < kChain; p = gtk_window_get_transient_for(p))
    g_weak_ref_set(&chain[chainLength++], p);
}

gboolean inputSeen(GSignalInvocationHint*, guint n, const GValue* values, gpointer)
{
  kelgtkGuardVoid([&] {
    if (n < 1 || !G_VALUE_HOLDS_OBJECT(&values[0]))
      return;
    GObject* o = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (o && GTK_IS_WIDGET(o))
      note(GTK_WIDGET(o));
  });
  return TRUE; // stays installed
}

// Whether the window belongs, directly or through its owners, to the other one (or is it).
bool belongsTo(GtkWindow* w, GtkWidget* other)
{
  for (int hops = 0; w && hops < 32; ++hops, w = gtk_window_get_transient_for(w))
    if (GTK_WIDGET(w) == other)
      return true;
  return false;
}

// A window the dialog may belong to: shown, neither the dialog itself nor one of its own.
bool usable(GtkWindow* w, GtkWidget* own)
{
  return w && shown(GTK_WIDGET(w)) && (!own || !belongsTo(w, own));
}

// The innermost toolkit popup running other than the dialog itself, as a window.
GtkWindow* runningPopup(GtkWidget* own)
{
  for (int depth = kelgtkModalDepth(); depth > 0; --depth)
  {
    GtkWidget* w = kelgtkWidget(kelgtkModalAt(depth - 1));
    if (w && w != own && GTK_IS_WINDOW(w) && shown(w))
      return GTK_WINDOW(w);
  }
  return nullptr;
}

} // namespace

void kelgtkOwnerOpen(void)
{
  if (!initialised)
  {
    for (GWeakRef& r : chain)
      g_weak_ref_init(&r, nullptr);
    initialised = true;
  }
  forget();
  // Hooks see every press and key a widget is given, whether the X server or a test sent it.
  GTypeClass* klass = static_cast<GTypeClass*>(g_type_class_ref(GTK_TYPE_WIDGET));
  pressSignal = g_signal_lookup("button-press-event", GTK_TYPE_WIDGET);
  keySignal = g_signal_lookup("key-press-event", GTK_TYPE_WIDGET);
  if (pressSignal && !pressHook)
    pressHook = g_signal_add_emission_hook(pressSignal, 0, inputSeen, nullptr, nullptr);
  if (keySignal && !keyHook)
    keyHook = g_signal_add_emission_hook(keySignal, 0, inputSeen, nullptr, nullptr);
  g_type_class_unref(klass);
}

void kelgtkOwnerClose(void)
{
  if (pressHook)
    g_signal_remove_emission_hook(pressSignal, pressHook);
  if (keyHook)
    g_signal_remove_emission_hook(keySignal, keyHook);
  pressHook = keyHook = 0;
  if (initialised)
    forget();
}

void kelgtkNoteUserWindow(GtkWidget* w)
{
  if (initialised && w)
    note(w);
}

GtkWindow* kelgtkUserWindow(void)
{
  if (!initialised)
    return nullptr;
  for (int i = 0; i < chainLength; ++i)
  {
    GObject* o = static_cast<GObject*>(g_weak_ref_get(&chain[i]));
    if (!o)
      continue;
    GtkWindow* w = GTK_WINDOW(o);
    const bool ok = shown(GTK_WIDGET(w));
    g_object_unref(o);
    if (ok)
      return w;
  }
  return nullptr;
}

GtkWindow* kelgtkDialogParent(GtkWidget* own, int fallBack)
{
  GtkWindow* parent = nullptr;
  if (initialised)
  {
    for (int i = 0; i < chainLength && !parent; ++i)
    {
      GObject* o = static_cast<GObject*>(g_weak_ref_get(&chain[i]));
      if (!o)
        continue;
      if (usable(GTK_WINDOW(o), own))
        parent = GTK_WINDOW(o);
      g_object_unref(o);
    }
  }
  // While a popup runs, every window below it is disabled: whatever opens now opens from the
  // popup, unless the user acted in a window of the popup's own (a chooser it opened).
  GtkWindow* popup = runningPopup(own);
  if (popup && !(parent && belongsTo(parent, GTK_WIDGET(popup))))
    parent = usable(popup, own) ? popup : nullptr;
  if (!parent && fallBack)
  {
    GtkWindow* active = kelgtkActiveWindow();
    parent = usable(active, own) ? active : nullptr;
  }
  return parent;
}
