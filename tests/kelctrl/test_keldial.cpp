// The dial on a real canvas under Xvfb: marks and the pointer read back pixel by pixel, drags,
// held keys and the wheel with their callbacks, degrees, inactive dials and dials too small to
// turn; a picture of each kind is saved.
#include "KelCtlLeakSuppressions.h"
#include "KelCtlCanvasFixture.h"
#include "keldial.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

class KelDialTest : public KelCtlCanvasFixture
{
protected:
  void SetUp() override
  {
    KelCtlCanvasFixture::SetUp();
    KelDialOpen();
    decimals() = 4;
  }

  KelElement* dial(const char* kind, const char* attributes = nullptr)
  {
    KelElement* d = KelDial(kind);
    KelSetAttributes(d, callbackNames());
    if (attributes)
      KelSetAttributes(d, attributes);
    return d;
  }
};

TEST_F(KelDialTest, ValueReadsBackExactly)
{
  KelElement* d = keep(dial("HORIZONTAL", "RASTERSIZE=88x16"));
  // (set, read back as text where it is fixed): "%f" where that is exact, else exact digits.
  const struct
  {
    double value;
    const char* text;
  } cases[] = {{1e308, nullptr}, {-1e308, nullptr}, {0.1, "0.100000"}, {30.0, "30.000000"},
               {1.0 / 3.0, nullptr}, {1e-7, nullptr}, {4.9e-324, nullptr}, {123456789012.5, "123456789012.500000"}};
  for (const auto& c : cases)
  {
    char b[64];
    std::snprintf(b, sizeof b, "%.17g", c.value);
    KelSetAttribute(d, "VALUE", b);
    const char* back = KelGetAttribute(d, "VALUE");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::strtod(back, nullptr), c.value) << b << " read back as " << back;
    if (c.text) {
      EXPECT_STREQ(back, c.text);
    }
  }
}

TEST_F(KelDialTest, MarksOfAVerticalDialRollWithTheValue)
{
  KelElement* d = dial("VERTICAL", "RASTERSIZE=16x88");
  KelElement* h = dial("HORIZONTAL", "RASTERSIZE=88x16, VALUE=0.2");
  KelElement* c = dial("CIRCULAR", "RASTERSIZE=40x35");
  show(KelHbox(d, h, c, nullptr));
  KelDialData* data = kelDialData(d);
  ASSERT_EQ(data->picture.height, 88);
  EXPECT_EQ(data->marks, 16); // trunc(80 * 0.2)
  EXPECT_DOUBLE_EQ(data->radius, 40.0);
  EXPECT_EQ(kelDialData(h)->marks, 16);
  EXPECT_EQ(kelDialData(c)->marks, 5); // trunc(27 * 0.2)
  // The cylinder spans from 4 to 84; marks at the angles step, 2 step, ... below a half turn,
  // drawn only 3 pixels or more inside both ends.
  for (double value : {0.0, 0.1, -0.1, 1e12})
  {
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    KelSetAttribute(d, "VALUE", text);
    const double step = 6.2832 / 16;
    double a = std::fmod(value, step);
    a = value < 0 ? (a < 0 ? a + step : 0) : (a > 0 ? a : step);
    int drawn = 0;
    for (; a < 3.1416; a += step)
    {
      const int y = static_cast<int>(std::trunc(44 - std::cos(a) * 40));
      if (y - 4 < 3 || 84 - y < 3)
        continue;
      EXPECT_EQ(at(d, 8, 87 - y), kWhite) << value << " mark at " << y;
      EXPECT_EQ(at(d, 8, 86 - y), kBlack) << value << " mark at " << y;
      ++drawn;
    }
    EXPECT_GE(drawn, 6) << value;
  }
  // The ends of the cylinder are shaded in the foreground colour, its middle towards white.
  KelSetAttribute(d, "VALUE", "0");
  const unsigned end = at(d, 8, 87 - 6), middle = at(d, 8, 87 - 47);
  EXPECT_EQ(end & 0xFF, (end >> 16) & 0xFF);
  EXPECT_EQ(middle & 0xFF, (middle >> 16) & 0xFF);
  EXPECT_LT(end & 0xFF, 0x80u);
  EXPECT_GT(middle & 0xFF, 0xE0u);
  GdkPixbuf* p = grab(dialog);
  savePicture(p, "keldial_kinds.png");
  g_object_unref(p);
}

