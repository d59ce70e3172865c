// Canvas events: mouse buttons, motion and wheel with the status text, keys, paint, resize,
// entering and leaving, focus, and the scroll bars with their request codes and positions.
//
// Each scroll bar works on a fixed scale of 1 to 30,000: a bar position p stands for the real
// value XMIN + p * (XMAX - XMIN) / 30,000 ("YMIN", "YMAX" for the vertical bar), and the page
// is the visible fraction "DX" ("DY") of the range on that scale.
#include "kelgtkint.h"

#include <cstdio>
#include <cstring>

namespace
{

// kelgtkStatusText fills at most seven of these bytes. Button, motion and wheel callbacks share
// the buffer, so an event handled while a callback runs overwrites the text that callback was
// given.
char canvasStatus[8]; // the status text of canvas callbacks, valid during the call
bool pointerInside = false; // toolkit-wide: "ENTERWINDOW_CB" once after each leave

// KelCallbackAs turns the plain callback pointer into one of these types before the call, so the
// argument lists have to agree with the functions that programs set.
typedef int (*ButtonCallback)(KelElement*, int, int, int, int, char*);
typedef int (*MotionCallback)(KelElement*, int, int, char*);
typedef int (*WheelCallback)(KelElement*, float, int, int, char*);
typedef int (*KeyCallback)(KelElement*, int, int);
typedef int (*PaintCallback)(KelElement*, double, double);
typedef int (*ScrollCallback)(KelElement*, int, float, float);

const int kScale = 30000;

// The frame and scroll bars of a canvas are registered to the same element as its drawing area, so
// the last comparison accepts the drawing area alone. Handlers also call this again after a
// callback, to learn whether the element still has this widget.
KelElement* canvasOf(GtkWidget* area)
{
  KelElement* e = kelgtkElementFromWindow(area);
  return e && e->className == KEL_CLASS_CANVAS && kelgtkWidget(e) == area ? e : nullptr;
}

void closeWith(GtkWidget* w)
{
  kelgtkCloseLoop(w);
}

} // namespace

// A press that GDK follows with its double-click event: the double click stands for both, as
// the toolkit reports a double click (press, release, double click, release).
int kelgtkPressBeforeDoubleClick(const GdkEventButton* ev)
{
  if (ev->type != GDK_BUTTON_PRESS)
    return false;
  // GDK queues the double-click event directly behind its second press, so it can already be seen
  // here. The peek returns a copy that has to be freed, or null for an empty queue, in which case
  // the press counts as an ordinary one.
  GdkEvent* next = gdk_event_peek();
  if (!next)
    return false;
  const bool doubled = next->type == GDK_2BUTTON_PRESS && next->button.window == ev->window &&
                       next->button.button == ev->button;
  gdk_event_free(next);
  return doubled ? 1 : 0;
}

