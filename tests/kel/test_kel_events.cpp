// Events reaching the callbacks: real GDK events delivered to mapped widgets, and what the
// callbacks receive and what their results do.
#include "KelEventHelpers.h"
#include "KelGuiFixture.h"

#include <gdk/gdkx.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace keltest;

namespace
{

// Shared by the recording callbacks, which append one text line per call. The tests compare the
// whole vector, so a missing call, an extra one or a wrong order fails alike. The callbacks are
// plain functions without user data, hence the global, and SetUp empties it before each test.
std::vector<std::string> calls;
// Keyed by the short name that a callback passes to answer(), such as "button" or "text". The
// results are used up from the front, one for each call.
std::map<std::string, std::vector<int>> answers; // per callback, results to give in turn

// Takes the next planned result of a callback. With {KEL_RESULT_IGNORE, 'X'} the first call gets
// the refusal, the second 'X', and any later one falls back to "otherwise". It looks up with
// find(), so that asking does not create an empty entry.
int answer(const std::string& name, int otherwise = KEL_RESULT_DEFAULT)
{
  auto it = answers.find(name);
  if (it == answers.end() || it->second.empty())
    return otherwise;
  const int r = it->second.front();
  it->second.erase(it->second.begin());
  return r;
}

// An element without a name is logged as "?", since a std::string must not be built from a null
// pointer.
std::string nameOf(KelElement* e)
{
  const char* n = KelGetName(e);
  return n ? n : "?";
}

// The arguments go through C varargs, so a std::string has to be passed as its c_str(). Text
// beyond 511 characters is cut off, not overrun.
template <typename... A>
std::string fmt(const char* f, A... a)
{
  char b[512];
  std::snprintf(b, sizeof b, f, a...);
  return b;
}

// "%c" prints the button as a character, so the library has to pass '1' or '3' and not the number
// 1 or 3. The brackets make the blanks in the status text count in a comparison: "button cv 1 1 10
// 20 [S 1  ]" is button 1 pressed at 10, 20 with Shift.
int onButton(KelElement* e, int b, int pressed, int x, int y, char* status)
{
  calls.push_back(fmt("button %s %c %d %d %d [%s]", nameOf(e).c_str(), b, pressed, x, y, status));
  return answer("button");
}

int onMotion(KelElement* e, int x, int y, char* status)
{
  calls.push_back(fmt("motion %s %d %d [%s]", nameOf(e).c_str(), x, y, status));
  return KEL_RESULT_DEFAULT;
}

int onWheel(KelElement* e, float delta, int x, int y, char* status)
{
  calls.push_back(fmt("wheel %s %.2f %d %d [%s]", nameOf(e).c_str(), delta, x, y, status));
  return KEL_RESULT_DEFAULT;
}

// Four decimals are enough to tell one line step from none: on a range of 0 to 10 with a page of
// 0.1, a line moves the position by 0.01, from 5.0000 to 5.0100.
int onScroll(KelElement* e, int code, float x, float y)
{
  calls.push_back(fmt("scroll %s %d %.4f %.4f", nameOf(e).c_str(), code, x, y));
  return KEL_RESULT_DEFAULT;
}

int onKeyPress(KelElement* e, int code, int down)
{
  calls.push_back(fmt("keypress %s %d %d", nameOf(e).c_str(), code, down));
  return KEL_RESULT_DEFAULT;
}

int onKey(KelElement* e, int code)
{
  calls.push_back(fmt("key %s %d", nameOf(e).c_str(), code));
  return answer("key");
}

// Registered for toggles, for menu entries and as a dialog's "SHOW_CB", so what the number means
// depends on the element named in the line.
int onState(KelElement* e, int state)
{
  calls.push_back(fmt("state %s %d", nameOf(e).c_str(), state));
  return answer("state");
}

// Besides button actions this also serves as help, key, window entering and menu closing callback
// in some tests; there the name in the line tells which element it was called for.
int onAction(KelElement* e)
{
  calls.push_back("action " + nameOf(e));
  return answer("action");
}

int onList(KelElement* e, char* text, int item, int state)
{
  calls.push_back(fmt("list %s %s %d %d", nameOf(e).c_str(), text, item, state));
  return KEL_RESULT_DEFAULT;
}

// Reads the element's text and caret while the callback runs, so the line shows both states:
// "after" is the text the key would give, "before" what the element still answers. Each value is
// copied into a string before the next attribute is read, so the line does not depend on how long
// the returned pointer stays valid.
int onText(KelElement* e, int code, char* after)
{
  const char* before = KelGetAttribute(e, "VALUE");
  const std::string b = before ? before : "(null)";
  const char* caret = KelGetAttribute(e, "CARET");
  const std::string c = caret ? caret : "(null)";
  calls.push_back(fmt("text %s %d [%s] before [%s] caret %s", nameOf(e).c_str(), code, after, b.c_str(), c.c_str()));
  return answer("text");
}

int onMask(KelElement* e, int n)
{
  calls.push_back(fmt("mask %s %d", nameOf(e).c_str(), n));
  return KEL_RESULT_DEFAULT;
}

int onPlain(KelElement* e)
{
  calls.push_back("plain " + nameOf(e));
  return answer("plain");
}

int onFocusLost(KelElement* e, int n)
{
  calls.push_back(fmt("lost %s %d", nameOf(e).c_str(), n));
  return KEL_RESULT_DEFAULT;
}

int onDrop(KelElement* e, char* name, int left, int x, int y)
{
  calls.push_back(fmt("drop %s %s %d %d %d", nameOf(e).c_str(), name, left, x, y));
  return answer("drop");
}

// Looks into the element's own attribute table for the paint context, which is to be there while
// the callback runs; the canvas test checks that it is gone afterwards.
int onPaint(KelElement* e, double x, double y)
{
  const bool context = kelTableGet(e->attributes, "HDC_WMPAINT") != nullptr;
  calls.push_back(fmt("paint %s %.2f %.2f %s", nameOf(e).c_str(), x, y, context ? "with context" : "no context"));
  return KEL_RESULT_DEFAULT;
}

int onResize(KelElement* e, int w, int h)
{
  calls.push_back(fmt("resize %s %dx%d", nameOf(e).c_str(), w, h));
  return KEL_RESULT_DEFAULT;
}

// What the mapping callback sees: whether the element has its window and is being mapped.
int onMap(KelElement* e)
{
  const char* window = kelgtkWidget(e) ? "window" : "no window";
  const char* mapping = kelGetInheritedAttribute(e, "KELWIN_IS_MAPPING") ? "mapping" : "not mapping";
  calls.push_back(fmt("map %s %s %s", nameOf(e).c_str(), window, mapping));
  return answer("map");
}

// Logs before it hands over to the default mapping, so the line stands ahead of whatever that
// mapping calls. The default's result is passed on, since this method replaces the inherited one
// and the element still needs its window.
int classMap(KelElement* e, KelElement* parent)
{
  calls.push_back(fmt("class map %s in %s", nameOf(e).c_str(), nameOf(parent).c_str()));
  return kelClassDefaultMap(e, parent);
}

void classUnmap(KelElement* e)
{
  calls.push_back("class unmap " + nameOf(e));
}

// Returns the element so that a name can be given in the middle of a nested constructor call. The
// names matter beyond the log: attributes such as "DEFAULTENTER" and "MENU" refer to elements by
// them.
KelElement* named(const char* name, KelElement* e)
{
  KelSetHandleName(name, e);
  return e;
}

// Fixture of the tests here: it registers the recording callbacks under short names, which the
// tests then put into attributes such as "BUTTON_CB", and it starts each test with an empty log
// and no planned results.
class KelEvents : public KelGuiFixture
{
protected:
  // Registers every name anew for each test, which also undoes a test that put its own function
  // under one of them, as the text test does with "text".
  void SetUp() override
  {
    KelGuiFixture::SetUp();
    calls.clear();
    answers.clear();
    KelSetFunction("button", KelToCallback(onButton));
    KelSetFunction("motion", KelToCallback(onMotion));
    KelSetFunction("wheel", KelToCallback(onWheel));
    KelSetFunction("scroll", KelToCallback(onScroll));
    KelSetFunction("keypress", KelToCallback(onKeyPress));
    KelSetFunction("key", KelToCallback(onKey));
    KelSetFunction("state", KelToCallback(onState));
    KelSetFunction("action", KelToCallback(onAction));
    KelSetFunction("list", KelToCallback(onList));
    KelSetFunction("text", KelToCallback(onText));
    KelSetFunction("mask", KelToCallback(onMask));
    KelSetFunction("plain", KelToCallback(onPlain));
    KelSetFunction("lost", KelToCallback(onFocusLost));
    KelSetFunction("drop", KelToCallback(onDrop));
    KelSetFunction("paint", KelToCallback(onPaint));
    KelSetFunction("resize", KelToCallback(onResize));
    KelSetFunction("map", KelToCallback(onMap));
  }

