// The split box on screen: its layout for each side of the bar, its fixed answers and bar
// colour, real drags of the bar with the pointer moved on the screen (never below the child's
// natural size), sizes given before and after mapping, the resize cursors, and drags that end
// because the bar lost the focus or its box was destroyed. A picture is saved.
#include "KelCtlLeakSuppressions.h"
#include "KelEventHelpers.h"
#include "KelGuiFixture.h"
#include "kelcore.h"
#include "kelsbox.h"

#include <gdk/gdkx.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

class KelSboxTest : public KelGuiFixture
{
protected:
  void SetUp() override
  {
    KelGuiFixture::SetUp();
    KelSboxOpen();
  }

  // A split box around a 100 x 60 canvas, its bar on the given side, shown in a dialog.
  KelElement* shown(const char* direction, const char* rasterSize = nullptr, int x = 20, int y = 20)
  {
    KelElement* child = KelCanvas(nullptr);
    KelSetAttribute(child, "RASTERSIZE", "100x60");
    KelSetAttribute(child, "BGCOLOR", "0 0 255");
    KelElement* box = KelSbox(child);
    if (direction)
      KelSetAttribute(box, "DIRECTION", direction);
    if (rasterSize)
      KelSetAttribute(box, "RASTERSIZE", rasterSize);
    KelElement* dialog = keep(KelDialog(box));
    KelSetAttribute(dialog, "BGCOLOR", "192 192 192");
    showAndWait(dialog, x, y);
    // The dialog holds the keyboard focus, as under a window manager, rather than the X
    // server's focus following the pointer: the bar keeps the focus it takes when pressed
    // while the pointer moves away during a drag.
    GdkWindow* window = gtk_widget_get_window(kelgtkWidget(dialog));
    XSetInputFocus(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), RevertToParent, CurrentTime);
    settle();
    keltest::focusWindow(kelgtkWidget(dialog));
    settle();
    return box;
  }

  static GtkWidget* barWidget(KelElement* box) { return kelgtkWidget(kelSboxData(box)->bar); }

  // The bar's top left on the screen.
  static void barOnScreen(KelElement* box, int* x, int* y)
  {
    GdkWindow* w = gtk_widget_get_window(barWidget(box));
    gdk_window_get_origin(w, x, y);
    GtkAllocation a;
    gtk_widget_get_allocation(barWidget(box), &a);
    if (!gtk_widget_get_has_window(barWidget(box)))
    {
      *x += a.x;
      *y += a.y;
    }
  }

  static void pointerTo(int x, int y)
  {
    char pos[48];
    std::snprintf(pos, sizeof pos, "%dx%d", x, y);
    KelSetGlobal("CURSORPOS", pos);
    settle();
  }

  // Presses on the bar, moves the pointer by dx, dy on the screen and tells the bar.
  static void pressAndMove(KelElement* box, int dx, int dy)
  {
    int x, y;
    barOnScreen(box, &x, &y);
    pointerTo(x + 2, y + 2);
    keltest::button(barWidget(box), GDK_BUTTON_PRESS, 1, 2, 2);
    moveBy(box, x + 2 + dx, y + 2 + dy);
  }

  static void moveBy(KelElement* box, int sx, int sy)
  {
    pointerTo(sx, sy);
    keltest::motion(barWidget(box), 2, 2, GDK_BUTTON1_MASK);
    settle();
  }

  static void release(KelElement* box)
  {
    keltest::button(barWidget(box), GDK_BUTTON_RELEASE, 1, 2, 2, GDK_BUTTON1_MASK);
    settle();
  }

  static GdkRectangle rectIn(KelElement* box, GtkWidget* w)
  {
    GdkRectangle r = rectInWindow(w), b = rectInWindow(kelgtkWidget(box));
    r.x -= b.x;
    r.y -= b.y;
    return r;
  }
};