namespace
{

// Reports that the pointer came or went. Motion events call this too, so an enter is reported even
// when the first sign of the pointer is a motion; the flag makes the later calls do nothing.
void enterLeave(KelElement* canvas, bool entering)
{
  const char* name;
  if (entering)
  {
    if (pointerInside)
      return;
    // Set before the callback runs, so that motion handled inside "ENTERWINDOW_CB" does not report
    // the enter a second time.
    pointerInside = true;
    name = "ENTERWINDOW_CB";
  }
  else
  {
    pointerInside = false;
    name = "LEAVEWINDOW_CB";
  }
  KelCallback fn = kelgtkCallback(canvas, name);
  // Read before the call, so that closing does not have to look into the element after the
  // callback has run.
  GtkWidget* w = kelgtkWidget(canvas);
  if (fn && fn(canvas) == KEL_RESULT_CLOSE)
    closeWith(w);
}

gboolean canvasButton(GtkWidget* area, GdkEventButton* ev, gpointer)
{
  return kelgtkGuard<gboolean>(FALSE, [&]() -> gboolean {
    KelElement* e = canvasOf(area);
    // The third press of a triple click also arrives as a plain press and is reported as such;
    // only GDK's additional triple event is dropped here.
    if (!e || ev->button < 1 || ev->button > 3 || ev->type == GDK_3BUTTON_PRESS)
      return FALSE;
    kelgtkSetLastWindow(gtk_widget_get_toplevel(area));
    const bool release = ev->type == GDK_BUTTON_RELEASE;
    if (!release)
    {
      // The canvas takes the focus even without a callback.
      if (!gtk_widget_has_focus(area))
        gtk_widget_grab_focus(area);
      // The focus is already taken at this point, so a press that is swallowed in favour of its
      // double click still focuses the canvas.
      if (kelgtkPressBeforeDoubleClick(ev))
        return TRUE;
    }
    KelCallback fn = kelgtkCallback(e, "BUTTON_CB");
    if (!fn)
      return TRUE;
    int x, y;
    kelgtkEventPoint(area, ev->window, ev->x, ev->y, &x, &y);
    kelgtkStatusText(canvasStatus, ev->state, static_cast<int>(ev->button),
                     ev->type == GDK_2BUTTON_PRESS ? 1 : 0);
    // The button goes out as a character, not a number: button 2 becomes '0' + 2, which is '2'.
    // The next argument is 1 for a press or double click and 0 for a release.
    if (KelCallbackAs<ButtonCallback>(fn)(e, '0' + static_cast<int>(ev->button), release ? 0 : 1, x, y,
                                          canvasStatus) == KEL_RESULT_CLOSE)
      closeWith(area);
    return TRUE;
  });
}

gboolean canvasMotion(GtkWidget* area, GdkEventMotion* ev, gpointer)
{
  return kelgtkGuard<gboolean>(FALSE, [&]() -> gboolean {
    KelElement* e = canvasOf(area);
    if (!e)
      return FALSE;
    enterLeave(e, true);
    // "ENTERWINDOW_CB" may have unmapped the canvas, so the element is looked up again before it
    // is used.
    if (canvasOf(area) != e)
      return TRUE;
    KelCallback fn = kelgtkCallback(e, "MOTION_CB");
    if (!fn)
      return TRUE;
    int x, y;
    kelgtkEventPoint(area, ev->window, ev->x, ev->y, &x, &y);
    kelgtkStatusText(canvasStatus, ev->state, 0, 0);
    // The result is not read: unlike a button or key callback, a motion callback cannot close the
    // loop.
    KelCallbackAs<MotionCallback>(fn)(e, x, y, canvasStatus);
    return TRUE;
  });
}

gboolean canvasWheel(GtkWidget* area, GdkEventScroll* ev, gpointer)
{
  return kelgtkGuard<gboolean>(FALSE, [&]() -> gboolean {
    KelElement* e = canvasOf(area);
    if (!e)
      return FALSE;
    // Notches away from the user are positive.
    double notches;
    // Smooth scrolling brings fractions of a notch, and its delta_y is positive towards the user,
    // hence the changed sign in that branch.
    if (ev->direction == GDK_SCROLL_UP)
      notches = 1.0;
    else if (ev->direction == GDK_SCROLL_DOWN)
      notches = -1.0;
    else if (ev->direction == GDK_SCROLL_SMOOTH)
      notches = -ev->delta_y;
    else
      return FALSE; // the wheel turns one way only
    KelCallback fn = kelgtkCallback(e, "WHEEL_CB");
    if (fn)
    {
      // The position on the screen, as the wheel reports it.
      kelgtkStatusText(canvasStatus, ev->state, 0, 0);
      KelCallbackAs<WheelCallback>(fn)(e, static_cast<float>(notches), static_cast<int>(ev->x_root),
                                       static_cast<int>(ev->y_root), canvasStatus);
      return TRUE;
    }
    GtkWidget* bar = kelgtkScrollBar(e, 0);
    if (!bar)
      return TRUE;
    // Without a callback the wheel moves the vertical bar a tenth of a page per notch.
    const float ymin = KelGetFloat(e, "YMIN"), ymax = KelGetFloat(e, "YMAX"), dy = KelGetFloat(e, "DY");
    // An empty range counts as wholly visible, which also avoids the division by zero.
    int page = kScale;
    if (ymax != ymin)
    {
      // With YMIN 0, YMAX 100 and DY 10 the page is 10 / 100 * 30,000 = 3,000. The comparison of v
      // with itself fails only for a value that is not a number, which then counts as a full page;
      // small and negative results become 1.
      const double v = static_cast<double>(dy) / (static_cast<double>(ymax) - ymin) * kScale;
      page = v >= kScale || !(v == v) ? kScale : (v < 1.0 ? 1 : static_cast<int>(v));
    }
    const int current = static_cast<int>(gtk_range_get_value(GTK_RANGE(bar)));
    // With a page of 3,000 one notch away from the user takes 300 off, so 1,500 becomes 1,200.
    int pos = current - static_cast<int>(page * 0.1 * notches);
    // The highest position leaves room for one page: 27,000 for a page of 3,000. It never falls
    // below 1, the bar's lowest position, even when the page fills the whole scale.
    const int top = kScale - page > 1 ? kScale - page : 1;
    if (pos > top)
      pos = top;
    if (pos < 1)
      pos = 1;
    // The wheel takes the path of a dragged thumb, so "SCROLL_CB" hears of it as tracking.
    kelgtkScroll(e, 0, KEL_SCROLL_THUMBTRACK, pos);
    return TRUE;
  });
}

gboolean canvasKey(GtkWidget* area, GdkEventKey* ev, gpointer)
{
  return kelgtkGuard<gboolean>(FALSE, [&]() -> gboolean {
    KelElement* e = canvasOf(area);
    if (!e)
      return FALSE;
    // Tab belongs to the dialog's navigation.
    if (ev->keyval == GDK_KEY_Tab || ev->keyval == GDK_KEY_ISO_Left_Tab || ev->keyval == GDK_KEY_KP_Tab)
      return FALSE;
    // Other keys end here whether or not a callback exists. Passed on, arrow keys would reach
    // GTK's window bindings and move the focus off the canvas.
    kelgtkCanvasKey(e, ev, ev->type == GDK_KEY_PRESS ? 1 : 0);
    return TRUE;
  });
}

gboolean canvasCrossing(GtkWidget* area, GdkEventCrossing* ev, gpointer)
{
  return kelgtkGuard<gboolean>(FALSE, [&]() -> gboolean {
    KelElement* e = canvasOf(area);
    // An inferior crossing is between the area and a child window inside it, so the pointer has
    // not left the canvas.
    if (!e || ev->detail == GDK_NOTIFY_INFERIOR)
      return FALSE;
    enterLeave(e, ev->type == GDK_ENTER_NOTIFY);
    return FALSE;
  });
}

gboolean canvasFocus(GtkWidget* area, GdkEventFocus* ev, gpointer)
{
  return kelgtkGuard<gboolean>(FALSE, [&]() -> gboolean {
    KelElement* e = canvasOf(area);
    if (!e)
      return FALSE;
    if (ev->in)
      kelgtkCallGetFocus(e);
    else
      kelgtkCallKillFocus(e);
    return FALSE;
  });
}

// Paint: "ACTION" (canvas, "POSX", "POSY"); "HDC_WMPAINT" holds the cairo_t of the drawing
// while the callback runs.
gboolean canvasDraw(GtkWidget* area, cairo_t* cr, gpointer)
{
  return kelgtkGuard<gboolean>(FALSE, [&]() -> gboolean {
    KelElement* e = canvasOf(area);
    KelCallback fn = e ? kelgtkCallback(e, "ACTION") : nullptr;
    if (!fn)
      return FALSE;
    const double x = KelGetFloat(e, "POSX");
    const double y = KelGetFloat(e, "POSY");
    // The attribute carries the pointer itself, not a text. The cairo_t belongs to GTK and is good
    // only for this draw signal, so it must not be kept.
    kelSetOwnAttribute(e, "HDC_WMPAINT", reinterpret_cast<const char*>(cr));
    KelCallbackAs<PaintCallback>(fn)(e, x, y);
    // The callback may have unmapped the canvas, so the attribute is cleared only while the
    // element still owns this widget.
    if (canvasOf(area) == e)
      kelSetOwnAttribute(e, "HDC_WMPAINT", nullptr);
    return FALSE;
  });
}

void canvasAllocated(GtkWidget* area, GdkRectangle* a, gpointer)
{
  kelgtkGuardVoid([&] {
    KelElement* e = canvasOf(area);
    if (!e)
      return;
    // Packs both sizes into one number: 300 by 200 gives 300 * 65,536 + 200 = 19,661,000. GTK also
    // emits this signal when only the position changed, and an equal key filters that out. The
    // separate "kel-size-reported" mark is needed because missing data reads as 0, which is also
    // the key of an empty area.
    const int key = ((a->width & 0xFFFF) << 16) | (a->height & 0xFFFF);
    if (g_object_get_data(G_OBJECT(area), "kel-size-reported") &&
        GPOINTER_TO_INT(g_object_get_data(G_OBJECT(area), "kel-reported-size")) == key)
      return;
    kelgtkCanvasResize(e);
  });
}

// Scroll bars: GTK's requests become the toolkit's; the bar does not move by itself, the
// driver moves it.
gboolean barChange(GtkRange* range, GtkScrollType type, gdouble value, gpointer horizontal)
{
  return kelgtkGuard<gboolean>(TRUE, [&]() -> gboolean {
    KelElement* e = kelgtkElementFromWindow(range);
    // canvasOf cannot serve here: the widget is a scroll bar, not the canvas's own handle.
    if (!e || e->className != KEL_CLASS_CANVAS)
      return FALSE;
    // Kinds without a case, such as GTK_SCROLL_START and GTK_SCROLL_END, stay KEL_SCROLL_OTHER.
    // kelgtkScroll ignores that, and the TRUE below keeps GTK from moving the bar, so they have no
    // effect.
    int request = KEL_SCROLL_OTHER;
    switch (type)
    {
    case GTK_SCROLL_STEP_BACKWARD:
    case GTK_SCROLL_STEP_UP:
    case GTK_SCROLL_STEP_LEFT:
      request = KEL_SCROLL_LINEUP;
      break;
    case GTK_SCROLL_STEP_FORWARD:
    case GTK_SCROLL_STEP_DOWN:
    case GTK_SCROLL_STEP_RIGHT:
      request = KEL_SCROLL_LINEDOWN;
      break;
    case GTK_SCROLL_PAGE_BACKWARD:
    case GTK_SCROLL_PAGE_UP:
    case GTK_SCROLL_PAGE_LEFT:
      request = KEL_SCROLL_PAGEUP;
      break;
    case GTK_SCROLL_PAGE_FORWARD:
    case GTK_SCROLL_PAGE_DOWN:
    case GTK_SCROLL_PAGE_RIGHT:
      request = KEL_SCROLL_PAGEDOWN;
      break;
    case GTK_SCROLL_JUMP:
      request = KEL_SCROLL_THUMBTRACK;
      break;
    default:
      break;
    }
    // The value is rounded, so 1,499.6 becomes 1,500. Only a thumb request uses it; the others
    // start from the bar's present position.
    kelgtkScroll(e, GPOINTER_TO_INT(horizontal), request, static_cast<int>(value + 0.5));
    return TRUE;
  });
}

// Runs after every button release on the bar, so a click on an arrow or the trough ends with
// KEL_SCROLL_ENDSCROLL just as a drag does.
gboolean barReleased(GtkWidget* bar, GdkEventButton*, gpointer horizontal)
{
  return kelgtkGuard<gboolean>(FALSE, [&]() -> gboolean {
    KelElement* e = kelgtkElementFromWindow(bar);
    if (e && e->className == KEL_CLASS_CANVAS)
      kelgtkScroll(e, GPOINTER_TO_INT(horizontal), KEL_SCROLL_ENDSCROLL, 0);
    return FALSE; // the bar ends its drag
  });
}

} // namespace