  // Puts the child into a dialog named "dlg", the name to expect in the log for calls about the
  // dialog itself. The size is set before showing, so the first layout uses it. Attributes a test
  // sets on the result come after the showing, which therefore does not call their callbacks.
  KelElement* shown(KelElement* child, const char* size = "320x240")
  {
    KelElement* d = keep(named("dlg", KelDialog(child)));
    KelSetAttribute(d, "RASTERSIZE", size);
    showAndWait(d);
    return d;
  }

  static GtkWidget* window(KelElement* dialog) { return kelgtkWidget(dialog); }

  // The text of a row of a list's tree view, centre of its row in the view's bin window.
  static void clickRow(KelElement* list, int row, GdkEventType kind = GDK_BUTTON_PRESS, guint state = 0)
  {
    // Rows count from 0 while the list's items count from 1: clickRow(list, 2) hits item 3.
    GtkWidget* view = kelgtkListView(list);
    GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
    GdkRectangle r;
    // Without a column GTK fills in just the vertical extent and leaves x at 0, so the click lands
    // 5 pixels from the left edge. The rectangle is relative to the bin window, which is why the
    // events have to go to that window and not to the view's own.
    gtk_tree_view_get_background_area(GTK_TREE_VIEW(view), path, nullptr, &r);
    gtk_tree_path_free(path);
    GdkWindow* bin = gtk_tree_view_get_bin_window(GTK_TREE_VIEW(view));
    button(view, kind, 1, r.x + 5, r.y + r.height / 2, state, false, bin);
    // GDK's state tells which buttons were down before the event, so the release carries the mask
    // of button 1 and the press does not.
    if (kind != GDK_2BUTTON_PRESS)
      button(view, GDK_BUTTON_RELEASE, 1, r.x + 5, r.y + r.height / 2, state | GDK_BUTTON1_MASK, false, bin);
  }
};

} // namespace

TEST_F(KelEvents, CanvasButtonsCarryTheStatusText)
{
  KelElement* cv = named("cv", KelCanvas(nullptr));
  KelSetAttribute(cv, "BUTTON_CB", "button");
  shown(cv);
  GtkWidget* area = kelgtkWidget(cv);

  // The status text has one place each for Shift, Control and the buttons 1, 2 and 3. The button
  // being pressed counts as held although GDK's state does not hold it yet: a press of button 1
  // with just the Shift mask gives "S 1  ".
  button(area, GDK_BUTTON_PRESS, 1, 10, 20, GDK_SHIFT_MASK);
  button(area, GDK_BUTTON_RELEASE, 1, 11, 21, GDK_BUTTON1_MASK);
  button(area, GDK_BUTTON_PRESS, 3, 5, 6, GDK_CONTROL_MASK | GDK_BUTTON1_MASK);
  button(area, GDK_BUTTON_RELEASE, 3, 5, 6, GDK_CONTROL_MASK | GDK_BUTTON1_MASK | GDK_BUTTON3_MASK);
  EXPECT_EQ(calls, (std::vector<std::string>{"button cv 1 1 10 20 [S 1  ]", "button cv 1 0 11 21 [  1  ]",
                                             "button cv 3 1 5 6 [ C1 3]", "button cv 3 0 5 6 [ C1 3]"}));
  EXPECT_TRUE(gtk_widget_is_focus(area)); // a press gives the canvas the focus

  // A double click as GDK reports it (press, release, press, double press, release) reaches the
  // callback as press, release, double click, release.
  calls.clear();
  button(area, GDK_BUTTON_PRESS, 1, 7, 8, GDK_SHIFT_MASK, true);
  button(area, GDK_BUTTON_RELEASE, 1, 7, 8, GDK_SHIFT_MASK | GDK_BUTTON1_MASK, true);
  button(area, GDK_BUTTON_PRESS, 1, 7, 8, GDK_SHIFT_MASK, true);
  button(area, GDK_2BUTTON_PRESS, 1, 7, 8, GDK_SHIFT_MASK, true);
  button(area, GDK_BUTTON_RELEASE, 1, 7, 8, GDK_SHIFT_MASK | GDK_BUTTON1_MASK, true);
  drain();
  // Five events give four calls. The double click takes the place of the second plain press and is
  // marked by a "D" after the five usual places.
  EXPECT_EQ(calls, (std::vector<std::string>{"button cv 1 1 7 8 [S 1  ]", "button cv 1 0 7 8 [S 1  ]",
                                             "button cv 1 1 7 8 [S 1  D]", "button cv 1 0 7 8 [S 1  ]"}));

  // Motion with the middle button held.
  KelSetAttribute(cv, "MOTION_CB", "motion");
  calls.clear();
  // No button changes here, so the held one comes from the event's state alone and fills the
  // fourth place of the status text.
  motion(area, 30, 40, GDK_BUTTON2_MASK);
  EXPECT_EQ(calls, (std::vector<std::string>{"motion cv 30 40 [   2 ]"}));

  // A -3 closes: the dialog is hidden.
  answers["button"] = {KEL_RESULT_CLOSE};
  button(area, GDK_BUTTON_PRESS, 1, 1, 1);
  EXPECT_FALSE(gtk_widget_get_visible(window(KelGetDialog(cv))));
  drain();
}

TEST_F(KelEvents, WheelDirectionAndAmount)
{
  KelElement* cv = named("cv", KelCanvas(nullptr));
  KelSetAttribute(cv, "WHEEL_CB", "wheel");
  shown(cv);
  GtkWidget* area = kelgtkWidget(cv);
  // Each event carries two pairs of coordinates, and the callback is to get the second, 300 and
  // 400, not the 5 and 6 inside the canvas.
  wheel(area, GDK_SCROLL_DOWN, 5, 6, 300, 400); // towards the user
  wheel(area, GDK_SCROLL_UP, 5, 6, 301, 402, GDK_SHIFT_MASK);
  wheel(area, GDK_SCROLL_LEFT, 5, 6, 301, 402); // not a wheel turn
  EXPECT_EQ(calls, (std::vector<std::string>{"wheel cv -1.00 300 400 [     ]", "wheel cv 1.00 301 402 [S    ]"}));
}

TEST_F(KelEvents, WheelWithoutCallbackMovesTheVerticalBar)
{
  KelElement* cv = named("cv", KelCanvas(nullptr));
  KelSetAttributes(cv, "SBV=YES, YMIN=0, YMAX=1, DY=0.1");
  shown(cv);
  KelSetAttribute(cv, "POSY", "0.5");
  GtkWidget* bar = kelgtkScrollBar(cv, 0);
  ASSERT_NE(bar, nullptr);
  // The bar runs on a scale of 30,000 whatever the range of the attributes: 0.5 on 0 to 1 gives
  // 15000.
  EXPECT_EQ(gtk_range_get_value(GTK_RANGE(bar)), 15000);
  GtkWidget* area = kelgtkWidget(cv);
  wheel(area, GDK_SCROLL_UP, 5, 5, 0, 0); // one notch away from the user: a tenth of the page up
  // "DY" of 0.1 makes a page of 3000 and a notch of 300, hence 15000 - 300 = 14700. The two
  // notches down that follow give 14700 + 600 = 15300.
  EXPECT_EQ(gtk_range_get_value(GTK_RANGE(bar)), 14700);
  wheel(area, GDK_SCROLL_DOWN, 5, 5, 0, 0);
  wheel(area, GDK_SCROLL_DOWN, 5, 5, 0, 0);
  EXPECT_EQ(gtk_range_get_value(GTK_RANGE(bar)), 15300);
  KelSetAttribute(cv, "POSY", "0");
  // Position 0 is the bar's value 1, because the bar's lower end is 1 and not 0.
  EXPECT_EQ(gtk_range_get_value(GTK_RANGE(bar)), 1);
  wheel(area, GDK_SCROLL_UP, 5, 5, 0, 0);
  EXPECT_EQ(gtk_range_get_value(GTK_RANGE(bar)), 1); // never below 1
}