TEST_F(KelSboxTest, TheBarSitsOnItsSideAndAddsFivePixels)
{
  const struct
  {
    const char* direction;
    int barX, barY; // -1: at the far end
    int childX, childY;
    bool sideways;
  } cases[] = {
    {"EAST", -1, 0, 0, 0, true},
    {"WEST", 0, 0, 5, 0, true},
    {"SOUTH", 0, -1, 0, 0, false},
    {"NORTH", 0, 0, 0, 5, false},
  };
  for (const auto& c : cases)
  {
    KelElement* box = shown(c.direction);
    KelSboxData* d = kelSboxData(box);
    const int cw = d->childBox->currentWidth, ch = d->childBox->currentHeight;
    EXPECT_EQ(box->currentWidth, cw + (c.sideways ? 5 : 0)) << c.direction;
    EXPECT_EQ(box->currentHeight, ch + (c.sideways ? 0 : 5)) << c.direction;
    EXPECT_EQ(d->minWidth, box->currentWidth) << c.direction;
    EXPECT_EQ(d->minHeight, box->currentHeight) << c.direction;
    const int bx = c.barX < 0 ? box->currentWidth - 5 : c.barX;
    const int by = c.barY < 0 ? box->currentHeight - 5 : c.barY;
    const int bw = c.sideways ? 5 : box->currentWidth, bh = c.sideways ? box->currentHeight : 5;
    EXPECT_EQ(d->bar->x, bx) << c.direction;
    EXPECT_EQ(d->bar->y, by) << c.direction;
    EXPECT_EQ(d->bar->currentWidth, bw) << c.direction;
    EXPECT_EQ(d->bar->currentHeight, bh) << c.direction;
    // On the screen, inside the bar's one-pixel border.
    const GdkRectangle bar = rectIn(box, barWidget(box));
    EXPECT_EQ(bar.x, bx + 1) << c.direction;
    EXPECT_EQ(bar.y, by + 1) << c.direction;
    EXPECT_EQ(bar.width, bw - 2) << c.direction;
    EXPECT_EQ(bar.height, bh - 2) << c.direction;
    EXPECT_EQ(d->childBox->x, c.childX) << c.direction;
    EXPECT_EQ(d->childBox->y, c.childY) << c.direction;
    KelDestroy(owned.back());
    owned.pop_back();
  }
}

TEST_F(KelSboxTest, FixedAnswersAndTheBarColour)
{
  KelElement* box = shown(nullptr);
  const struct
  {
    const char* name;
    const char* value;
  } cases[] = {{"EXPAND", "NO"}, {"SCROLLBAR", "NO"}, {"GAP", "0"}, {"MARGIN", "0x0"}};
  for (const auto& c : cases)
    EXPECT_EQ(str(KelGetAttribute(box, c.name)), c.value) << c.name;
  KelSboxData* d = kelSboxData(box);
  EXPECT_EQ(d->direction, KEL_SBOX_EAST);
  EXPECT_EQ(str(KelGetAttribute(d->bar, "BGCOLOR")), "200 200 200");
  EXPECT_EQ(str(KelGetAttribute(d->bar, "BUTTON_CB")), "kelsbox_button_cb");
  KelElement* dialog = KelGetDialog(box);
  const GdkRectangle bar = rectInWindow(barWidget(box));
  GdkPixbuf* p = grab(dialog);
  EXPECT_EQ(pixel(p, bar.x + bar.width / 2, bar.y + bar.height / 2), 0xC8C8C8u);
  g_object_unref(p);
  KelSetAttribute(box, "COLOR", "255 0 0");
  EXPECT_EQ(str(KelGetAttribute(d->bar, "BGCOLOR")), "255 0 0");
  settle();
  p = grab(dialog);
  EXPECT_EQ(pixel(p, bar.x + bar.width / 2, bar.y + bar.height / 2), 0x0000FFu); // 0xBBGGRR
  savePicture(p, "sbox.png");
  g_object_unref(p);
}

