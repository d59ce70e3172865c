// Mapping, showing and hiding of elements, placement by position codes, and focus.
#include "kelgtkint.h"

#include <algorithm>
#include <cstring>

namespace
{

// Resolves one coordinate of a position code against the desktop's extent in that direction.
int resolve(int v, int start, int extent, int size, int pointer)
{
  switch (v)
  {
  case KEL_POS_CENTER:
  case KEL_POS_CURRENT:
    return (start + extent - size) / 2;
  case KEL_POS_LEFT:
    return 0;
  case KEL_POS_RIGHT:
    return start + extent - size;
  case KEL_POS_MOUSE:
    return pointer;
  default:
    return v;
  }
}

bool isExactly(const char* v, const char* word)
{
  return v && std::strcmp(v, word) == 0;
}

// Calls the function for the canvases below an element, reached through boxes and frames.
void forCanvasesBelow(KelElement* e, void (*fn)(KelElement*))
{
  KelElement* next = nullptr;
  for (KelElement* c = e->firstChild; c; c = next)
  {
    next = c->nextSibling; // a callback may destroy the canvas
    if (c->className == KEL_CLASS_CANVAS)
      fn(c);
    else if (c->className == KEL_CLASS_HBOX || c->className == KEL_CLASS_VBOX || c->className == KEL_CLASS_ZBOX ||
             c->className == KEL_CLASS_FRAME)
      forCanvasesBelow(c, fn);
  }
}

} // namespace

