// Real GDK events for the toolkit's widgets, delivered in process with gtk_main_do_event (so
// that tests sharing one X server cannot take each other's pointer or keyboard).
#pragma once

#include <gtk/gtk.h>

#include "gtk/kelgtkint.h"

namespace keltest
{

// The window that receives a widget's input: its own, or the input-only window GTK gives
// widgets without one (buttons, scroll bars), found among the children of its parent's.
inline GdkWindow* inputWindow(GtkWidget* w)
{
  if (gtk_widget_get_has_window(w))
    return gtk_widget_get_window(w);
  GdkWindow* parent = gtk_widget_get_window(w);
  GdkWindow* found = nullptr;
  GList* children = parent ? gdk_window_get_children(parent) : nullptr;
  for (GList* l = children; l && !found; l = l->next)
  {
    gpointer owner = nullptr;
    gdk_window_get_user_data(GDK_WINDOW(l->data), &owner);
    if (owner == w && !gdk_window_has_native(GDK_WINDOW(l->data)))
      found = GDK_WINDOW(l->data);
  }
  g_list_free(children);
  return found ? found : parent;
}

// A point of the widget (its allocation's top left is 0, 0) in its input window.
inline void toInputWindow(GtkWidget* w, GdkWindow* win, int x, int y, double* wx, double* wy)
{
  *wx = x;
  *wy = y;
  if (win == gtk_widget_get_window(w) && !gtk_widget_get_has_window(w))
  {
    GtkAllocation a;
    gtk_widget_get_allocation(w, &a);
    *wx += a.x;
    *wy += a.y;
  }
}

inline GdkDevice* pointer()
{
  return gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
}

inline GdkDevice* keyboard()
{
  return gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default()));
}

inline guint32 nextTime()
{
  static guint32 t = 1000;
  return t += 10;
}

inline void deliver(GdkEvent* ev)
{
  gtk_main_do_event(ev);
  gdk_event_free(ev);
}

// A button event on the widget at x, y of its allocation; type GDK_BUTTON_PRESS,
// GDK_2BUTTON_PRESS or GDK_BUTTON_RELEASE. With queue set, it goes through GDK's queue.
inline void button(GtkWidget* w, GdkEventType type, guint number, int x, int y, guint state = 0, bool queue = false,
                   GdkWindow* window = nullptr)
{
  GdkWindow* win = window ? window : inputWindow(w);
  GdkEvent* ev = gdk_event_new(type);
  ev->button.window = GDK_WINDOW(g_object_ref(win));
  ev->button.send_event = TRUE;
  ev->button.time = nextTime();
  toInputWindow(w, win, x, y, &ev->button.x, &ev->button.y);
  int ox = 0, oy = 0;
  gdk_window_get_origin(win, &ox, &oy);
  ev->button.x_root = ox + ev->button.x;
  ev->button.y_root = oy + ev->button.y;
  ev->button.state = state;
  ev->button.button = number;
  gdk_event_set_device(ev, pointer());
  gdk_event_set_source_device(ev, pointer());
  if (queue)
  {
    gdk_event_put(ev);
    gdk_event_free(ev);
  }
  else
    deliver(ev);
}

inline void click(GtkWidget* w, int x, int y, guint state = 0, guint number = 1)
{
  button(w, GDK_BUTTON_PRESS, number, x, y, state);
  button(w, GDK_BUTTON_RELEASE, number, x, y, state | (GDK_BUTTON1_MASK << (number - 1)));
}

inline void motion(GtkWidget* w, int x, int y, guint state = 0)
{
  GdkWindow* win = inputWindow(w);
  GdkEvent* ev = gdk_event_new(GDK_MOTION_NOTIFY);
  ev->motion.window = GDK_WINDOW(g_object_ref(win));
  ev->motion.send_event = TRUE;
  ev->motion.time = nextTime();
  toInputWindow(w, win, x, y, &ev->motion.x, &ev->motion.y);
  ev->motion.state = state;
  gdk_event_set_device(ev, pointer());
  gdk_event_set_source_device(ev, pointer());
  deliver(ev);
}

inline void crossing(GtkWidget* w, bool enter)
{
  GdkWindow* win = inputWindow(w);
  GdkEvent* ev = gdk_event_new(enter ? GDK_ENTER_NOTIFY : GDK_LEAVE_NOTIFY);
  ev->crossing.window = GDK_WINDOW(g_object_ref(win));
  ev->crossing.send_event = TRUE;
  ev->crossing.time = nextTime();
  ev->crossing.mode = GDK_CROSSING_NORMAL;
  ev->crossing.detail = GDK_NOTIFY_NONLINEAR;
  gdk_event_set_device(ev, pointer());
  gdk_event_set_source_device(ev, pointer());
  deliver(ev);
}

inline void wheel(GtkWidget* w, GdkScrollDirection direction, int x, int y, int xRoot, int yRoot, guint state = 0)
{
  GdkWindow* win = inputWindow(w);
  GdkEvent* ev = gdk_event_new(GDK_SCROLL);
  ev->scroll.window = GDK_WINDOW(g_object_ref(win));
  ev->scroll.send_event = TRUE;
  ev->scroll.time = nextTime();
  toInputWindow(w, win, x, y, &ev->scroll.x, &ev->scroll.y);
  ev->scroll.x_root = xRoot;
  ev->scroll.y_root = yRoot;
  ev->scroll.direction = direction;
  ev->scroll.state = state;
  gdk_event_set_device(ev, pointer());
  gdk_event_set_source_device(ev, pointer());
  deliver(ev);
}

// A key pressed (and released) in a toplevel window: it goes to the widget that has the
// focus, as the keyboard's keys do.
inline void keyEvent(GtkWidget* window, GdkEventType type, guint keyval, guint state)
{
  GdkEvent* ev = gdk_event_new(type);
  ev->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  ev->key.send_event = TRUE;
  ev->key.time = nextTime();
  ev->key.state = state;
  ev->key.keyval = keyval;
  GdkKeymapKey* keys = nullptr;
  gint n = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys, &n) &&
      n > 0)
  {
    ev->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    ev->key.group = static_cast<guint8>(keys[0].group);
  }
  g_free(keys);
  ev->key.string = g_strdup("");
  gdk_event_set_device(ev, keyboard());
  gdk_event_set_source_device(ev, keyboard());
  deliver(ev);
}

inline void key(GtkWidget* window, guint keyval, guint state = 0)
{
  keyEvent(window, GDK_KEY_PRESS, keyval, state);
  keyEvent(window, GDK_KEY_RELEASE, keyval, state);
}

// Types the characters of an ASCII text.
inline void type(GtkWidget* window, const char* text)
{
  for (const char* p = text; *p; ++p)
    key(window, gdk_unicode_to_keyval(static_cast<unsigned char>(*p)));
}

// The window manager's focus: the toplevel becomes the active window.
inline void focusWindow(GtkWidget* window, bool in = true)
{
  GdkEvent* ev = gdk_event_new(GDK_FOCUS_CHANGE);
  ev->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  ev->focus_change.send_event = TRUE;
  ev->focus_change.in = in ? 1 : 0;
  gdk_event_set_device(ev, keyboard());
  deliver(ev);
}

// The close box.
inline void closeBox(GtkWidget* window)
{
  GdkEvent* ev = gdk_event_new(GDK_DELETE);
  ev->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  ev->any.send_event = TRUE;
  deliver(ev);
}

} // namespace keltest
