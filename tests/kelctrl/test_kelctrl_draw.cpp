// The controls' registration and their shared drawing kit: shade colours, background look-up,
// frames and grooves read back pixel by pixel from a native canvas, and the focus rectangle.
#include "KelCtlLeakSuppressions.h"
#include "NativeCanvasFixture.h"
#include "kelctrl.h"

#include <string>
#include <vector>

namespace
{

// Only the return values are checked: 0 for a first open, for a repeated one, for a close and for
// an open that follows a close.
TEST(KelControls, OpenTwiceAnswersZeroBothTimesAndCloseClearsTheFlag)
{
  EXPECT_EQ(KelControlsOpen(), 0);
  EXPECT_EQ(KelControlsOpen(), 0);
  EXPECT_EQ(KelControlsClose(), 0);
  EXPECT_EQ(KelControlsOpen(), 0);
  EXPECT_EQ(KelControlsClose(), 0);
}

TEST(KelCtlShadeColors, LightMidAndShadowOfABase)
{
  struct Case
  {
    int base, light, mid, shadow;
  };
  // The rows fit three rules per component c, with m the largest component. Light adds 255 - m to
  // each, or is white once m reaches 192. Mid is the larger of c - 64 and c / 2. Shadow is c -
  // 128, not below 0. For (50, 100, 150), light adds 105 to give (155, 205, 255), mid is (25, 50,
  // 86) and shadow is (0, 0, 22).
  const Case cases[] = {
    {0x808080, 0xFFFFFF, 0x404040, 0x000000},
    {0xC0C0C0, 0xFFFFFF, 0x808080, 0x404040},
    {0x000000, 0xFFFFFF, 0x000000, 0x000000},
    {0x326496, 0x9BCDFF, 0x193256, 0x000016}, // (50, 100, 150)
    {0xFFFFFF, 0xFFFFFF, 0xBFBFBF, 0x7F7F7F},
    {0x4080BF, 0x80C0FF, 0x20407F, 0x00003F}, // m = 191: still raised, not white
    {0x4080C0, 0xFFFFFF, 0x204080, 0x000040}, // m = 192: white
  };
  for (const Case& c : cases)
  {
    // -1 is no colour, so an output the call leaves unwritten fails its comparison.
    int light = -1, mid = -1, shadow = -1;
    kelCtlShadeColors(c.base, &light, &mid, &shadow);
    EXPECT_EQ(light, c.light) << std::hex << c.base;
    EXPECT_EQ(mid, c.mid) << std::hex << c.base;
    EXPECT_EQ(shadow, c.shadow) << std::hex << c.base;
  }
}

class KelCtlGuiTest : public KelGuiFixture
{
};

TEST_F(KelCtlGuiTest, ColourTextsAsTheToolkitReadsThem)
{
  KelElement* colour = keep(KelColor(1, 2, 3));
  KelSetHandleName("cor_da_borda", colour);
  KelElement* notColour = keep(KelLabel("x"));
  KelSetHandleName("rotulo", notColour);
  struct Case
  {
    const char* text;
    int want;
  };
  // Three numbers, the exact word "TRANSPARENT" and the handle name of a colour element have
  // values of their own. The last six rows must fall back to 0x808080: a handle of another kind,
  // the word in lower case, too few numbers, an empty text and null among them.
  const Case cases[] = {
    {"128 128 128", 0x808080},
    {"10 20 30", 0x0A141E},
    {"255 0 7", 0xFF0007},
    {"TRANSPARENT", 0xFFFFFF},
    {"cor_da_borda", 0x010203},
    {"rotulo", 0x808080},
    {"transparent", 0x808080},
    {"1 2", 0x808080},
    {"", 0x808080},
    {nullptr, 0x808080},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kelCtlStringToColor(c.text), c.want) << str(c.text);
}

TEST_F(KelCtlGuiTest, BackgroundFoundOnTheElementAnAncestorOrTheDialog)
{
  KelElement* control = KelCanvas(nullptr);
  KelElement* sibling = KelCanvas(nullptr);
  KelElement* box = KelVbox(control, sibling, nullptr);
  KelElement* dialog = keep(KelDialog(KelHbox(box, nullptr)));
  // Without a "BGCOLOR" of their own, the parent and dialog answer what the toolkit gives a
  // dialog by default.
  const std::string dialogDefault = str(KelGetAttribute(dialog, "BGCOLOR"));
  EXPECT_EQ(str(kelCtlBgColor(control)), dialogDefault);
  EXPECT_EQ(str(kelCtlParentBgColor(control)), dialogDefault);

  // The colours are set from the outside in, dialog, box, then control, so each step shows the
  // nearer value hiding the farther one. The horizontal box between them has none and must be
  // passed over.
  KelSetAttribute(dialog, "BGCOLOR", "1 2 3");
  EXPECT_EQ(str(kelCtlBgColor(control)), "1 2 3");
  EXPECT_EQ(str(kelCtlParentBgColor(control)), "1 2 3");
  KelSetAttribute(box, "BGCOLOR", "4 5 6");
  EXPECT_EQ(str(kelCtlBgColor(control)), "4 5 6");
  EXPECT_EQ(str(kelCtlParentBgColor(control)), "4 5 6");
  KelSetAttribute(control, "BGCOLOR", "7 8 9");
  EXPECT_EQ(str(kelCtlBgColor(control)), "7 8 9");
  EXPECT_EQ(str(kelCtlParentBgColor(control)), "4 5 6") << "the element's own is not its parent's";
  // The control's own "7 8 9" must not reach its sibling, which still takes the box's colour.
  EXPECT_EQ(str(kelCtlBgColor(sibling)), "4 5 6");

  // No dialog and nothing above: the default base.
  KelElement* alone = keep(KelCanvas(nullptr));
  EXPECT_EQ(str(kelCtlBgColor(alone)), "128 128 128");
  EXPECT_EQ(str(kelCtlParentBgColor(alone)), "128 128 128");
  KelElement* inBox = KelCanvas(nullptr);
  keep(KelVbox(inBox, nullptr));
  EXPECT_EQ(str(kelCtlBgColor(inBox)), "128 128 128");
  EXPECT_EQ(kelCtlStringToColor(kelCtlBgColor(inBox)), 0x808080);
}

class KelCtlDrawTest : public NativeCanvasFixture
{
protected:
  // The pixels of the rectangle (x0, y0)-(x1, y1) as rows of letters, top row first, one letter
  // per colour of the key ('.' for white, '?' for any other colour).
  std::vector<std::string> letters(int x0, int y0, int x1, int y1)
  {
    // Both corners belong to the rectangle, hence the + 1 in width and height.
    const Picture p = read(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    std::vector<std::string> rows;
    // y grows upwards on the canvas, so counting down from y1 puts the top row first, as the
    // expected pictures are written.
    for (int y = y1; y >= y0; --y)
    {
      std::string row;
      for (int x = x0; x <= x1; ++x)
      {
        const unsigned c = p.at(x, y);
        row += c == kLight ? 'L' : c == kMid ? 'M' : c == kShadow ? 'S' : c == 0xFFFFFF ? '.' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }

  static const unsigned kLight = 0xFF0000, kMid = 0x00FF00, kShadow = 0x0000FF;
};

TEST_F(KelCtlDrawTest, FramesAndGroovesPixelByPixel)
{
  kelCtlDrawSunkenFrame(10, 10, 15, 14, kLight, kMid, kShadow);
  // Passing -1 asks for the current foreground. The answer shows which colour the call leaves set,
  // and callers see that change.
  EXPECT_EQ(grSetForeground(-1), static_cast<int>(kLight));
  kelCtlDrawRaisedFrame(30, 10, 35, 14, kLight, kMid, kShadow);
  EXPECT_EQ(grSetForeground(-1), static_cast<int>(kMid));
  // The x given is that of the light line; the shadow goes one pixel to its left, here at 50.
  kelCtlDrawVerticalGroove(51, 10, 14, kLight, kShadow);
  // The light line is on the y given, 10, and the shadow on the row above, 11.
  kelCtlDrawHorizontalGroove(60, 64, 10, kLight, kShadow);
  EXPECT_EQ(grSetForeground(-1), static_cast<int>(kLight));

  // Each picture has a margin of one pixel, so drawing outside the frame would show. Light owns
  // the top right and bottom left corners, and the inner shadow stops one pixel short of the light
  // edges.
  const std::vector<std::string> sunken = {
    "........",
    ".MMMMML.",
    ".MSSS.L.",
    ".MS...L.",
    ".M....L.",
    ".LLLLLL.",
    "........",
  };
  EXPECT_EQ(letters(9, 9, 16, 15), sunken);
  // Here the shadow takes those two corners, and mid runs just inside it along the right and
  // bottom.
  const std::vector<std::string> raised = {
    "........",
    ".LLLLLS.",
    ".L...MS.",
    ".L...MS.",
    ".LMMMMS.",
    ".SSSSSS.",
    "........",
  };
  EXPECT_EQ(letters(29, 9, 36, 15), raised);
  const std::vector<std::string> vertical = {
    "....", ".SL.", ".SL.", ".SL.", ".SL.", ".SL.", "....",
  };
  EXPECT_EQ(letters(49, 9, 52, 15), vertical);
  const std::vector<std::string> horizontal = {
    ".......", ".SSSSS.", ".LLLLL.", ".......",
  };
  EXPECT_EQ(letters(59, 9, 65, 12), horizontal);
}

TEST_F(KelCtlDrawTest, FocusRectangleIsADottedInvertedOutlineThatASecondDrawingRemoves)
{
  // Over a gradient, inversion can be told from painting in one fixed colour.
  paintGradient();
  const Picture before = readAll();
  struct Case
  {
    int x1, y1, x2, y2;
  };
  const Case cases[] = {
    {5, 7, 60, 40},
    {60, 40, 5, 7}, // corners the other way round
    {100, 20, 100, 50}, // one column
    {120, 30, 170, 30}, // one row
    {200, 100, 201, 101},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1));
    kelCtlDrawFocusRect(element, c.x1, c.y1, c.x2, c.y2);
    const Picture drawn = readAll();
    const int left = std::min(c.x1, c.x2), right = std::max(c.x1, c.x2);
    const int bottom = std::min(c.y1, c.y2), top = std::max(c.y1, c.y2);
    for (int y = 0; y < height; ++y)
    {
      for (int x = 0; x < width; ++x)
      {
        // In a single column or row, opposite edges coincide but each pixel counts once. A drawing
        // that inverted it twice would cancel itself and fail here.
        const bool outline = x >= left && x <= right && y >= bottom && y <= top &&
                             (x == left || x == right || y == bottom || y == top);
        // The dots depend on x plus the row counted from the top, not on the rectangle's corner.
        // On an even row the even x are inverted, whatever the rectangle.
        const bool dot = outline && ((x + (height - 1 - y)) & 1) == 0;
        const unsigned want = dot ? (before.at(x, y) ^ 0xFFFFFFu) : before.at(x, y);
        if (drawn.at(x, y) != want)
        {
          ADD_FAILURE() << "pixel " << x << "," << y;
          // One wrong pixel ends the test, which avoids a failure for each of the others.
          return;
        }
      }
    }
    // The second call must invert the same dots back. The next case relies on this too, since
    // "before" is read only once, ahead of the loop.
    kelCtlDrawFocusRect(element, c.x1, c.y1, c.x2, c.y2);
    EXPECT_TRUE(readAll() == before);
  }
  EXPECT_EQ(grSetWriteMode(-1), 0) << "the write mode is given back";
}

} // namespace