TEST_F(KelDialTest, ADragByTheRadiusTurnsOneRadian)
{
  KelElement* d = dial("VERTICAL", "RASTERSIZE=16x88");
  KelElement* h = dial("HORIZONTAL", "RASTERSIZE=88x16, UNIT=DEGREES");
  show(KelHbox(d, h, nullptr));
  GtkWidget* w = kelgtkWidget(d);
  keltest::button(w, GDK_BUTTON_PRESS, 1, 8, 60);
  keltest::motion(w, 8, 40, GDK_BUTTON1_MASK);
  keltest::motion(w, 8, 20, GDK_BUTTON1_MASK);
  keltest::motion(w, 8, 10); // no button held
  keltest::button(w, GDK_BUTTON_RELEASE, 1, 8, 20, GDK_BUTTON1_MASK);
  keltest::button(w, GDK_BUTTON_PRESS, 1, 8, 20); // the next press starts from 0 again
  keltest::button(w, GDK_BUTTON_RELEASE, 1, 8, 20, GDK_BUTTON1_MASK);
  EXPECT_EQ(calls(), (std::vector<std::string>{"press 0.0000", "move 0.5000", "move 1.0000", "release 1.0000",
                                             "press 0.0000", "release 0.0000"}));
  calls().clear();
  GtkWidget* hw = kelgtkWidget(h);
  keltest::button(hw, GDK_BUTTON_PRESS, 1, 20, 8);
  keltest::motion(hw, 60, 8, GDK_BUTTON1_MASK);
  keltest::button(hw, GDK_BUTTON_RELEASE, 1, 60, 8, GDK_BUTTON1_MASK);
  EXPECT_EQ(calls(), (std::vector<std::string>{"press 0.0000", "move 57.2960", "release 57.2960"}));
  EXPECT_STREQ(KelGetAttribute(h, "VALUE"), "1.000000"); // "VALUE" stays in radians
}

TEST_F(KelDialTest, CircularDialKeepsItsAngleAndThePointerFollows)
{
  KelElement* c = dial("CIRCULAR", "RASTERSIZE=60x60, UNIT=DEGREES");
  show(c);
  // Pointer at angle 0: to the right of the centre (30, 30 from the bottom).
  EXPECT_EQ(at(c, 38, 59 - 30), kBlack);
  KelSetAttribute(c, "VALUE", "1.5");
  EXPECT_STREQ(KelGetAttribute(c, "VALUE"), "1.500000");
  KelSetAttribute(c, "VALUE", "1.5708");
  EXPECT_EQ(at(c, 30, 59 - 38), kBlack); // straight up
  EXPECT_NE(at(c, 38, 59 - 30), kBlack);
  // A quarter turn counter-clockwise adds about 1.5708 radians.
  KelSetAttribute(c, "VALUE", "0");
  GtkWidget* w = kelgtkWidget(c);
  keltest::button(w, GDK_BUTTON_PRESS, 1, 45, 59 - 30);
  keltest::motion(w, 30, 59 - 45, GDK_BUTTON1_MASK);
  keltest::motion(w, 30, 59 - 30, GDK_BUTTON1_MASK); // at the centre: skipped
  keltest::motion(w, 15, 59 - 30, GDK_BUTTON1_MASK);
  keltest::button(w, GDK_BUTTON_RELEASE, 1, 15, 59 - 30, GDK_BUTTON1_MASK);
  EXPECT_EQ(calls(), (std::vector<std::string>{"press 0.0000", "move 90.0003", "move 180.0007", "release 180.0007"}));
  EXPECT_EQ(at(c, 22, 59 - 30), kBlack); // the pointer points left
  // The next drag goes on from there; clockwise turns subtract.
  calls().clear();
  keltest::button(w, GDK_BUTTON_PRESS, 1, 15, 59 - 30);
  keltest::motion(w, 30, 59 - 45, GDK_BUTTON1_MASK);
  keltest::button(w, GDK_BUTTON_RELEASE, 1, 30, 59 - 45, GDK_BUTTON1_MASK);
  EXPECT_EQ(calls(), (std::vector<std::string>{"press 180.0007", "move 90.0003", "release 90.0003"}));
  // A first key press keeps the angle, as a mouse press does.
  calls().clear();
  gtk_widget_grab_focus(w);
  keltest::key(window(), GDK_KEY_Right);
  EXPECT_EQ(calls(), (std::vector<std::string>{"press 90.0003", "release 90.0003"}));
}