TEST_F(KelEvents, ScrollBarCodesAndPositions)
{
  KelElement* cv = named("cv", KelCanvas(nullptr));
  // The page is "DX" over the range: 0.1 of 10 on the scale of 30,000 is 300 across. Down the side
  // it is 0.1 of 1, which is 3000. A line is a tenth of a page, 30 and 300.
  KelSetAttributes(cv, "SCROLLBAR=YES, XMIN=0, XMAX=10, YMIN=0, YMAX=1, DX=0.1, DY=0.1, SCROLL_CB=scroll");
  shown(cv);
  KelSetAttribute(cv, "POSX", "5");
  KelSetAttribute(cv, "POSY", "0.25");
  GtkWidget* h = kelgtkScrollBar(cv, 1);
  GtkWidget* v = kelgtkScrollBar(cv, 0);
  EXPECT_EQ(gtk_range_get_value(GTK_RANGE(h)), 15000);

  // The horizontal bar: page 300, line 30 on the scale of 30,000.
  kelgtkScroll(cv, 1, KEL_SCROLL_LINEDOWN, 0);
  kelgtkScroll(cv, 1, KEL_SCROLL_LINEUP, 0);
  kelgtkScroll(cv, 1, KEL_SCROLL_PAGEDOWN, 0);
  kelgtkScroll(cv, 1, KEL_SCROLL_PAGEUP, 0);
  // The callback hears 9.9000, which is 29700, the scale less one page of 300. The bar itself
  // comes to rest at 29701, since its values start at 1.
  kelgtkScroll(cv, 1, KEL_SCROLL_THUMBTRACK, 29999); // held below the top for the callback
  EXPECT_EQ(gtk_range_get_value(GTK_RANGE(h)), 29701); // GTK keeps the thumb inside the bar
  // Moving the bar from the program leaves no line in the log. The end of the scroll is then
  // passed 0 as position but reports 5.0000, so it takes the position from the bar.
  gtk_range_set_value(GTK_RANGE(h), 15000);
  kelgtkScroll(cv, 1, KEL_SCROLL_ENDSCROLL, 0);
  EXPECT_STREQ(KelGetAttribute(cv, "POSX"), "5.000000");
  // The same KEL_SCROLL constants arrive as other numbers depending on the bar: 6 to 11 for the
  // horizontal one here, 1 to 5 and 12 for the vertical one below.
  EXPECT_EQ(calls, (std::vector<std::string>{"scroll cv 9 5.0100 0.2500", "scroll cv 8 5.0000 0.2500",
                                             "scroll cv 7 5.1000 0.2500", "scroll cv 6 5.0000 0.2500",
                                             "scroll cv 11 9.9000 0.2500", "scroll cv 10 5.0000 0.2500"}));
  // The vertical bar's codes, and the position never below 1.
  calls.clear();
  // The vertical bar starts at 1, so a line up stays there and prints as 0.0000. A line down
  // reaches 301, about 0.0100, and a page down from 1 reaches 3001, about 0.1000.
  KelSetAttribute(cv, "POSY", "0");
  kelgtkScroll(cv, 0, KEL_SCROLL_LINEUP, 0);
  kelgtkScroll(cv, 0, KEL_SCROLL_LINEDOWN, 0);
  kelgtkScroll(cv, 0, KEL_SCROLL_PAGEUP, 0);
  kelgtkScroll(cv, 0, KEL_SCROLL_PAGEDOWN, 0);
  kelgtkScroll(cv, 0, KEL_SCROLL_THUMBTRACK, 6000);
  kelgtkScroll(cv, 0, KEL_SCROLL_ENDSCROLL, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"scroll cv 1 5.0000 0.0000", "scroll cv 2 5.0000 0.0100",
                                             "scroll cv 3 5.0000 0.0000", "scroll cv 4 5.0000 0.1000",
                                             "scroll cv 12 5.0000 0.2000", "scroll cv 5 5.0000 0.2000"}));
  EXPECT_STREQ(KelGetAttribute(cv, "POSY"), "0.200000");

  // The mouse on the bar: a press in the trough moves the thumb there, the release ends the
  // scroll and stores the position.
  calls.clear();
  GtkAllocation a;
  gtk_widget_get_allocation(h, &a);
  // Three quarters along the bar lies to the right of the thumb, which stands at the middle.
  button(h, GDK_BUTTON_PRESS, 1, a.width * 3 / 4, a.height / 2);
  button(h, GDK_BUTTON_RELEASE, 1, a.width * 3 / 4, a.height / 2, GDK_BUTTON1_MASK);
  ASSERT_FALSE(calls.empty());
  // Just the last call is compared: how many come before it, and where the thumb ends up, depends
  // on GTK and its theme. The stored position is therefore checked against the bar's own value and
  // not against a fixed number.
  EXPECT_EQ(calls.back().substr(0, 12), "scroll cv 10");
  const double value = gtk_range_get_value(GTK_RANGE(h));
  EXPECT_GT(value, 15000);
  EXPECT_EQ(str(KelGetAttribute(cv, "POSX")), fmt("%f", value * 10 / 30000));
  (void)v;
}

TEST_F(KelEvents, ScrollWithoutCallbackRedrawsAndStoresAtTheEnd)
{
  KelElement* cv = named("cv", KelCanvas(nullptr));
  KelSetAttributes(cv, "SBH=YES, XMIN=0, XMAX=10, ACTION=paint");
  shown(cv);
  // 6000 of 30,000 on a range of 0 to 10 is position 2, which the attribute shows once the scroll
  // has ended.
  kelgtkScroll(cv, 1, KEL_SCROLL_THUMBTRACK, 6000);
  EXPECT_STREQ(KelGetAttribute(cv, "POSX"), "0.0"); // only the end of a scroll stores it
  kelgtkScroll(cv, 1, KEL_SCROLL_ENDSCROLL, 0);
  EXPECT_STREQ(KelGetAttribute(cv, "POSX"), "2.000000");
}

TEST_F(KelEvents, ListsNotifyTheOldItemThenTheNew)
{
  KelElement* single = named("single", KelList("list"));
  KelSetAttributes(single, "1=um, 2=dois, 3=tres, RASTERSIZE=120x100");
  KelElement* multiple = named("multi", KelList("list"));
  KelSetAttributes(multiple, "1=um, 2=dois, 3=tres, MULTIPLE=YES, RASTERSIZE=120x100");
  shown(KelHbox(single, multiple, nullptr));
  KelSetAttribute(single, "VALUE", "2");
  // The value of a multiple list has one sign per item, "+" for a selected one: here just the
  // first of three.
  KelSetAttribute(multiple, "VALUE", "+--");
  EXPECT_TRUE(calls.empty()); // the program's selection calls nothing

  clickRow(single, 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"list single dois 2 0", "list single tres 3 1"}));
  EXPECT_STREQ(KelGetAttribute(single, "VALUE"), "3");

  calls.clear();
  clickRow(multiple, 1);
  // A plain click replaces the selection, so item 1 is reported off (0) before item 2 is reported
  // on (1).
  EXPECT_EQ(calls, (std::vector<std::string>{"list multi um 1 0", "list multi dois 2 1"}));
  EXPECT_STREQ(KelGetAttribute(multiple, "VALUE"), "-+-");

  // A double click reports its item again, deselected and selected.
  calls.clear();
  GtkWidget* view = kelgtkListView(single);
  GtkTreePath* path = gtk_tree_path_new_from_indices(2, -1);
  // Emits the signal that GTK gives for a double click, without mouse events. Item 3 is still
  // selected from the click above, so both lines name the same item.
  gtk_tree_view_row_activated(GTK_TREE_VIEW(view), path, gtk_tree_view_get_column(GTK_TREE_VIEW(view), 0));
  gtk_tree_path_free(path);
  EXPECT_EQ(calls, (std::vector<std::string>{"list single tres 3 0", "list single tres 3 1"}));
}