TEST_F(KelSboxTest, DraggingTheBarEnlargesTheBoxNeverBelowItsMinimum)
{
  const struct
  {
    const char* direction;
    int dx, dy;      // first move
    int grow;        // what the box gains
    int backX, backY; // a move far back: the box stops at its minimum
  } cases[] = {
    {"EAST", 30, 0, 30, -80, 0},
    {"WEST", -20, 0, 20, 80, 0},
    {"SOUTH", 0, 25, 25, 0, -90},
    {"NORTH", 0, -15, 15, 0, 90},
  };
  for (const auto& c : cases)
  {
    KelElement* box = shown(c.direction);
    KelSboxData* d = kelSboxData(box);
    const bool sideways = c.dx != 0;
    const int w0 = box->currentWidth, h0 = box->currentHeight;
    int sx, sy;
    barOnScreen(box, &sx, &sy);
    pressAndMove(box, c.dx, c.dy);
    EXPECT_EQ(box->currentWidth, w0 + (sideways ? c.grow : 0)) << c.direction;
    EXPECT_EQ(box->currentHeight, h0 + (sideways ? 0 : c.grow)) << c.direction;
    EXPECT_EQ(d->childBox->currentWidth, box->currentWidth - (sideways ? 5 : 0)) << c.direction;
    EXPECT_EQ(d->childBox->currentHeight, box->currentHeight - (sideways ? 0 : 5)) << c.direction;
    // The bar follows: it stays on its side of the larger box.
    const GdkRectangle bar = rectIn(box, barWidget(box));
    if (!std::strcmp(c.direction, "EAST"))
    {
      EXPECT_EQ(bar.x, box->currentWidth - 5 + 1);
    }
    if (!std::strcmp(c.direction, "SOUTH"))
    {
      EXPECT_EQ(bar.y, box->currentHeight - 5 + 1);
    }
    moveBy(box, sx + 2 + c.backX, sy + 2 + c.backY);
    EXPECT_EQ(box->currentWidth, w0) << c.direction;
    EXPECT_EQ(box->currentHeight, h0) << c.direction;
    release(box);
    // After the release the bar's motions only show its cursor.
    moveBy(box, sx + 2 + c.dx, sy + 2 + c.dy);
    EXPECT_EQ(box->currentWidth, w0) << c.direction;
    EXPECT_EQ(str(KelGetAttribute(d->bar, "CURSOR")), sideways ? "RESIZE_W" : "RESIZE_N") << c.direction;
    KelDestroy(owned.back());
    owned.pop_back();
  }
}

TEST_F(KelSboxTest, SizesGivenBeforeMappingOnlyResetAndAfterMappingApply)
{
  KelElement* early = shown("EAST", "300x300");
  EXPECT_EQ(early->currentWidth, kelSboxData(early)->minWidth);
  KelSetAttribute(early, "RASTERSIZE", "220x90");
  EXPECT_EQ(early->currentWidth, 220);
  // The stored width survives a later layout of the dialog.
  kelgtkLayoutDialog(KelGetDialog(early));
  EXPECT_EQ(early->currentWidth, 220);
  KelSetAttribute(early, "RASTERSIZE", "20x20");
  EXPECT_EQ(early->currentWidth, kelSboxData(early)->minWidth);
  // "SIZE" in the toolkit's character units, converted as for a dialog.
  KelElement* scratch = keep(KelCanvas(nullptr));
  KelSetAttribute(scratch, "SIZE", "400x40");
  int w = 0, h = 0;
  kelParseSize(scratch, &w, &h);
  ASSERT_GT(w, kelSboxData(early)->minWidth);
  KelSetAttribute(early, "SIZE", "400x40");
  EXPECT_EQ(early->currentWidth, w);
}

TEST_F(KelSboxTest, DirectionWordsAreExact)
{
  const struct
  {
    const char* value;
    int direction;
  } cases[] = {{"north", KEL_SBOX_EAST}, {"NORTH", KEL_SBOX_NORTH}, {"West", KEL_SBOX_NORTH}, {"WEST", KEL_SBOX_WEST},
               {"SOUTH", KEL_SBOX_SOUTH}, {nullptr, KEL_SBOX_SOUTH}, {"EAST", KEL_SBOX_EAST}};
  KelElement* box = keep(KelSbox(KelLabel("x")));
  for (const auto& c : cases)
  {
    KelSetAttribute(box, "DIRECTION", c.value);
    EXPECT_EQ(kelSboxData(box)->direction, c.direction) << str(c.value);
  }
}

TEST_F(KelSboxTest, LosingTheFocusEndsTheDrag)
{
  KelElement* box = shown("EAST");
  const int w0 = box->currentWidth;
  int sx, sy;
  barOnScreen(box, &sx, &sy);
  pressAndMove(box, 10, 0);
  EXPECT_EQ(box->currentWidth, w0 + 10);
  KelGetFunction("kelsbox_killfocus_cb")(kelSboxData(box)->bar);
  moveBy(box, sx + 2 + 40, sy + 2);
  EXPECT_EQ(box->currentWidth, w0 + 10);
}

TEST_F(KelSboxTest, DestroyingABoxWhileItsBarIsDraggedEndsTheDrag)
{
  KelElement* first = shown("EAST");
  pressAndMove(first, 10, 0);
  KelDestroy(owned.back());
  owned.pop_back();
  // Another box can be dragged at once: no drag of the freed bar is left under way.
  KelElement* second = shown("EAST", nullptr, 300, 300);
  const int w0 = second->currentWidth;
  pressAndMove(second, 25, 0);
  EXPECT_EQ(second->currentWidth, w0 + 25);
  release(second);
}

} // namespace