GdkDevice* kelgtkPointer(void)
{
  GdkDisplay* d = gdk_display_get_default();
  if (!d)
    return nullptr;
  GdkSeat* seat = gdk_display_get_default_seat(d);
  return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

void kelgtkPointerPosition(int* x, int* y)
{
  int px = 0, py = 0;
  GdkDevice* p = kelgtkPointer();
  if (p)
    gdk_device_get_position(p, nullptr, &px, &py);
  *x = px;
  *y = py;
}

// The primary monitor's whole rectangle, or its work area (the panels' room left out).
static void monitorRect(bool workArea, int* x, int* y, int* width, int* height)
{
  GdkRectangle r = {0, 0, 0, 0};
  GdkDisplay* d = gdk_display_get_default();
  GdkMonitor* m = d ? gdk_display_get_primary_monitor(d) : nullptr;
  if (!m && d)
    m = gdk_display_get_monitor(d, 0);
  if (m && workArea)
    gdk_monitor_get_workarea(m, &r);
  else if (m)
    gdk_monitor_get_geometry(m, &r);
  *x = r.x;
  *y = r.y;
  *width = r.width;
  *height = r.height;
}

void kelgtkScreenRect(int* x, int* y, int* width, int* height)
{
  monitorRect(false, x, y, width, height);
}

void kelgtkWorkArea(int* x, int* y, int* width, int* height)
{
  monitorRect(true, x, y, width, height);
}

void kelgtkPlaceDialog(int* x, int* y, int width, int height)
{
  int sx, sy, sw, sh, px = 0, py = 0;
  kelgtkScreenRect(&sx, &sy, &sw, &sh);
  if (*x == KEL_POS_MOUSE || *y == KEL_POS_MOUSE)
    kelgtkPointerPosition(&px, &py);
  *x = resolve(*x, sx, sw, width, px);
  *y = resolve(*y, sy, sh, height, py);
  // Whatever the code, the whole window stays inside the work area (the panels' room left
  // out), its top left corner first when it is larger.
  int ax, ay, aw, ah;
  kelgtkWorkArea(&ax, &ay, &aw, &ah);
  if (aw > 0 && ah > 0)
  {
    *x = std::max(ax, std::min(*x, ax + aw - width));
    *y = std::max(ay, std::min(*y, ay + ah - height));
  }
}

void kelgtkPlaceOnParent(GtkWindow* window, int* x, int* y, int width, int height)
{
  // A dialog put at the pointer by its caller is centred on the window it was opened from:
  // the pointer may be anywhere, even where the dialog's buttons would fall off the screen.
  GtkWindow* parent = window ? gtk_window_get_transient_for(window) : nullptr;
  GdkWindow* frame = parent && gtk_widget_get_visible(GTK_WIDGET(parent)) ? gtk_widget_get_window(GTK_WIDGET(parent))
                                                                          : nullptr;
  if (frame)
  {
    // A window manager's frame is not known before the window is framed: the parent's stands
    // in for it, so that the whole frame is centred and kept on the screen.
    GdkRectangle r;
    gdk_window_get_frame_extents(frame, &r);
    width += std::max(0, r.width - gdk_window_get_width(frame));
    height += std::max(0, r.height - gdk_window_get_height(frame));
    if (*x == KEL_POS_MOUSE)
      *x = r.x + (r.width - width) / 2;
    if (*y == KEL_POS_MOUSE)
      *y = r.y + (r.height - height) / 2;
  }
  kelgtkPlaceDialog(x, y, width, height);
}

void kelgtkSizeCanvases(KelElement* e)
{
  if (e)
    forCanvasesBelow(e, kelgtkCanvasResize);
}

int KelMap(KelElement* e)
{
  if (!e)
    return 1;
  if (e->nativeHandle)
  {
    for (KelElement* c = e->firstChild; c; c = c->nextSibling)
      KelMap(c);
    return 0;
  }
  kelSetOwnAttribute(e, "KELWIN_IS_MAPPING", "YES");
  kelgtkMapElement(e);
  if (kelLayoutCompute(e) != 0)
    return 1;
  kelgtkUpdateLayout(e);
  // The canvases of the mapped elements now have their windows and their places. Their windows take that size
  // when GTK allocates them, which tells "RESIZE_CB" when the dialog is shown (or, in a dialog
  // on screen, at the allocation); by then the mapping is over, so the canvases hear of their
  // mapping here, first.
  if (e->className == KEL_CLASS_CANVAS)
    kelgtkCanvasMapped(e);
  else
    forCanvasesBelow(e, kelgtkCanvasMapped);
  if (e->className == KEL_CLASS_DIALOG)
    kelgtkCallMapCallback(e);
  kelSetOwnAttribute(e, "KELWIN_IS_MAPPING", nullptr);
  return 0;
}

int kelgtkShowDialog(KelElement* e, int x, int y, int* wasVisible)
{
  if (wasVisible)
    *wasVisible = 0;
  if (!e)
    return 1;
  KelMap(e);
  GtkWidget* w = kelgtkWidget(e);
  if (!w)
    return 1;
  if (wasVisible)
    *wasVisible = gtk_widget_get_visible(w) ? 1 : 0;

  const bool dialog = e->className == KEL_CLASS_DIALOG && GTK_IS_WINDOW(w);
  const bool fullScreen = isExactly(KelGetAttribute(e, "FULLSCREEN"), "YES");
  if (dialog && !fullScreen)
  {
    // The position is resolved for the outer size; GTK sizes the client area.
    kelgtkPlaceOnParent(GTK_WINDOW(w), &x, &y, e->currentWidth + kelgtkDecorWidth(e),
                        e->currentHeight + kelgtkDecorHeight(e));
  }
  kelgtkSizeCanvases(e);
  if (dialog && !fullScreen)
  {
    gtk_window_move(GTK_WINDOW(w), x, y);
    kelgtkResizeDialog(e);
  }

  if (dialog)
  {
    // A placement applies to one showing only.
    const char* placement = KelGetAttribute(e, "PLACEMENT");
    if (isExactly(placement, "MAXIMIZED"))
    {
      KelSetAttribute(e, "PLACEMENT", "NORMAL");
      gtk_window_maximize(GTK_WINDOW(w));
    }
    else if (isExactly(placement, "MINIMIZED"))
    {
      KelSetAttribute(e, "PLACEMENT", "NORMAL");
      gtk_window_iconify(GTK_WINDOW(w));
    }
    gtk_window_present(GTK_WINDOW(w));
  }
  else
    gtk_widget_show(w);

  KelCallback fn = KelGetFunction(KelGetAttribute(e, "SHOW_CB"));
  if (fn && KelCallbackAs<int (*)(KelElement*, int)>(fn)(e, 0) == KEL_RESULT_CLOSE)
  {
    gtk_widget_hide(w);
    return 1;
  }
  return 0;
}

int KelShowAt(KelElement* e, int x, int y)
{
  if (!e)
    return 1;
  int wasVisible = 0;
  int r = kelgtkShowDialog(e, x, y, &wasVisible);
  if (e->className != KEL_CLASS_DIALOG)
    return r;
  kelgtkShownDialogAdd(e);
  if (r == 0 && !wasVisible)
  {
    kelgtkShownIncrement();
    kelSetOwnAttribute(e, "KELWIN_COUNTED", "YES"); // a destroyed window gives its count back
    kelgtkTellShowing(e);
  }
  return r;
}

int KelShow(KelElement* e)
{
  if (!e)
    return 1;
  if (e->nativeHandle)
    return KelShowAt(e, KelGetInt(e, "X"), KelGetInt(e, "Y"));
  return KelShowAt(e, KEL_POS_CURRENT, KEL_POS_CURRENT);
}

int KelHide(KelElement* e)
{
  GtkWidget* w = kelgtkWidget(e);
  if (!w)
    return 1;
  if (e->className != KEL_CLASS_DIALOG)
  {
    KelSetAttribute(e, "VISIBLE", "NO");
    return 0;
  }
  const bool wasVisible = gtk_widget_get_visible(w);
  gtk_widget_hide(w);
  if (wasVisible)
  {
    kelSetOwnAttribute(e, "KELWIN_COUNTED", nullptr);
    if (kelgtkModalFlag())
      kelgtkCloseLoop(nullptr); // ends the innermost popup, whose popup lowers the count
    else
      kelgtkShownDecrement();
  }
  return 0;
}

KelElement* KelGetFocus(void)
{
  KelElement* found = nullptr;
  GList* tops = gtk_window_list_toplevels();
  for (GList* l = tops; l && !found; l = l->next)
  {
    GtkWindow* win = GTK_WINDOW(l->data);
    if (!gtk_window_is_active(win))
      continue;
    GtkWidget* w = gtk_window_get_focus(win);
    if (!w)
      w = GTK_WIDGET(win);
    for (; w && !found; w = gtk_widget_get_parent(w))
      found = kelgtkElementFromWindow(w);
  }
  g_list_free(tops);
  return found;
}

KelElement* KelSetFocus(KelElement* e)
{
  KelElement* previous = KelGetFocus();
  GtkWidget* w = kelgtkWidget(e);
  if (w)
  {
    if (GTK_IS_WINDOW(w))
      gtk_window_present(GTK_WINDOW(w));
    else
      gtk_widget_grab_focus(w);
  }
  return previous;
}