TEST_F(KelEvents, RadioReportsTheToggleGoingOffFirst)
{
  KelElement* a = named("ta", KelToggle("A", "state"));
  KelElement* b = named("tb", KelToggle("B", "state"));
  KelElement* c = named("tc", KelToggle("C", "state"));
  // Switched on before the radio is built around it, so that the radio has a toggle to remember as
  // the last one from the start.
  KelSetAttribute(a, "VALUE", "ON");
  KelElement* radio = named("radio", KelRadio(KelVbox(a, b, c, nullptr)));
  KelElement* alone = named("alone", KelToggle("Sozinho", "state"));
  shown(KelVbox(radio, alone, nullptr));
  // The attribute holds the element pointer itself in the guise of a char*. The pointers are
  // compared, and it must not be read as text.
  EXPECT_EQ(kelGetInheritedAttribute(radio, "WIN_LASTTOGGLE"), reinterpret_cast<char*>(a));

  click(kelgtkWidget(b), 5, 5);
  EXPECT_EQ(calls, (std::vector<std::string>{"state ta 0", "state tb 1"}));
  EXPECT_EQ(kelGetInheritedAttribute(radio, "WIN_LASTTOGGLE"), reinterpret_cast<char*>(b));
  EXPECT_STREQ(KelGetAttribute(radio, "VALUE"), "tb");
  EXPECT_STREQ(KelGetAttribute(a, "VALUE"), "OFF");

  calls.clear();
  click(kelgtkWidget(b), 5, 5); // on already: still reported on
  EXPECT_EQ(calls, (std::vector<std::string>{"state tb 1"}));

  calls.clear();
  // A toggle outside a radio goes on and off with each click, so two clicks report 1 and then 0.
  // Those are the only lines expected below, as the two attribute changes must add none.
  click(kelgtkWidget(alone), 5, 5);
  click(kelgtkWidget(alone), 5, 5);
  KelSetAttribute(alone, "VALUE", "ON"); // the program's change calls nothing
  // A radio's value is the name of the toggle that is on.
  KelSetAttribute(radio, "VALUE", "tc");
  EXPECT_EQ(calls, (std::vector<std::string>{"state alone 1", "state alone 0"}));
  EXPECT_STREQ(KelGetAttribute(radio, "VALUE"), "tc");
}

TEST_F(KelEvents, ButtonsRunTheirActionAndReportTheMouse)
{
  KelElement* ok = named("ok", KelButton("Ok", "action"));
  KelSetAttribute(ok, "BUTTON_CB", "button");
  shown(ok);
  click(kelgtkWidget(ok), 4, 3, GDK_SHIFT_MASK);
  // The mouse callback hears the press and the release before the action runs. A result that
  // closes the dialog from the action thus comes after both have been reported.
  EXPECT_EQ(calls, (std::vector<std::string>{"button ok 1 1 4 3 [S 1  ]", "button ok 1 0 4 3 [S 1  ]", "action ok"}));
  answers["action"] = {KEL_RESULT_CLOSE};
  click(kelgtkWidget(ok), 4, 3);
  EXPECT_FALSE(gtk_widget_get_visible(window(KelGetDialog(ok))));
  drain();
}

TEST_F(KelEvents, TextCallbackRefusesAcceptsOrReplaces)
{
  KelElement* t = named("txt", KelText("text"));
  KelSetAttribute(t, "VALUE", "abc");
  KelElement* d = shown(t);
  GtkWidget* entry = kelgtkWidget(t);
  gtk_widget_grab_focus(entry);
  // Position -1 is the end of the text. GTK counts the caret from 0 but "CARET" counts from 1, so
  // behind "abc" it is 4.
  gtk_editable_set_position(GTK_EDITABLE(entry), -1);

  // One result for each of the three keys typed below. A character as result is put in place of
  // the typed one.
  answers["text"] = {KEL_RESULT_IGNORE, 'X', KEL_RESULT_DEFAULT};
  type(window(d), "x"); // refused: text and caret as before
  EXPECT_STREQ(KelGetAttribute(t, "VALUE"), "abc");
  EXPECT_STREQ(KelGetAttribute(t, "CARET"), "4");
  type(window(d), "x"); // replaced
  EXPECT_STREQ(KelGetAttribute(t, "VALUE"), "abcX");
  type(window(d), "x"); // accepted
  EXPECT_STREQ(KelGetAttribute(t, "VALUE"), "abcXx");
  // The second call still shows "abcx": the callback hears the text as typed, and its 'X' takes
  // effect once it has returned. The third call then sees "abcX" with the caret at 5.
  EXPECT_EQ(calls, (std::vector<std::string>{"text txt 120 [abcx] before [abc] caret 4",
                                             "text txt 120 [abcx] before [abc] caret 4",
                                             "text txt 120 [abcXx] before [abcX] caret 5"}));
  // Neither of these may stay in the element's table once a key has been handled; later reads of
  // the caret must come from the field itself.
  EXPECT_EQ(kelTableGet(t->attributes, "IGNORE_DRIVER_KELWIN"), nullptr);
  EXPECT_EQ(kelTableGet(t->attributes, "CARET"), nullptr);

  // Keys that move in the text reach the callback with the text unchanged; a refused
  // backspace leaves the text alone.
  calls.clear();
  // The Left key is accepted and moves the caret from 6 to 5. The backspace therefore stands
  // behind the "X" and would leave "abcx", which is the text its callback hears before refusing
  // it.
  answers["text"] = {KEL_RESULT_DEFAULT, KEL_RESULT_IGNORE};
  key(window(d), GDK_KEY_Left);
  key(window(d), GDK_KEY_BackSpace);
  EXPECT_EQ(calls, (std::vector<std::string>{"text txt 331 [abcXx] before [abcXx] caret 6",
                                             "text txt 8 [abcx] before [abcXx] caret 5"}));
  EXPECT_STREQ(KelGetAttribute(t, "VALUE"), "abcXx");
  EXPECT_STREQ(KelGetAttribute(t, "CARET"), "5");

  // A callback that sets "VALUE" itself keeps it.
  calls.clear();
  // The plus sign turns the lambda into a plain function pointer, the form in which the callbacks
  // are registered. From here on "text" no longer logs anything.
  KelSetFunction("text", KelToCallback(+[](KelElement* e, int, char*) {
                   KelSetAttribute(e, "VALUE", "novo");
                   // A refusal normally leaves the text as it was, here "abcXx". It must not undo
                   // what the callback has written itself.
                   return KEL_RESULT_IGNORE;
                 }));
  type(window(d), "y");
  EXPECT_STREQ(KelGetAttribute(t, "VALUE"), "novo");
}

