// Cursors by name ("ARROW", "BUSY", "RESIZE_SE" ...). A dialog's or canvas's cursor is that
// of its window, shown while the pointer is over it and over the parts of it that set none of
// their own; it is applied again whenever the window is (re)created. Cursors exist once per
// name while the toolkit is open.
#include "kelgtkint.h"

#include <cstring>
#include <map>
#include <string>

namespace
{

struct CursorRow
{
  const char* name;
  const char* themeName;  // the cursor theme's name
  GdkCursorType fallback; // the X cursor font's shape when the theme has no such cursor
};

// "PEN", "HAND" and "KEL" stand for the program's own cursor pictures, which it does not carry:
// the nearest standard shapes are used.
const CursorRow kCursors[] = {
  {"ARROW", "default", GDK_LEFT_PTR},
  {"TEXT", "text", GDK_XTERM},
  {"BUSY", "wait", GDK_WATCH},
  {"CROSS", "crosshair", GDK_CROSSHAIR},
  {"RESIZE_N", "ns-resize", GDK_SB_V_DOUBLE_ARROW},
  {"RESIZE_S", "ns-resize", GDK_SB_V_DOUBLE_ARROW},
  {"RESIZE_W", "ew-resize", GDK_SB_H_DOUBLE_ARROW},
  {"RESIZE_E", "ew-resize", GDK_SB_H_DOUBLE_ARROW},
  {"RESIZE_NW", "nwse-resize", GDK_BOTTOM_RIGHT_CORNER},
  {"RESIZE_SE", "nwse-resize", GDK_BOTTOM_RIGHT_CORNER},
  {"RESIZE_NE", "nesw-resize", GDK_BOTTOM_LEFT_CORNER},
  {"RESIZE_SW", "nesw-resize", GDK_BOTTOM_LEFT_CORNER},
  {"MOVE", "move", GDK_FLEUR},
  {"PEN", "pencil", GDK_PENCIL},
  {"HAND", "pointer", GDK_HAND2},
  {"KEL", "default", GDK_LEFT_PTR},
};

const char kHidden[] = "none";
std::map<std::string, GdkCursor*> cursors; // by shape: one cursor for the names of one shape

const char kCursorKey[] = "kel-cursor"; // the widget's cursor (a name), applied to its window

const CursorRow* rowFor(const char* name)
{
  for (const CursorRow& r : kCursors)
  {
    if (!std::strcmp(r.name, name))
      return &r;
  }
  return nullptr;
}

GdkCursor* makeCursor(const CursorRow* r)
{
  GdkDisplay* d = gdk_display_get_default();
  if (!d)
    return nullptr;
  if (!r)
    return gdk_cursor_new_for_display(d, GDK_BLANK_CURSOR);
  GdkCursor* c = gdk_cursor_new_from_name(d, r->themeName);
  return c ? c : gdk_cursor_new_for_display(d, r->fallback);
}

// The window whose cursor the element sets.
GdkWindow* cursorWindow(KelElement* e)
{
  GtkWidget* w = kelgtkWidget(e);
  return w && gtk_widget_get_realized(w) ? gtk_widget_get_window(w) : nullptr;
}

void applyOnRealize(GtkWidget* w, gpointer)
{
  const char* name = static_cast<const char*>(g_object_get_data(G_OBJECT(w), kCursorKey));
  if (name && gtk_widget_get_window(w))
    gdk_window_set_cursor(gtk_widget_get_window(w), kelgtkCursorForName(name));
}

} // namespace

GdkCursor* kelgtkCursorForName(const char* name)
{
  if (!name)
    return nullptr;
  const bool hidden = !std::strcmp(name, "NULL") || !std::strcmp(name, "NONE");
  // Any other name: the cursor of the image element of that handle name (the image owns it),
  // else the arrow.
  const CursorRow* r = hidden ? nullptr : rowFor(name);
  if (!hidden && !r)
  {
    GdkCursor* image = kelgtkImageCursor(name);
    if (image)
      return image;
    r = rowFor("ARROW");
  }
  const std::string key = r ? r->themeName : kHidden;
  auto it = cursors.find(key);
  if (it != cursors.end())
    return it->second;
  GdkCursor* c = makeCursor(r);
  cursors[key] = c;
  return c;
}

void kelgtkSetCursor(KelElement* e, const char*, const char* value)
{
  GtkWidget* w = kelgtkWidget(e);
  if (!w || !value || (e->className != KEL_CLASS_DIALOG && e->className != KEL_CLASS_CANVAS))
    return;
  if (!g_object_get_data(G_OBJECT(w), "kel-cursor-on-realize"))
  {
    g_signal_connect(w, "realize", G_CALLBACK(applyOnRealize), nullptr);
    g_object_set_data(G_OBJECT(w), "kel-cursor-on-realize", GINT_TO_POINTER(1));
  }
  g_object_set_data_full(G_OBJECT(w), kCursorKey, g_strdup(value), g_free);
  GdkWindow* win = cursorWindow(e);
  if (win)
  {
    gdk_window_set_cursor(win, kelgtkCursorForName(value));
    gdk_display_flush(gdk_window_get_display(win));
  }
}

void kelgtkApplyCursor(KelElement* e)
{
  const char* name = KelGetAttribute(e, "CURSOR");
  if (name)
  {
    const std::string copy(name);
    kelgtkSetCursor(e, "CURSOR", copy.c_str());
  }
}

void kelgtkCursorsClose(void)
{
  for (auto& kv : cursors)
  {
    if (kv.second)
      g_object_unref(kv.second);
  }
  cursors.clear();
}