// After this the next enter or motion event reports "ENTERWINDOW_CB" again, even though no leave
// was seen.
void kelgtkCanvasReset(void)
{
  pointerInside = false;
}

// The buffer needs room for seven bytes. Shift with a double click of button 1 gives S, a space,
// 1, two spaces and D; without a double click the text ends after five characters.
const char* kelgtkStatusText(char* b, guint state, int button, int doubleClick)
{
  b[0] = (state & GDK_SHIFT_MASK) ? 'S' : ' ';
  b[1] = (state & GDK_CONTROL_MASK) ? 'C' : ' ';
  // A press does not hold its own button in the state yet; a release still does. Either way
  // the button of the event is marked.
  b[2] = (state & GDK_BUTTON1_MASK) || button == 1 ? '1' : ' ';
  b[3] = (state & GDK_BUTTON2_MASK) || button == 2 ? '2' : ' ';
  b[4] = (state & GDK_BUTTON3_MASK) || button == 3 ? '3' : ' ';
  b[5] = doubleClick ? 'D' : '\0';
  b[6] = '\0';
  return b;
}

void kelgtkCanvasKey(KelElement* canvas, const GdkEventKey* ev, int down)
{
  // A code of 0 means the key has no toolkit code, and then no callback is made.
  const int code = kelgtkTranslateKeyEvent(ev);
  KelCallback fn = code ? kelgtkCallback(canvas, "KEYPRESS_CB") : nullptr;
  GtkWidget* w = kelgtkWidget(canvas);
  if (fn && KelCallbackAs<KeyCallback>(fn)(canvas, code, down) == KEL_RESULT_CLOSE)
    closeWith(w);
}