TEST_F(KelEvents, MaskRefusesAndCompletes)
{
  KelElement* t = named("txt", KelText(nullptr));
  KelSetAttribute(t, "MASK_CB", "mask");
  KelElement* other = named("other", KelButton("Outro", nullptr));
  KelElement* d = shown(KelVbox(t, other, nullptr));
  KelSetAttribute(t, "MASK", "##-##");
  gtk_widget_grab_focus(kelgtkWidget(t));

  type(window(d), "1");
  EXPECT_STREQ(KelGetAttribute(t, "VALUE"), "1");
  type(window(d), "2"); // the separator is the only way on: it is added
  EXPECT_STREQ(KelGetAttribute(t, "VALUE"), "12-");
  EXPECT_STREQ(KelGetAttribute(t, "CARET"), "4");
  // A digit has to follow the dash, so "a" fits nowhere. The mask callback hears a refused key
  // with 0, as opposed to the 1 for a field left incomplete.
  type(window(d), "a"); // refused
  EXPECT_STREQ(KelGetAttribute(t, "VALUE"), "12-");
  EXPECT_STREQ(KelGetAttribute(t, "CARET"), "4");
  EXPECT_EQ(calls, (std::vector<std::string>{"mask txt 0"}));
  type(window(d), "34");
  EXPECT_STREQ(KelGetAttribute(t, "VALUE"), "12-34");
  type(window(d), "5");
  EXPECT_STREQ(KelGetAttribute(t, "VALUE"), "12-34");
  // Three backspaces lead from "12-34" over "12-3" and "12-" to "12". If the separator were added
  // again after a deletion, the user could never get past it.
  key(window(d), GDK_KEY_BackSpace);
  key(window(d), GDK_KEY_BackSpace);
  key(window(d), GDK_KEY_BackSpace);
  EXPECT_STREQ(KelGetAttribute(t, "VALUE"), "12"); // no completion after a backspace

  // A value the mask refuses is kept in the element but not shown.
  KelSetAttribute(t, "VALUE", "x9");
  // The two calls read different things: the first the value stored in the element, the second the
  // text the field shows.
  EXPECT_STREQ(kelGetInheritedAttribute(t, "VALUE"), "x9");
  EXPECT_STREQ(KelGetAttribute(t, "VALUE"), "12");

  // Leaving a field whose text is still incomplete tells the application.
  KelSetAttribute(t, "MASK", "\\(3-3)#");
  KelSetAttribute(t, "VALUE", "1");
  // GTK passes focus changes on to widgets while their window has the focus, so the window gets it
  // before the field does. The log is emptied after that, and what remains is the call for leaving
  // the field.
  focusWindow(window(d));
  gtk_widget_grab_focus(kelgtkWidget(t));
  calls.clear();
  gtk_widget_grab_focus(kelgtkWidget(other));
  EXPECT_EQ(calls, (std::vector<std::string>{"mask txt 1"}));
}

TEST_F(KelEvents, SettingAMaskFitsTheValue)
{
  KelElement* t = KelText(nullptr);
  KelElement* u = KelText(nullptr);
  KelSetAttribute(t, "VALUE", "ab");
  KelSetAttribute(u, "VALUE", "12");
  shown(KelVbox(t, u, nullptr));
  KelSetAttribute(t, "MASK", "(##)"); // "ab" cannot match: the completion of an empty text
  EXPECT_STREQ(KelGetAttribute(t, "VALUE"), "(");
  KelSetAttribute(u, "MASK", "##-##"); // "12" matches and is completed
  EXPECT_STREQ(KelGetAttribute(u, "VALUE"), "12-");
  KelSetAttribute(u, "MASK", "#["); // malformed: the text has no mask any more
  // "##-##" would refuse these letters, so their acceptance shows that the earlier mask is gone
  // too and not merely that the new one was turned down.
  KelSetAttribute(u, "VALUE", "zz");
  EXPECT_STREQ(KelGetAttribute(u, "VALUE"), "zz");
}

TEST_F(KelEvents, KeysGoUpTheChainToTheDialog)
{
  KelElement* t = named("txt", KelText(nullptr));
  KelElement* box = named("box", KelVbox(t, nullptr));
  KelElement* d = shown(box);
  // The callback is set on the dialog alone. The field and the box have none of their own and find
  // the dialog's.
  KelSetAttribute(d, "K_ANY", "key");
  KelSetAttribute(d, "CLOSE_CB", "plain");
  gtk_widget_grab_focus(kelgtkWidget(t));

  // -4 asks the next level: the dialog's callback is found again at each level.
  answers["key"] = {KEL_RESULT_CONTINUE, KEL_RESULT_CONTINUE, KEL_RESULT_CONTINUE};
  key(window(d), GDK_KEY_F5);
  EXPECT_EQ(calls, (std::vector<std::string>{"key txt 319", "key txt 319", "key txt 319"}));

  // -1 drops the key: the character does not reach the field.
  calls.clear();
  answers["key"] = {KEL_RESULT_IGNORE};
  type(window(d), "q");
  EXPECT_STREQ(KelGetAttribute(t, "VALUE"), "");
  // A punctuation character is one key: the callbacks hear it once, and the field gets it.
  calls.clear();
  key(window(d), GDK_KEY_exclam, GDK_SHIFT_MASK);
  EXPECT_EQ(calls, (std::vector<std::string>{"key txt 33"}));
  EXPECT_STREQ(KelGetAttribute(t, "VALUE"), "!");

  // A key name's own callback comes before "K_ANY".
  calls.clear();
  // Set on the field itself while "K_ANY" stays on the dialog. No "key" line may appear, so the
  // specific callback ends the search.
  KelSetAttribute(t, "K_F2", "action");
  key(window(d), GDK_KEY_F2);
  EXPECT_EQ(calls, (std::vector<std::string>{"action txt"}));

  // -3 asks the dialog to close: its "CLOSE_CB" keeps it (-1).
  calls.clear();
  // Two callbacks take part in one key: "key" asks for the closing, and the dialog's "plain" then
  // refuses it, so the window stays visible.
  answers["key"] = {KEL_RESULT_CLOSE};
  answers["plain"] = {KEL_RESULT_IGNORE};
  key(window(d), GDK_KEY_F6);
  EXPECT_EQ(calls, (std::vector<std::string>{"key txt 320", "plain dlg"}));
  EXPECT_TRUE(gtk_widget_get_visible(window(d)));
}

TEST_F(KelEvents, CloseBoxAsksTheDialog)
{
  KelElement* d = shown(KelButton("Ok", nullptr));
  KelSetAttribute(d, "CLOSE_CB", "plain");
  // The first click on the close box is refused and the second is not. The count of shown dialogs
  // is to follow the window's visibility both times.
  answers["plain"] = {KEL_RESULT_IGNORE, KEL_RESULT_DEFAULT};
  closeBox(window(d));
  EXPECT_TRUE(gtk_widget_get_visible(window(d)));
  EXPECT_EQ(kelgtkShownCount(), 1);
  closeBox(window(d)); // any other answer hides it
  EXPECT_FALSE(gtk_widget_get_visible(window(d)));
  EXPECT_EQ(kelgtkShownCount(), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"plain dlg", "plain dlg"}));
}

TEST_F(KelEvents, EnterAndEscapeRunTheDefaultButtons)
{
  KelElement* t = named("txt", KelText("text"));
  KelElement* ok = named("ok", KelButton("Ok", "action"));
  KelElement* cancel = named("cancel", KelButton("Cancelar", "action"));
  KelElement* d = shown(KelVbox(t, ok, cancel, nullptr));
  KelSetAttribute(d, "DEFAULTENTER", "ok");
  KelSetAttribute(d, "DEFAULTESC", "cancel");
  gtk_widget_grab_focus(kelgtkWidget(t));
  key(window(d), GDK_KEY_Return);
  key(window(d), GDK_KEY_Escape);
  // The focus is in the text field, yet the default button runs first, and the field's callback
  // then hears the key as well, 13 for Enter and 27 for Escape. The field is empty, so the caret
  // is at 1.
  EXPECT_EQ(calls, (std::vector<std::string>{"action ok", "text txt 13 [] before [] caret 1", "action cancel",
                                             "text txt 27 [] before [] caret 1"}));
  // Enter on a focused button runs that button.
  calls.clear();
  // "DEFAULTENTER" still names the other button; the focused one goes before it.
  gtk_widget_grab_focus(kelgtkWidget(cancel));
  key(window(d), GDK_KEY_Return);
  EXPECT_EQ(calls, (std::vector<std::string>{"action cancel"}));
}

