// The valuator on a real canvas under Xvfb: the handle and the ticks read back pixel by pixel,
// keys, the wheel and the mouse with the order of their callbacks, inactive valuators, empty
// ranges and the value read at mapping; a picture of each kind is saved.
#include "KelCtlLeakSuppressions.h"
#include "KelCtlCanvasFixture.h"
#include "kelvaluator.h"

#include <string>
#include <vector>

namespace
{

class KelValuator : public KelCtlCanvasFixture
{
protected:
  void SetUp() override
  {
    KelCtlCanvasFixture::SetUp();
    KelValOpen();
    decimals() = 6;
  }

  KelElement* valuator(const char* type, const char* attributes = nullptr)
  {
    KelElement* v = KelVal(type);
    KelSetAttributes(v, callbackNames());
    if (attributes)
      KelSetAttributes(v, attributes);
    return v;
  }

  void focusOn(KelElement* v)
  {
    gtk_widget_grab_focus(kelgtkWidget(v));
    drain();
  }
};

TEST_F(KelValuator, HandleCentreAndGrooveOfEachOrientation)
{
  KelElement* h = valuator("HORIZONTAL", "VALUE=0.5");
  KelElement* v = valuator("VERTICAL", "VALUE=0.5");
  KelElement* other = valuator("sideways", "VALUE=0.25");
  show(KelHbox(h, v, other, nullptr));
  EXPECT_STREQ(KelGetAttribute(h, "TYPE"), "HORIZONTAL");
  EXPECT_STREQ(KelGetAttribute(other, "TYPE"), "HORIZONTAL");
  EXPECT_STREQ(KelGetAttribute(v, "TYPE"), "VERTICAL");
  EXPECT_STREQ(KelGetAttribute(h, "RASTERSIZE"), "124x28");
  EXPECT_STREQ(KelGetAttribute(v, "RASTERSIZE"), "28x124");
  ASSERT_EQ(kelValuatorData(h)->picture.width, 124);
  ASSERT_EQ(kelValuatorData(h)->picture.height, 28);
  ASSERT_EQ(kelValuatorData(v)->picture.height, 124);
  // Horizontal: the handle's groove at x = trunc(98 * 0.5 + 13) = 62, light there and shadow to
  // its left, over the handle's face.
  for (int y = 9; y <= 17; ++y)
  {
    EXPECT_EQ(at(h, 62, y), kWhite) << y;
    EXPECT_EQ(at(h, 61, y), kBlack) << y;
    EXPECT_EQ(at(h, 60, y), kGrey) << y;
    EXPECT_EQ(at(h, 63, y), kGrey) << y;
  }
  // The handle's raised frame: light on the left edge, shadow on the right edge.
  EXPECT_EQ(at(h, 62 - 12, 14), kWhite);
  EXPECT_EQ(at(h, 62 + 11, 14), kBlack);
  // At 0.25: x = trunc(98 * 0.25 + 13) = 37.
  EXPECT_EQ(at(other, 37, 14), kWhite);
  EXPECT_EQ(at(other, 36, 14), kBlack);
  // Vertical: the groove at y = 62 from the bottom, row 123 - 62 = 61 from the top, shadow
  // above it.
  for (int x = 9; x <= 17; ++x)
  {
    EXPECT_EQ(at(v, x, 61), kWhite) << x;
    EXPECT_EQ(at(v, x, 60), kBlack) << x;
  }
  GdkPixbuf* p = grab(dialog);
  savePicture(p, "kelvaluator_kinds.png");
  g_object_unref(p);
}

TEST_F(KelValuator, TicksShowFromThreeOn)
{
  KelElement* two = valuator("HORIZONTAL", "SHOWTICKS=2");
  KelElement* three = valuator("HORIZONTAL", "SHOWTICKS=3, VALUE=0.5");
  KelElement* vertical = valuator("VERTICAL", "SHOWTICKS=3");
  show(KelHbox(KelVbox(two, three, nullptr), vertical, nullptr));
  for (int x : {13, 62, 111})
  {
    for (int y : {1, 4, 23, 26})
    {
      EXPECT_EQ(at(three, x, y), kWhite) << x << "," << y;
      EXPECT_EQ(at(three, x - 1, y), kBlack) << x << "," << y;
      EXPECT_EQ(at(two, x, y), kGrey) << x << "," << y;
    }
  }
  // Vertical ticks at 13, 62 and 111 from the bottom.
  for (int y : {13, 62, 111})
  {
    EXPECT_EQ(at(vertical, 2, 123 - y), kWhite) << y;
    EXPECT_EQ(at(vertical, 2, 122 - y), kBlack) << y;
  }
  GdkPixbuf* p = grab(dialog);
  savePicture(p, "kelvaluator_ticks.png");
  g_object_unref(p);
}

TEST_F(KelValuator, KeysStepAndSnapToTheMinimum)
{
  KelElement* v = valuator("HORIZONTAL", "VALUE=0.05");
  show(v);
  focusOn(v);
  for (int i = 0; i < 4; ++i)
    keltest::key(window(), GDK_KEY_Left);
  EXPECT_STREQ(KelGetAttribute(v, "VALUE"), "0.000000");
  struct Step
  {
    guint key;
    const char* value;
  };
  const Step steps[] = {
    {GDK_KEY_Right, "0.010000"}, {GDK_KEY_Page_Up, "0.110000"}, {GDK_KEY_Up, "0.120000"},
    {GDK_KEY_Home, "1.000000"},  {GDK_KEY_Right, "1.000000"},   {GDK_KEY_Page_Down, "0.900000"},
    {GDK_KEY_Down, "0.890000"},  {GDK_KEY_End, "0.000000"},     {GDK_KEY_Left, "0.000000"},
  };
  for (const Step& s : steps)
  {
    keltest::key(window(), s.key);
    EXPECT_STREQ(KelGetAttribute(v, "VALUE"), s.value) << gdk_keyval_name(s.key);
  }
  // Home moves the handle to the right end.
  keltest::key(window(), GDK_KEY_Home);
  EXPECT_EQ(at(v, 111, 14), kWhite);
  EXPECT_EQ(at(v, 110, 14), kBlack);
  // A range of 2 to 4 with a step of a quarter.
  KelSetAttributes(v, "MIN=2, MAX=4, STEP=0.25, VALUE=3");
  keltest::key(window(), GDK_KEY_Right);
  EXPECT_STREQ(KelGetAttribute(v, "VALUE"), "3.500000");
}

TEST_F(KelValuator, CallbacksOfHeldKeysTheWheelAndTheMouse)
{
  KelElement* v = valuator("HORIZONTAL", "VALUE=0.5");
  show(v);
  focusOn(v);
  keltest::keyEvent(window(), GDK_KEY_PRESS, GDK_KEY_Right, 0);
  keltest::keyEvent(window(), GDK_KEY_PRESS, GDK_KEY_Right, 0); // auto-repeat
  keltest::keyEvent(window(), GDK_KEY_PRESS, GDK_KEY_Right, 0);
  keltest::keyEvent(window(), GDK_KEY_RELEASE, GDK_KEY_Right, 0);
  EXPECT_EQ(calls(), (std::vector<std::string>{"press 0.510000", "move 0.520000", "move 0.530000",
                                             "release 0.530000"}));
  calls().clear();
  GtkWidget* w = kelgtkWidget(v);
  keltest::wheel(w, GDK_SCROLL_UP, 30, 14, 0, 0);
  EXPECT_EQ(calls(), (std::vector<std::string>{"press 0.540000", "release 0.540000"}));
  calls().clear();
  // A click on the groove: the value jumps to the pointer (x - 12) / 100.
  keltest::button(w, GDK_BUTTON_PRESS, 1, 37, 14);
  keltest::motion(w, 87, 14, GDK_BUTTON1_MASK);
  keltest::motion(w, 200, 14, GDK_BUTTON1_MASK);
  keltest::motion(w, 60, 14); // no button held: not a drag
  keltest::button(w, GDK_BUTTON_RELEASE, 1, 60, 14, GDK_BUTTON1_MASK);
  keltest::click(w, 62, 14, 0, 3); // only button 1 counts
  EXPECT_EQ(calls(), (std::vector<std::string>{"press 0.250000", "move 0.750000", "move 1.000000",
                                             "release 1.000000"}));
  // The vertical valuator maps from the bottom.
  calls().clear();
  KelElement* u = valuator("VERTICAL");
  KelAppend(dialog, nullptr);
  KelDestroy(dialog);
  owned.clear();
  show(u);
  keltest::click(kelgtkWidget(u), 14, 123 - 12 - 25);
  EXPECT_EQ(calls(), (std::vector<std::string>{"press 0.250000", "release 0.250000"}));
}

TEST_F(KelValuator, InactiveValuatorIgnoresInputAndFlattens)
{
  KelElement* v = valuator("HORIZONTAL", "VALUE=0.5, ACTIVE=NO");
  KelElement* lower = valuator("HORIZONTAL", "VALUE=0.5, ACTIVE=yes"); // only "YES" is active
  show(KelVbox(v, lower, nullptr));
  EXPECT_EQ(kelValuatorData(v)->active, 0);
  EXPECT_EQ(kelValuatorData(lower)->active, 0);
  GtkWidget* w = kelgtkWidget(v);
  keltest::click(w, 20, 14);
  keltest::wheel(w, GDK_SCROLL_UP, 30, 14, 0, 0);
  focusOn(v);
  keltest::key(window(), GDK_KEY_Home);
  EXPECT_TRUE(calls().empty());
  EXPECT_STREQ(KelGetAttribute(v, "VALUE"), "0.500000");
  // The light edge takes the mid colour.
  EXPECT_EQ(at(v, 50, 14), kMid);
  EXPECT_EQ(at(v, 62, 14), kMid);
  // Active again.
  KelSetAttribute(v, "ACTIVE", "YES");
  EXPECT_EQ(at(v, 50, 14), kWhite);
  keltest::click(kelgtkWidget(v), 112, 14);
  EXPECT_EQ(calls(), (std::vector<std::string>{"press 1.000000", "release 1.000000"}));
}

TEST_F(KelValuator, EmptyRangesAndShortValuatorsNeverDivideByZero)
{
  KelElement* same = valuator("HORIZONTAL", "MIN=2, MAX=2, VALUE=2");
  KelElement* shortOne = valuator("HORIZONTAL", "MIN=1, MAX=3, VALUE=2");
  KelSetAttribute(shortOne, "RASTERSIZE", "20x28");
  show(KelVbox(same, shortOne, nullptr));
  EXPECT_STREQ(KelGetAttribute(same, "VALUE"), "2.000000");
  // The handle sits at the start.
  EXPECT_EQ(at(same, 13, 14), kWhite);
  EXPECT_EQ(at(same, 12, 14), kBlack);
  // Values that are no number, and more ticks than pixels.
  KelSetAttributes(shortOne, "VALUE=nan, SHOWTICKS=2147483647");
  KelSetAttribute(same, "SHOWTICKS", "1000000");
  EXPECT_EQ(at(same, 13, 14), kWhite);
  keltest::click(kelgtkWidget(same), 80, 14);
  keltest::click(kelgtkWidget(shortOne), 15, 14);
  focusOn(same);
  keltest::key(window(), GDK_KEY_Right);
  EXPECT_EQ(calls(), (std::vector<std::string>{"press 2.000000", "release 2.000000", "press 1.000000",
                                             "release 1.000000", "press 2.000000", "release 2.000000"}));
}

TEST_F(KelValuator, ValuesAreClampedWhenSetAndWhenMapped)
{
  KelElement* v = valuator("HORIZONTAL", "MIN=-1, MAX=1, VALUE=5");
  EXPECT_STREQ(KelGetAttribute(v, "VALUE"), "1.000000");
  KelSetAttribute(v, "VALUE", "-3");
  EXPECT_STREQ(KelGetAttribute(v, "VALUE"), "-1.000000");
  KelSetAttribute(v, "VALUE", nullptr);
  EXPECT_STREQ(KelGetAttribute(v, "VALUE"), "0.000000");
  KelSetAttribute(v, "MAX", "-0.5");
  EXPECT_STREQ(KelGetAttribute(v, "VALUE"), "-0.500000");
  // Attributes set on the element's own table before mapping are read when it is mapped, and
  // the value read then lies within the range.
  KelElement* u = valuator("HORIZONTAL");
  kelStoreOwnAttribute(u, "MIN", "10");
  kelStoreOwnAttribute(u, "MAX", "20");
  kelStoreOwnAttribute(u, "VALUE", "35");
  show(KelVbox(v, u, nullptr));
  EXPECT_STREQ(KelGetAttribute(u, "VALUE"), "20.000000");
}

} // namespace