// Carries out one scroll request: finds the new position on the bar's scale, moves the bar,
// converts to the real value and calls "SCROLL_CB". With a range of 0 to 100, a page of 10 and the
// bar at 1,500, a line down moves by 300 to 1,800, which is reported as 1,800 * 100 / 30,000 = 6.
void kelgtkScroll(KelElement* e, int horizontal, int request, int thumb)
{
  GtkWidget* bar = kelgtkScrollBar(e, horizontal);
  if (!bar || request == KEL_SCROLL_OTHER)
    return;
  const char* kMin = horizontal ? "XMIN" : "YMIN";
  const char* kMax = horizontal ? "XMAX" : "YMAX";
  const char* kPage = horizontal ? "DX" : "DY";
  const char* kPos = horizontal ? "POSX" : "POSY";
  const char* kOther = horizontal ? "POSY" : "POSX";
  // The request is the index, so the KEL_SCROLL_ values used here must stay within 0 to 5 and in
  // the order of these columns. The first row is the vertical bar, the second the horizontal one.
  static const int kCodes[2][6] = {{1, 2, 3, 4, 12, 5}, {8, 9, 6, 7, 11, 10}};
  const int code = kCodes[horizontal ? 1 : 0][request];

  const double mn = KelGetFloat(e, kMin), mx = KelGetFloat(e, kMax);
  const double range = mx - mn;
  // The page on the bar's scale; a page larger than the range is the whole bar.
  int page = kScale;
  if (range != 0.0)
  {
    const double v = KelGetFloat(e, kPage) / range * kScale;
    page = !(v == v) || v >= kScale ? kScale : (v < 1.0 ? 1 : static_cast<int>(v));
  }
  // A tenth of the page, cut to a whole number: 300 for a page of 3,000.
  const int line = static_cast<int>(page * 0.1);
  const int top = kScale - page > 1 ? kScale - page : 1;
  GtkAdjustment* adj = gtk_range_get_adjustment(GTK_RANGE(bar));
  const int current = static_cast<int>(gtk_adjustment_get_value(adj) + 0.5);
  KelCallback fn = kelgtkCallback(e, "SCROLL_CB");

  int pos = current;
  switch (request)
  {
  case KEL_SCROLL_LINEUP:
    pos = current - line < 1 ? 1 : current - line;
    break;
  case KEL_SCROLL_LINEDOWN:
    pos = current + line > top ? top : current + line;
    break;
  case KEL_SCROLL_PAGEUP:
    pos = current - page < 1 ? 1 : current - page;
    break;
  case KEL_SCROLL_PAGEDOWN:
    // With a page of 3,000, a page down from 26,000 would reach 29,000 and stops at the top
    // position of 27,000.
    pos = current + page > top ? top : current + page;
    break;
  case KEL_SCROLL_THUMBTRACK:
    pos = thumb;
    break;
  default:
    pos = current > top ? top : current;
    break;
  }
  if (request != KEL_SCROLL_ENDSCROLL)
  {
    // The block ends the quiet before "SCROLL_CB" is called further down, so what the program does
    // in its callback is not covered by it.
    KelgtkQuiet quiet;
    gtk_adjustment_set_value(adj, pos);
  }
  const bool tracking = request == KEL_SCROLL_THUMBTRACK || request == KEL_SCROLL_ENDSCROLL;
  // The adjustment set up by kelgtkSetScrollBar ends at 30,001, so with a page of 3,000 a thumb
  // can be dragged to 27,001. Cut to 27,000 it reports 90 for a range of 0 to 100, and the page of
  // 10 ends exactly at 100.
  if (request == KEL_SCROLL_THUMBTRACK && pos > top)
    pos = top;
  const double real = mn + pos * range / kScale;
  // Line and page steps do not write the position attribute here; the release that follows a click
  // sends KEL_SCROLL_ENDSCROLL, which stores the position read back from the bar.
  if (request == KEL_SCROLL_ENDSCROLL || (request == KEL_SCROLL_THUMBTRACK && fn))
  {
    char text[64];
    std::snprintf(text, sizeof text, "%f", real);
    kelStoreOwnAttribute(e, kPos, text);
  }
  if (!fn)
  {
    // Without a callback the canvas is asked to repaint. Line and page steps skip this and leave
    // it to KEL_SCROLL_ENDSCROLL.
    if (tracking)
      gtk_widget_queue_draw(kelgtkWidget(e));
    return;
  }
  // The callback gets both axes whichever bar moved, so the resting one is taken from its
  // attribute.
  const float other = KelGetFloat(e, kOther);
  const float x = horizontal ? static_cast<float>(real) : other;
  const float y = horizontal ? other : static_cast<float>(real);
  KelCallbackAs<ScrollCallback>(fn)(e, code, x, y);
}