TEST_F(KelEvents, CanvasKeysFocusPaintResizeAndCrossing)
{
  KelElement* cv = named("cv", KelCanvas("paint"));
  KelSetAttributes(cv, "KEYPRESS_CB=keypress, GETFOCUS_CB=plain, KILLFOCUS_CB=lost, RESIZE_CB=resize, "
                       "ENTERWINDOW_CB=action, LEAVEWINDOW_CB=plain");
  KelElement* b = named("b", KelButton("B", nullptr));
  KelElement* d = keep(named("dlg", KelDialog(KelVbox(cv, b, nullptr))));
  KelSetAttribute(d, "RASTERSIZE", "300x200");
  showAndWait(d);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().substr(0, 10), "resize cv "); // before the dialog showed
  EXPECT_EQ(calls.front(), "resize cv " + str(KelGetAttribute(cv, "DRAWSIZE")));

  calls.clear();
  // The window has to be active before the canvas can hear that it gets the focus, which is the
  // first "plain cv" below.
  focusWindow(window(d));
  gtk_widget_grab_focus(kelgtkWidget(cv));
  key(window(d), GDK_KEY_a);
  key(window(d), GDK_KEY_F1, GDK_SHIFT_MASK);
  key(window(d), GDK_KEY_Tab); // the dialog's: focus moves on
  // Each key gives two lines, down (1) and up (0). Tab gives none: it shows only as the loss of
  // the focus.
  EXPECT_EQ(calls, (std::vector<std::string>{"plain cv", "keypress cv 97 1", "keypress cv 97 0",
                                             "keypress cv 340 1", "keypress cv 340 0", "lost cv 0"}));
  EXPECT_EQ(kelTableGet(d->attributes, "LASTFOCUS_KELWIN"), reinterpret_cast<void*>(b)); // where Tab went

  calls.clear();
  GtkWidget* area = kelgtkWidget(cv);
  // The canvas has no motion callback, so a motion by itself logs nothing. The last one comes
  // after the pointer has left and counts as entering again, which gives the second "action cv".
  crossing(area, true);
  motion(area, 3, 3);
  crossing(area, false);
  motion(area, 4, 4);
  EXPECT_EQ(calls, (std::vector<std::string>{"action cv", "plain cv", "action cv"}));

  calls.clear();
  KelSetAttribute(cv, "POSX", "1.5");
  KelSetAttribute(cv, "POSY", "2.5");
  // Drawing the dialog into a picture makes the canvas paint at once, so the test need not wait
  // for the screen. The picture belongs to the caller and is released straight away.
  GdkPixbuf* p = grab(d); // paints the canvas
  g_object_unref(p);
  ASSERT_FALSE(calls.empty());
  // The action receives the scroll position as set by the two attributes, not a place of the
  // pointer.
  EXPECT_EQ(calls.front(), "paint cv 1.50 2.50 with context");
  EXPECT_EQ(kelTableGet(cv->attributes, "HDC_WMPAINT"), nullptr);
}

TEST_F(KelEvents, CanvasMapCallbackRunsOnceWhileItsDialogIsMapped)
{
  KelElement* top = named("top", KelCanvas(nullptr));
  KelElement* framed = named("framed", KelCanvas(nullptr));
  // One canvas lies directly in the box and the other inside a frame, so that the depth in the
  // tree is seen to make no difference.
  for (KelElement* cv : {top, framed})
    KelSetAttributes(cv, "MAP_CB=map, RESIZE_CB=resize, SBV=YES");
  KelElement* d = keep(named("dlg", KelDialog(KelVbox(top, KelFrame(framed), nullptr))));
  KelSetAttributes(d, "RASTERSIZE=300x240, MAP_CB=map");
  showAndWait(d);
  // Copied now and used again after the hiding, where the same sizes are expected.
  const std::string topSize = str(KelGetAttribute(top, "DRAWSIZE"));
  const std::string framedSize = str(KelGetAttribute(framed, "DRAWSIZE"));
  // Each canvas hears of its mapping with its window made, before the dialog's own mapping
  // callback; showing then tells the client sizes.
  EXPECT_EQ(calls, (std::vector<std::string>{"map top window mapping", "map framed window mapping",
                                             "map dlg window mapping", "resize top " + topSize,
                                             "resize framed " + framedSize}));

  // Hiding does not unmap: showing again tells the sizes only.
  calls.clear();
  EXPECT_EQ(KelHide(d), 0);
  showAndWait(d);
  EXPECT_EQ(calls, (std::vector<std::string>{"resize top " + topSize, "resize framed " + framedSize}));
}

// What a canvas knows of its client size while it hears of its mapping.
namespace
{
// Emptied before each look is tried, so a callback that does not run leaves it empty and fails the
// comparison.
std::string clientSizeAtMapping;

// Has to ask during the callback, since "DRAWSIZE" already answers by the time the test goes on.
// The starting -1 would show in the text if the size were reported as known without being filled
// in.
int recordClientSize(KelElement* e)
{
  const char* drawSize = KelGetAttribute(e, "DRAWSIZE");
  int w = -1, h = -1;
  const int known = kelgtkCanvasClientSize(e, &w, &h);
  clientSizeAtMapping = fmt("%s %dx%d, DRAWSIZE %s", known ? "known" : "unknown", w, h, drawSize ? drawSize : "(null)");
  return KEL_RESULT_DEFAULT;
}
} // namespace

// Windows are placed before the canvases hear of their mapping: each canvas already knows the
// client size that its first "RESIZE_CB" then tells, with or without border and scrollbars,
// though "DRAWSIZE" answers nothing yet.
TEST_F(KelEvents, ACanvasKnowsItsClientSizeWhileItsDialogIsMapped)
{
  KelSetFunction("record_client_size", KelToCallback(recordClientSize));
  for (const char* look : {"BORDER=NO, SCROLLBAR=NO", "BORDER=YES, SCROLLBAR=YES", "BORDER=YES, SCROLLBAR=HORIZONTAL"})
  {
    SCOPED_TRACE(look);
    calls.clear();
    clientSizeAtMapping.clear();
    KelElement* cv = named("cv", KelCanvas(nullptr));
    KelSetAttributes(cv, look);
    KelSetAttributes(cv, "MAP_CB=record_client_size, RESIZE_CB=resize");
    // Not handed to keep(), because the test destroys this dialog itself at the end of each round
    // and uses the same names again in the next.
    KelElement* d = named("dlg", KelDialog(KelVbox(named("b", KelButton("B", nullptr)), cv, nullptr)));
    KelSetAttribute(d, "RASTERSIZE", "260x210");
    showAndWait(d);
    const std::string size = str(KelGetAttribute(cv, "DRAWSIZE"));
    // The size read after the showing is put into the expected text. It thereby has to equal the
    // one the canvas gave during the mapping, whatever the borders and bars take away.
    EXPECT_EQ(clientSizeAtMapping, "known " + size + ", DRAWSIZE (null)");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "resize cv " + size);
    KelDestroy(d);
    drain();
  }
  // Only a canvas with its window has a client size.
  int w = -1, h = -1;
  KelElement* unmapped = KelCanvas(nullptr);
  EXPECT_EQ(kelgtkCanvasClientSize(unmapped, &w, &h), 0);
  KelDestroy(unmapped);
  KelElement* button = named("b2", KelButton("B", nullptr));
  KelElement* d = keep(KelDialog(button));
  showAndWait(d);
  EXPECT_EQ(kelgtkCanvasClientSize(button, &w, &h), 0);
  // On failure the output arguments stay untouched, so a caller must look at the result before
  // using them.
  EXPECT_EQ(w, -1);
}

TEST_F(KelEvents, CanvasMapCallbackResultChangesNothing)
{
  for (int result : std::vector<int>{KEL_RESULT_IGNORE, KEL_RESULT_CLOSE, KEL_RESULT_CONTINUE, 0, 1})
  {
    SCOPED_TRACE(result);
    calls.clear();
    // Two results, as the canvas and the dialog both use "map": the first goes to the canvas, the
    // second to the dialog.
    answers["map"] = {result, result};
    KelElement* cv = named("cv", KelCanvas(nullptr));
    KelSetAttributes(cv, "MAP_CB=map, RESIZE_CB=resize");
    KelElement* d = named("dlg", KelDialog(cv));
    KelSetAttributes(d, "RASTERSIZE=200x150, MAP_CB=map");
    showAndWait(d);
    EXPECT_TRUE(gtk_widget_get_visible(window(d)));
    EXPECT_EQ(kelgtkShownCount(), 1);
    const std::string size = str(KelGetAttribute(cv, "DRAWSIZE"));
    // The same three calls are expected for each result. Not even the one that closes a dialog
    // elsewhere may stop its showing here.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"map cv window mapping", "map dlg window mapping", "resize cv " + size}));
    KelDestroy(d);
    drain();
  }
}