TEST_F(KelDialTest, HeldKeysAndTheWheel)
{
  KelElement* d = dial("HORIZONTAL", "VALUE=2");
  show(d);
  gtk_widget_grab_focus(kelgtkWidget(d));
  drain();
  keltest::keyEvent(window(), GDK_KEY_PRESS, GDK_KEY_Right, 0);
  for (int i = 0; i < 3; ++i)
    keltest::keyEvent(window(), GDK_KEY_PRESS, GDK_KEY_Right, 0);
  for (int i = 0; i < 3; ++i)
    keltest::keyEvent(window(), GDK_KEY_PRESS, GDK_KEY_Left, 0);
  keltest::keyEvent(window(), GDK_KEY_RELEASE, GDK_KEY_Left, 0);
  keltest::key(window(), GDK_KEY_Home); // not the dial's
  EXPECT_EQ(calls(), (std::vector<std::string>{"press 0.0000", "move 0.3142", "move 0.6283", "move 0.9425",
                                             "move 0.6283", "move 0.3142", "move 0.0000", "release 0.0000"}));
  EXPECT_STREQ(KelGetAttribute(d, "VALUE"), "0.000000");
  calls().clear();
  keltest::wheel(kelgtkWidget(d), GDK_SCROLL_UP, 20, 8, 0, 0);
  keltest::wheel(kelgtkWidget(d), GDK_SCROLL_UP, 20, 8, 0, 0);
  keltest::wheel(kelgtkWidget(d), GDK_SCROLL_DOWN, 20, 8, 0, 0);
  EXPECT_EQ(calls(), (std::vector<std::string>{"move 0.3142", "move 0.6283", "move 0.3142"}));
}

TEST_F(KelDialTest, InactiveDialsAndDialsWithoutRoom)
{
  KelElement* off = dial("VERTICAL", "RASTERSIZE=16x88, ACTIVE=NO");
  KelElement* tiny = dial("HORIZONTAL", "RASTERSIZE=8x16");
  KelElement* sparse = dial("HORIZONTAL", "RASTERSIZE=88x16, DENSITY=0");
  show(KelHbox(off, tiny, sparse, nullptr));
  KelDialData* data = kelDialData(off);
  // Shaded from the foreground towards grey 192 rather than white.
  EXPECT_EQ(data->ramp[0], 0x404040);
  EXPECT_EQ(data->ramp[10], 0xB8B8B8); // 64 + 10 * 12
  KelSetAttribute(off, "ACTIVE", "YES");
  EXPECT_EQ(data->ramp[10], 0xFEFEFE); // 64 + 10 * 19
  KelSetAttribute(off, "ACTIVE", "NO");
  GtkWidget* w = kelgtkWidget(off);
  keltest::button(w, GDK_BUTTON_PRESS, 1, 8, 60);
  keltest::motion(w, 8, 20, GDK_BUTTON1_MASK);
  keltest::button(w, GDK_BUTTON_RELEASE, 1, 8, 20, GDK_BUTTON1_MASK);
  keltest::wheel(w, GDK_SCROLL_UP, 8, 8, 0, 0);
  EXPECT_TRUE(calls().empty());
  // A dial 8 pixels long has no radius: it draws no marks and ignores motion.
  EXPECT_EQ(kelDialData(tiny)->marks, 0);
  EXPECT_EQ(kelDialData(sparse)->marks, 0);
  GtkWidget* t = kelgtkWidget(tiny);
  keltest::button(t, GDK_BUTTON_PRESS, 1, 2, 8);
  keltest::motion(t, 6, 8, GDK_BUTTON1_MASK);
  keltest::button(t, GDK_BUTTON_RELEASE, 1, 6, 8, GDK_BUTTON1_MASK);
  EXPECT_EQ(calls(), (std::vector<std::string>{"press 0.0000", "release 0.0000"}));
  // Densities and angles out of all measure draw and turn without trouble.
  KelSetAttribute(sparse, "DENSITY", "1e300");
  KelSetAttribute(sparse, "RASTERSIZE", "90x16");
  KelSetAttribute(dialog, "SIZE", nullptr);
  settle();
  EXPECT_EQ(kelDialData(sparse)->marks, 100000);
  for (const char* v : {"nan", "inf", "-inf", "1e308"})
  {
    KelSetAttribute(sparse, "VALUE", v);
    KelSetAttribute(off, "VALUE", v);
  }
  GdkPixbuf* p = grab(dialog);
  savePicture(p, "keldial_inactive.png");
  g_object_unref(p);
}

} // namespace