// Needs the bars already stored on the drawing area, as createCanvas does, since kelgtkScrollBar
// finds them there. Press and release, enter and leave, and focus in and out share handlers that
// tell them apart by the event.
void kelgtkConnectCanvas(KelElement* e)
{
  GtkWidget* area = kelgtkWidget(e);
  g_signal_connect(area, "button-press-event", G_CALLBACK(canvasButton), nullptr);
  g_signal_connect(area, "button-release-event", G_CALLBACK(canvasButton), nullptr);
  g_signal_connect(area, "motion-notify-event", G_CALLBACK(canvasMotion), nullptr);
  g_signal_connect(area, "scroll-event", G_CALLBACK(canvasWheel), nullptr);
  g_signal_connect(area, "key-press-event", G_CALLBACK(canvasKey), nullptr);
  g_signal_connect(area, "key-release-event", G_CALLBACK(canvasKey), nullptr);
  g_signal_connect(area, "enter-notify-event", G_CALLBACK(canvasCrossing), nullptr);
  g_signal_connect(area, "leave-notify-event", G_CALLBACK(canvasCrossing), nullptr);
  g_signal_connect(area, "focus-in-event", G_CALLBACK(canvasFocus), nullptr);
  g_signal_connect(area, "focus-out-event", G_CALLBACK(canvasFocus), nullptr);
  // GTK runs handlers in the order of connection. The background painter is connected while the
  // canvas is created and has to stay ahead of this one, or it would paint over what "ACTION"
  // drew.
  g_signal_connect(area, "draw", G_CALLBACK(canvasDraw), nullptr);
  g_signal_connect(area, "size-allocate", G_CALLBACK(canvasAllocated), nullptr);
  for (int horizontal = 0; horizontal < 2; ++horizontal)
  {
    GtkWidget* bar = kelgtkScrollBar(e, horizontal);
    if (!bar)
      continue;
    // The loop index travels as the handler's data: 0 for the vertical bar, 1 for the horizontal
    // one, the same numbering kelgtkScroll expects.
    g_signal_connect(bar, "change-value", G_CALLBACK(barChange), GINT_TO_POINTER(horizontal));
    g_signal_connect(bar, "button-release-event", G_CALLBACK(barReleased), GINT_TO_POINTER(horizontal));
  }
  kelgtkAcceptDrops(e, area);
}