TEST_F(KelEvents, ControlCanvasAppendedToAMappedBoxIsMappedThen)
{
  KelClass* c = kelClassRegister("mapprobe", nullptr);
  // The class keeps its methods under one common function type, so each is cast on the way in. The
  // signature has to be the one the library calls "MAP" with, for the compiler can no longer check
  // it.
  kelClassSetMethod(c, "MAP", reinterpret_cast<KelMethod>(classMap));
  kelClassSetMethod(c, "UNMAP", reinterpret_cast<KelMethod>(classUnmap));
  KelElement* box = KelVbox(named("b", KelButton("B", nullptr)), nullptr);
  KelElement* d = keep(named("dlg", KelDialog(box)));
  KelSetAttribute(d, "RASTERSIZE", "300x200");
  showAndWait(d);

  calls.clear();
  // Named before it is appended, because the mapping happens inside KelAppend and already logs the
  // name.
  KelElement* probe = named("probe", kelClassCreateElement(c, nullptr));
  ASSERT_NE(probe, nullptr);
  KelSetAttributes(probe, "MAP_CB=map, RESIZE_CB=resize");
  KelAppend(box, probe);
  // The parent passed to the class is the dialog although the element was appended to the box: it
  // is the element that has the window to be mapped into.
  EXPECT_EQ(calls, (std::vector<std::string>{"class map probe in dlg", "map probe window mapping"}));
  // The mark is there while the callback runs, as its line shows, and has to be gone once the
  // append returns.
  EXPECT_EQ(kelGetInheritedAttribute(probe, "KELWIN_IS_MAPPING"), nullptr);

  // Laid out in its dialog, it hears of its size only.
  calls.clear();
  kelgtkLayoutDialog(d);
  settle();
  ASSERT_FALSE(calls.empty());
  // The layout may tell the size more than once, so the number of calls is left open. Every line
  // must be a resize of this canvas, and the last must agree with the size it answers now.
  for (const std::string& call : calls)
    EXPECT_EQ(call.substr(0, 13), "resize probe ") << call;
  EXPECT_EQ(calls.back(), "resize probe " + str(KelGetAttribute(probe, "DRAWSIZE")));

  // Hidden and shown again it stays mapped; only its destruction unmaps it.
  calls.clear();
  EXPECT_EQ(KelHide(d), 0);
  showAndWait(d);
  for (const std::string& call : calls)
    EXPECT_EQ(call.substr(0, 7), "resize ") << call;
  calls.clear();
  // Destroys just the canvas and not its dialog, so the one line expected is the unmapping of this
  // element.
  KelDestroy(probe);
  EXPECT_EQ(calls, (std::vector<std::string>{"class unmap probe"}));
}

TEST_F(KelEvents, DroppedFilesOneByOne)
{
  KelElement* cv = named("cv", KelCanvas(nullptr));
  KelSetAttribute(cv, "DROPFILES_CB", "drop");
  shown(cv);
  const char* names[] = {"/tmp/a.sgy", "/tmp/b.sgy", "/tmp/c.sgy"};
  // The result is the number of files handed to the callback. The number in each line counts the
  // files still to come, 2, 1 and 0.
  EXPECT_EQ(kelgtkDropFiles(cv, names, 3, 10, 20), 3);
  answers["drop"] = {KEL_RESULT_IGNORE};
  // The first file is reported with 2 to come as before, but its answer ends the run, hence a
  // count of 1 and a single further line.
  EXPECT_EQ(kelgtkDropFiles(cv, names, 3, 10, 20), 1); // anything but -2 stops
  EXPECT_EQ(calls, (std::vector<std::string>{"drop cv /tmp/a.sgy 2 10 20", "drop cv /tmp/b.sgy 1 10 20",
                                             "drop cv /tmp/c.sgy 0 10 20", "drop cv /tmp/a.sgy 2 10 20"}));
  // The canvas takes dropped files.
  EXPECT_NE(gtk_drag_dest_get_target_list(kelgtkWidget(cv)), nullptr);
}

TEST_F(KelEvents, MenuEntriesReportTheirCheckMark)
{
  KelElement* item = named("item", KelItem("Grade", "state"));
  // A menu is not in the dialog's tree: it is destroyed after the dialog.
  keep(named("menu", KelMenu(item, nullptr)));
  KelElement* d = keep(named("dlg", KelDialog(KelButton("Ok", nullptr))));
  KelSetAttribute(d, "MENU", "menu");
  showAndWait(d);
  GtkWidget* w = kelgtkWidget(item);
  // Activates the entry directly, without opening the menu. The callback hears the mark as it
  // stands at that moment: 0 at first, and 1 after the program has set it.
  gtk_menu_item_activate(GTK_MENU_ITEM(w));
  KelSetAttribute(item, "VALUE", "ON");
  gtk_menu_item_activate(GTK_MENU_ITEM(w));
  EXPECT_EQ(calls, (std::vector<std::string>{"state item 0", "state item 1"}));
  EXPECT_STREQ(KelGetAttribute(item, "VALUE"), "ON"); // the entry does not check itself
}

TEST_F(KelEvents, MinimisingAndRestoringCallShow)
{
  KelElement* d = shown(KelButton("Ok", nullptr));
  KelSetAttribute(d, "SHOW_CB", "state");
  auto state = [&](GdkWindowState changed, GdkWindowState now) {
    GdkEvent* ev = gdk_event_new(GDK_WINDOW_STATE);
    // The event owns a reference to its window and drops it when freed, so one is taken here.
    ev->window_state.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window(d))));
    ev->window_state.changed_mask = changed;
    ev->window_state.new_window_state = now;
    deliver(ev);
  };
  state(GDK_WINDOW_STATE_ICONIFIED, GDK_WINDOW_STATE_ICONIFIED);
  // Tells that the iconified state changed and is now off, which is a restoring. The callback
  // hears 1 for it and 2 for the minimising.
  state(GDK_WINDOW_STATE_ICONIFIED, static_cast<GdkWindowState>(0));
  state(GDK_WINDOW_STATE_MAXIMIZED, GDK_WINDOW_STATE_MAXIMIZED); // no minimising involved
  EXPECT_EQ(calls, (std::vector<std::string>{"state dlg 2", "state dlg 1"}));
}

// A dialog that offers no minimise box comes back when minimised on its own, but stays down
// when the window it belongs to went down first. The window manager marks the owner on the
// server before the dialog, yet the dialog's change may be handled before the owner's: the
// owner's state is what the server says, not only what has reached us.
TEST_F(KelEvents, AnUnminimisableDialogStaysDownWithItsOwnerAsTheServerHasIt)
{
  KelElement* owner = shown(KelButton("Ok", nullptr));
  KelElement* d = keep(named("run", KelDialog(KelButton("Cancela", nullptr))));
  KelSetAttributes(d, "MINBOX=NO, RASTERSIZE=200x100");
  showAndWait(d);
  KelSetAttribute(d, "SHOW_CB", "state");
  // Gives the dialog an owner on the GTK side, which is what decides whether it comes back or
  // stays down.
  gtk_window_set_transient_for(GTK_WINDOW(window(d)), GTK_WINDOW(window(owner)));
  GdkWindow* ownerWindow = gtk_widget_get_window(window(owner));
  Display* dpy = gdk_x11_display_get_xdisplay(gdk_window_get_display(ownerWindow));
  const Atom wmState = gdk_x11_get_xatom_by_name_for_display(gdk_window_get_display(ownerWindow), "WM_STATE");
  auto ownerOnServer = [&](long state) {
    // "WM_STATE" consists of the state and an icon window, none here. Xlib takes 32-bit property
    // data as an array of long even where a long has 64 bits, so the type must not be narrowed.
    const long value[2] = {state, None};
    XChangeProperty(dpy, gdk_x11_window_get_xid(ownerWindow), wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value), 2);
    // Waits until the server has taken the property, since Xlib only queues the request. Otherwise
    // the dialog's event might be handled while the old state is still there.
    XSync(dpy, False);
  };
  auto minimised = [&] {
    GdkEvent* ev = gdk_event_new(GDK_WINDOW_STATE);
    ev->window_state.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window(d))));
    ev->window_state.changed_mask = GDK_WINDOW_STATE_ICONIFIED;
    ev->window_state.new_window_state = GDK_WINDOW_STATE_ICONIFIED;
    deliver(ev);
  };
  // GDK does not regard the owner as minimised. The two halves below differ just in the property
  // on the server, so that has to be what tells them apart.
  ASSERT_FALSE(gdk_window_get_state(ownerWindow) & GDK_WINDOW_STATE_ICONIFIED);

  ownerOnServer(NormalState);
  minimised();
  EXPECT_TRUE(calls.empty()) << "minimised alone, the dialog comes back without telling it went down";

  ownerOnServer(IconicState);
  minimised();
  EXPECT_EQ(calls, (std::vector<std::string>{"state run 2"})) << "the owner went down first: the dialog stays with it";
}

