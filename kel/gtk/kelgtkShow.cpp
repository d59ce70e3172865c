// Mapping, showing and hiding of elements, placement by position codes, and focus.
#include "kelgtkint.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <cstring>
#include <vector>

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

// Calls the function for the canvases below an element, reached through boxes and frames (not
// those of hidden children whose widgets are deferred: they hear of their mapping when made).
void forCanvasesBelow(KelElement* e, void (*fn)(KelElement*))
{
  KelElement* next = nullptr;
  for (KelElement* c = e->firstChild; c; c = next)
  {
    next = c->nextSibling; // a callback may destroy the canvas
    if (kelgtkIsDeferred(c))
      continue;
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

namespace
{

const char kShownOnce[] = "kel-shown-once";
const char kTopLevel[] = "kel-top-level";

struct Caixa
{
  int x = 0, y = 0, largura = 0, altura = 0;
};

int sobreposicao(const Caixa& a, const Caixa& b)
{
  const int w = std::min(a.x + a.largura, b.x + b.largura) - std::max(a.x, b.x);
  const int h = std::min(a.y + a.altura, b.y + b.altura) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

bool isCentreCode(int v)
{
  return v == KEL_POS_CENTER || v == KEL_POS_CURRENT || v == KEL_POS_MOUSE;
}

bool isCode(int v)
{
  return isCentreCode(v) || v == KEL_POS_LEFT || v == KEL_POS_RIGHT;
}

struct Moldura
{
  int esquerda = 0, topo = 0, largura = 0, altura = 0; // left and top borders, room added in all
};

// Whether a window manager frames the windows (then a window's frame is known once it has been
// put in it).
bool wmFrames()
{
  GdkScreen* screen = gdk_screen_get_default();
  return screen && GDK_IS_X11_SCREEN(screen) &&
         gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"));
}

} // namespace

int kelgtkWindowManagerRuns(void)
{
  return wmFrames() ? 1 : 0;
}

namespace
{

// A window as it is on the screen, its frame included: known once the window is mapped and, under
// a window manager, framed.
bool settled(GtkWidget* w, Caixa* c, Moldura* m = nullptr)
{
  GdkWindow* g = w && gtk_widget_get_mapped(w) ? gtk_widget_get_window(w) : nullptr;
  if (!g)
    return false;
  GdkRectangle r;
  gdk_window_get_frame_extents(g, &r);
  int ox = 0, oy = 0;
  gdk_window_get_origin(g, &ox, &oy);
  Moldura f;
  f.esquerda = ox - r.x;
  f.topo = oy - r.y;
  f.largura = std::max(0, r.width - gdk_window_get_width(g));
  f.altura = std::max(0, r.height - gdk_window_get_height(g));
  if (f.largura == 0 && f.altura == 0 && wmFrames())
    return false;
  if (c)
    *c = {r.x, r.y, r.width, r.height};
  if (m)
    *m = f;
  return true;
}

// The frame a window manager puts around a window: the window's own once it has been framed,
// else that of its parent or of another window of the program (the same window manager frames
// them alike), else none.
Moldura frameRoom(GtkWindow* window, GtkWindow* parent)
{
  Moldura m;
  if (settled(GTK_WIDGET(window), nullptr, &m) || settled(GTK_WIDGET(parent), nullptr, &m))
    return m;
  GList* tops = gtk_window_list_toplevels();
  for (GList* l = tops; l; l = l->next)
    if (l->data != window && kelgtkElementFromWindow(l->data) && settled(GTK_WIDGET(l->data), nullptr, &m))
      break;
  g_list_free(tops);
  return m;
}

// Where the toolkit put a window it has just shown (its frame included), until the window is on
// the screen and can be asked.
const char kPlacedAt[] = "kel-placed-at";

void rememberPlace(GtkWidget* w, const Caixa& c)
{
  g_object_set_data_full(G_OBJECT(w), kPlacedAt, new Caixa(c), [](gpointer p) { delete static_cast<Caixa*>(p); });
}

bool frameOf(GtkWidget* w, Caixa* c)
{
  if (settled(w, c))
    return true;
  const Caixa* placed = w && gtk_widget_get_visible(w) ? static_cast<Caixa*>(g_object_get_data(G_OBJECT(w), kPlacedAt)) : nullptr;
  if (!placed)
    return false;
  *c = *placed;
  return true;
}

// The other windows of the program on the screen, with the menus of those that have a bar (the
// room its items take, on the screen).
struct Outra
{
  Caixa moldura;
  bool comMenu = false;
  Caixa menu;
};

// The room the items of a window's menu bar take on the screen; for a window not yet on the
// screen, where they will be: the bar's size at the top of the window's client area.
bool menuOf(GtkWidget* w, const Caixa& moldura, Caixa* menu)
{
  GtkWidget* bar = kelgtkMenuBarOf(w);
  if (!bar || !gtk_widget_get_visible(bar))
    return false;
  Moldura m;
  if (!settled(w, nullptr, &m) || !gtk_widget_get_mapped(bar))
  {
    m = frameRoom(GTK_WINDOW(w), nullptr);
    GtkRequisition natural;
    gtk_widget_get_preferred_size(bar, nullptr, &natural);
    *menu = {moldura.x + m.esquerda, moldura.y + m.topo, natural.width, natural.height};
    return natural.width > 0 && natural.height > 0;
  }
  int ox = 0, oy = 0;
  gdk_window_get_origin(gtk_widget_get_window(w), &ox, &oy);
  GList* itens = gtk_container_get_children(GTK_CONTAINER(bar));
  bool algum = false;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (GList* i = itens; i; i = i->next)
  {
    GtkWidget* item = GTK_WIDGET(i->data);
    int dx = 0, dy = 0;
    if (!gtk_widget_get_visible(item) || !gtk_widget_translate_coordinates(item, w, 0, 0, &dx, &dy))
      continue;
    const int ax = ox + dx, ay = oy + dy;
    const int bx = ax + gtk_widget_get_allocated_width(item), by = ay + gtk_widget_get_allocated_height(item);
    x0 = algum ? std::min(x0, ax) : ax;
    y0 = algum ? std::min(y0, ay) : ay;
    x1 = algum ? std::max(x1, bx) : bx;
    y1 = algum ? std::max(y1, by) : by;
    algum = true;
  }
  g_list_free(itens);
  *menu = {x0, y0, x1 - x0, y1 - y0};
  return algum;
}

std::vector<Outra> outrasJanelas(GtkWindow* own)
{
  std::vector<Outra> r;
  GList* tops = gtk_window_list_toplevels();
  for (GList* l = tops; l; l = l->next)
  {
    GtkWidget* w = GTK_WIDGET(l->data);
    Outra o;
    if (w == GTK_WIDGET(own) || !kelgtkElementFromWindow(w) || !frameOf(w, &o.moldura))
      continue;
    // A window of the one being placed (its own popup) goes with it.
    bool dela = false;
    for (GtkWindow* p = gtk_window_get_transient_for(GTK_WINDOW(w)); p && !dela; p = gtk_window_get_transient_for(p))
      dela = p == own;
    if (dela)
      continue;
    o.comMenu = menuOf(w, o.moldura, &o.menu);
    r.push_back(o);
  }
  g_list_free(tops);
  return r;
}

// A window placed by a code that stays up beside the others hides no menu of theirs when it can
// help it, and a window of its own (one without a parent) covers none of them when there is
// room: of the places beside each other window, below it and below its menu, the one that
// hides the fewest menus and covers the least of the other windows.
void keepMenusFree(GtkWindow* own, int* x, int* y, int width, int height)
{
  const std::vector<Outra> outras = outrasJanelas(own);
  auto menusEscondidos = [&](const Caixa& c) {
    int n = 0;
    for (const Outra& o : outras)
      n += o.comMenu && sobreposicao(c, o.menu) > 0;
    return n;
  };
  Caixa desejada = {*x, *y, width, height};
  long cobre = 0;
  for (const Outra& o : outras)
    cobre += sobreposicao(desejada, o.moldura);
  if (menusEscondidos(desejada) == 0 && (cobre == 0 || gtk_window_get_transient_for(own)))
    return;
  std::vector<Caixa> lugares;
  for (const Outra& o : outras)
  {
    const Caixa& m = o.moldura;
    lugares.push_back({m.x + m.largura, m.y, width, height}); // to its right
    lugares.push_back({m.x - width, m.y, width, height});     // to its left
    lugares.push_back({m.x, m.y + m.altura, width, height});  // below it
    if (o.comMenu)
      lugares.push_back({m.x, o.menu.y + o.menu.altura, width, height}); // below its menu
  }
  int melhorMenus = menusEscondidos(desejada);
  long melhorArea = cobre;
  for (Caixa c : lugares)
  {
    kelgtkPlaceDialog(&c.x, &c.y, width, height);
    const int menus = menusEscondidos(c);
    long area = 0;
    for (const Outra& o : outras)
      area += sobreposicao(c, o.moldura);
    if (menus < melhorMenus || (menus == melhorMenus && area < melhorArea))
    {
      melhorMenus = menus;
      melhorArea = area;
      *x = c.x;
      *y = c.y;
    }
  }
}

} // namespace

void kelgtkPlaceOnParent(GtkWindow* window, int* x, int* y, int width, int height, int menusFree)
{
  // A dialog put by a code at the centre or at the pointer is centred on the window it belongs
  // to: the pointer may be anywhere, even where the dialog's buttons would fall off the screen.
  GtkWindow* parent = window ? gtk_window_get_transient_for(window) : nullptr;
  const bool byCode = isCode(*x) || isCode(*y);
  // A window manager's frame is not known before the window is framed: another window's stands
  // in for it, so that the whole frame is centred and kept on the screen.
  const Moldura m = frameRoom(window, parent);
  width += m.largura;
  height += m.altura;
  Caixa p;
  if (parent && frameOf(GTK_WIDGET(parent), &p))
  {
    if (isCentreCode(*x))
      *x = p.x + (p.largura - width) / 2;
    if (isCentreCode(*y))
      *y = p.y + (p.altura - height) / 2;
  }
  kelgtkPlaceDialog(x, y, width, height);
  if (menusFree && byCode && window)
    keepMenusFree(window, x, y, width, height);
  if (window)
    rememberPlace(GTK_WIDGET(window), {*x, *y, width, height});
}

namespace
{

// A dialog of GTK's own placed by the toolkit, while it opens.
struct Abrindo
{
  int x, y;           // the position asked for
  int largura, altura; // the size it was placed for
  gint64 ate;         // the end of its opening
};

const char kOpening[] = "kel-opening";

void placeSystemDialog(GtkWindow* window, int x, int y, int width, int height);

// The file chooser takes its size as it is mapped (from its font): while it opens, a size of
// its own makes it placed again, so that it stays centred and whole on the screen.
void systemDialogAllocated(GtkWidget* w, GdkRectangle* a, gpointer data)
{
  kelgtkGuardVoid([&] {
    Abrindo* o = static_cast<Abrindo*>(data);
    if (g_get_monotonic_time() > o->ate || (a->width == o->largura && a->height == o->altura))
      return;
    // The size GTK has just given it, which the X window may not have taken yet.
    placeSystemDialog(GTK_WINDOW(w), o->x, o->y, a->width, a->height);
  });
}

void systemDialogMapped(GtkWidget*, gpointer data)
{
  static_cast<Abrindo*>(data)->ate = g_get_monotonic_time() + 3 * G_USEC_PER_SEC;
}

// Placed for the size, cut to the work area less its frame.
void placeSystemDialog(GtkWindow* window, int x, int y, int width, int height)
{
  Abrindo* o = static_cast<Abrindo*>(g_object_get_data(G_OBJECT(window), kOpening));
  if (!o)
  {
    o = new Abrindo{x, y, 0, 0, G_MAXINT64};
    g_object_set_data_full(G_OBJECT(window), kOpening, o, [](gpointer p) { delete static_cast<Abrindo*>(p); });
    g_signal_connect(window, "size-allocate", G_CALLBACK(systemDialogAllocated), o);
    g_signal_connect(window, "map", G_CALLBACK(systemDialogMapped), o);
  }
  const Moldura m = frameRoom(window, gtk_window_get_transient_for(window));
  int ax, ay, aw, ah;
  kelgtkWorkArea(&ax, &ay, &aw, &ah);
  if (aw > 0 && ah > 0)
  {
    GtkRequisition minimum;
    gtk_widget_get_preferred_size(GTK_WIDGET(window), &minimum, nullptr);
    const int mw = std::max(minimum.width, aw - m.largura), mh = std::max(minimum.height, ah - m.altura);
    if (width > mw || height > mh)
    {
      width = std::min(width, mw);
      height = std::min(height, mh);
      gtk_window_resize(window, width, height);
    }
  }
  o->largura = width;
  o->altura = height;
  gtk_window_set_position(window, GTK_WIN_POS_NONE);
  kelgtkPlaceOnParent(window, &x, &y, width, height);
  gtk_window_move(window, x, y);
}

} // namespace

void kelgtkPlaceSystemDialog(GtkWindow* window, int x, int y)
{
  if (!window)
    return;
  // The size it will take (before it is mapped, the size it will ask for).
  int width = 0, height = 0;
  gtk_window_get_size(window, &width, &height);
  placeSystemDialog(window, x, y, width, height);
}

void kelgtkSizeCanvases(KelElement* e)
{
  if (e)
    forCanvasesBelow(e, kelgtkCanvasResize);
}

void kelgtkCanvasesMapped(KelElement* e)
{
  if (!e)
    return;
  if (e->className == KEL_CLASS_CANVAS)
    kelgtkCanvasMapped(e);
  else
    forCanvasesBelow(e, kelgtkCanvasMapped);
}

int KelMap(KelElement* e)
{
  if (!e)
    return 1;
  if (e->nativeHandle)
  {
    // A hidden child whose widgets are deferred gets them when it is shown, or from
    // KelMapDeferred.
    for (KelElement* c = e->firstChild; c; c = c->nextSibling)
      if (!kelgtkIsDeferred(c))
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
  kelgtkCanvasesMapped(e);
  if (e->className == KEL_CLASS_DIALOG)
    kelgtkCallMapCallback(e);
  kelSetOwnAttribute(e, "KELWIN_IS_MAPPING", nullptr);
  return 0;
}

int kelgtkShowDialog(KelElement* e, int x, int y, int* wasVisible, int popup)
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
  // A dialog that comes up beside the others belongs to the window the user acted in (a popup
  // has been given its window already), unless it was made with an owner of its own. One the
  // program showed on its own, with no window acted in (its main windows, at the start), is a
  // window of its own and stays one.
  if (dialog && !popup && !gtk_widget_get_visible(w) && !kelgtkHasOwnOwner(w) &&
      !g_object_get_data(G_OBJECT(w), kTopLevel))
  {
    GtkWindow* parent = kelgtkDialogParent(w, 0);
    if (parent)
      gtk_window_set_transient_for(GTK_WINDOW(w), parent);
    else if (!g_object_get_data(G_OBJECT(w), kShownOnce))
      g_object_set_data(G_OBJECT(w), kTopLevel, GINT_TO_POINTER(1));
  }
  if (dialog && !fullScreen)
  {
    // The position is resolved for the outer size; GTK sizes the client area.
    kelgtkPlaceOnParent(GTK_WINDOW(w), &x, &y, e->currentWidth + kelgtkDecorWidth(e),
                        e->currentHeight + kelgtkDecorHeight(e), popup ? 0 : 1);
  }
  if (dialog)
    g_object_set_data(G_OBJECT(w), kShownOnce, GINT_TO_POINTER(1));
  kelgtkSizeCanvases(e);
  if (dialog && !fullScreen)
  {
    const bool shownAgain = gtk_widget_get_realized(w) && !gtk_widget_get_visible(w);
    gtk_window_move(GTK_WINDOW(w), x, y);
    kelgtkResizeDialog(e);
    // A window manager hands a hidden window back to the root where its frame was, and GTK
    // takes the configure events of that for the answer to a request of its own: on the next
    // showing it puts its move off until the window is mapped, and the window manager places
    // the window where it was the last time. The X window is put at its new place here, before
    // it is mapped, as GTK puts a new window.
    if (shownAgain)
      gdk_window_move(gtk_widget_get_window(w), x, y);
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
  // A dialog mapped but never shown has no place of its own yet: it is placed as one without a
  // window is (as a new window is placed by the system).
  GtkWidget* w = kelgtkWidget(e);
  const bool placed = w && (e->className != KEL_CLASS_DIALOG || g_object_get_data(G_OBJECT(w), kShownOnce));
  if (placed)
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