TEST_F(KelEvents, ACallbackThatThrowsStaysInsideTheHandler)
{
  named("boom", KelButton("Falha", "boom"));
  named("ok", KelButton("Ok", "action"));
  shown(KelHbox(KelGetHandle("boom"), KelGetHandle("ok"), nullptr));
  // The return type is written out because the body only throws: without it the lambda would
  // return void and not match the type of an action. The call is logged before the throw.
  KelSetFunction("boom", KelToCallback(+[](KelElement* e) -> int {
                   calls.push_back("boom " + nameOf(e));
                   throw std::runtime_error("falha");
                 }));
  answers["action"] = {KEL_RESULT_CLOSE};
  // Both clicks arrive while the main loop runs: the first callback throws, the loop goes on,
  // and the second click reaches its callback, whose -3 ends the loop.
  g_idle_add(+[](gpointer) -> gboolean {
               click(kelgtkWidget(KelGetHandle("boom")), 3, 3);
               click(kelgtkWidget(KelGetHandle("ok")), 3, 3);
               return G_SOURCE_REMOVE;
             },
             nullptr);
  ::testing::internal::CaptureStderr();
  const int result = KelMainLoop();
  const std::string reported = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"boom boom", "action ok"}));
  EXPECT_NE(reported.find("Kel: a callback ended with an exception; the event was dropped\n"), std::string::npos)
      << reported;
}

TEST_F(KelEvents, EditBoxOfAListHasItsOwnCallback)
{
  KelElement* list = named("lst", KelList("list"));
  // The edit box shows "um", the first item, before anything is typed; this is the text the
  // editing callback finds, with the caret at 3 behind it.
  KelSetAttributes(list, "DROPDOWN=YES, EDITBOX=YES, EDIT_CB=text, 1=um, 2=dois");
  KelElement* d = shown(list);
  GtkWidget* edit = kelgtkEditBox(list);
  ASSERT_NE(edit, nullptr);
  gtk_widget_grab_focus(edit);
  gtk_editable_set_position(GTK_EDITABLE(edit), -1);
  calls.clear();
  type(window(d), "s");
  EXPECT_EQ(calls, (std::vector<std::string>{"text lst 115 [ums] before [um] caret 3"}));
  EXPECT_STREQ(KelGetAttribute(list, "VALUE"), "ums");
  // Choosing an item writes the edit box without the editing callback.
  calls.clear();
  // GTK counts the entries from 0, so 1 is item 2. Unlike a plain list, the drop-down reports just
  // the new item and no deselection of the old one.
  gtk_combo_box_set_active(GTK_COMBO_BOX(kelgtkCombo(list)), 1);
  drain();
  EXPECT_EQ(calls, (std::vector<std::string>{"list lst dois 2 1"}));
  EXPECT_STREQ(KelGetAttribute(list, "VALUE"), "dois");
}

TEST_F(KelEvents, HelpKeyAndMenuOpening)
{
  KelElement* item = named("item", KelItem("Abrir", nullptr));
  KelElement* sub = named("sub", KelSubmenu("Arquivo", KelMenu(item, nullptr)));
  keep(named("bar", KelMenu(sub, nullptr)));
  KelElement* b = named("b", KelButton("Ok", nullptr));
  KelElement* d = keep(named("dlg", KelDialog(b)));
  KelSetAttributes(d, "MENU=bar, HELP_CB=action, RASTERSIZE=200x100");
  KelSetAttributes(sub, "OPEN_CB=plain, MENUCLOSE_CB=action");
  showAndWait(d);
  gtk_widget_grab_focus(kelgtkWidget(b));
  key(window(d), GDK_KEY_F1);
  // The callback is set on the dialog, but the element passed is the button that has the focus.
  EXPECT_EQ(calls, (std::vector<std::string>{"action b"})); // the help of the focused element
  calls.clear();
  GtkWidget* popup = kelgtkWidget(KelGetParent(item));
  GdkRectangle at = {10, 10, 1, 1};
  // GTK takes the device and the time for the menu's grab from an event, so a button press is made
  // up for it. It is never delivered to a window and is freed here after use.
  GdkEvent* trigger = gdk_event_new(GDK_BUTTON_PRESS);
  trigger->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window(d))));
  trigger->button.button = 1;
  trigger->button.time = nextTime();
  gdk_event_set_device(trigger, pointer());
  gtk_menu_popup_at_rect(GTK_MENU(popup), gtk_widget_get_window(window(d)), &at, GDK_GRAVITY_NORTH_WEST,
                         GDK_GRAVITY_NORTH_WEST, trigger);
  gdk_event_free(trigger);
  drain();
  gtk_menu_popdown(GTK_MENU(popup));
  drain();
  EXPECT_EQ(calls, (std::vector<std::string>{"plain sub", "action sub"}));
}

TEST_F(KelEvents, DestroyingTheLastShownDialogEndsTheLoop)
{
  KelElement* d = shown(KelButton("Ok", nullptr));
  // The library calls the function of this name while its main loop is idle.
  KelSetFunction("kel-idle", KelToCallback(+[]() -> int {
                   // Someone else destroys the window.
                   GtkWidget* w = kelgtkWidget(KelGetHandle("dlg"));
                   // The idle function may run again after the window is gone, when the dialog has
                   // no widget any more.
                   if (w)
                     gtk_widget_destroy(w);
                   return KEL_RESULT_DEFAULT;
                 }));
  EXPECT_EQ(KelMainLoop(), 0);
  // The dialog element outlives its window, so its handle has to be cleared when GTK destroys the
  // widget; otherwise it would point to freed memory.
  EXPECT_EQ(d->nativeHandle, nullptr);
  EXPECT_EQ(kelgtkShownCount(), 0);
  // SetUp does not register this name, so nothing there would replace the function for later tests
  // that run the loop.
  KelSetFunction("kel-idle", nullptr);
}

TEST_F(KelEvents, FocusIsTheFocusedElementOfTheActiveWindow)
{
  EXPECT_EQ(KelGetFocus(), nullptr); // no window at all
  KelElement* first = named("first", KelText(nullptr));
  KelElement* second = named("second", KelText(nullptr));
  KelElement* ok = named("ok", KelButton("Ok", nullptr));
  KelElement* d = shown(KelVbox(first, second, ok, nullptr));
  focusWindow(window(d), false);
  EXPECT_EQ(KelGetFocus(), nullptr); // shown but not the active window
  focusWindow(window(d));
  struct Step
  {
    KelElement* focused;
  } steps[] = {{second}, {ok}, {first}};
  // Goes from a field to the button and back to another field, so that both kinds of widget are
  // found and a change between them is noticed.
  for (const Step& s : steps)
  {
    KelSetFocus(s.focused);
    drain();
    EXPECT_EQ(KelGetFocus(), s.focused) << nameOf(s.focused);
  }
  // A window without a focused widget answers with its dialog.
  gtk_window_set_focus(GTK_WINDOW(window(d)), nullptr);
  EXPECT_EQ(KelGetFocus(), d);
  focusWindow(window(d), false);
  EXPECT_EQ(KelGetFocus(), nullptr);
}
