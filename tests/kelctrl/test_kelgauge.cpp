// The gauge: its attributes and their clamping, and its pixels read back from the window:
// the continuous bar's end, the dashed blocks, the text's two colours, an empty range, and a
// frame with no room inside. A picture of several gauges is saved.
#include "KelGuiFixture.h"
#include "kelctrl.h"
#include "kelgauge.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{

const unsigned kFg = 0x4060C0; // "64 96 192"
const unsigned kBg = 0xC0C0C0; // the dialog's "192 192 192"

class KelGaugeTest : public KelGuiFixture
{
protected:
  void SetUp() override
  {
    KelGuiFixture::SetUp();
    ASSERT_EQ(KelGaugeOpen(), 0);
  }

  // A gauge of the given size alone in a dialog on screen.
  KelElement* shown(const char* size, const char* attributes = nullptr)
  {
    KelElement* g = KelGauge();
    KelSetAttribute(g, "RASTERSIZE", size);
    if (attributes)
      KelSetAttributes(g, attributes);
    KelElement* d = keep(KelDialog(g));
    KelSetAttribute(d, "BGCOLOR", "192 192 192");
    showAndWait(d);
    return g;
  }

  // The gauge's pixels (0xRRGGBB), indexed by canvas x and y counted from the top.
  struct Pixels
  {
    int w = 0, h = 0;
    std::vector<unsigned> px;
    unsigned at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
    bool operator==(const Pixels& o) const { return w == o.w && h == o.h && px == o.px; }
  };

  Pixels pixelsOf(KelElement* gauge, const char* png = nullptr)
  {
    settle();
    GdkPixbuf* all = grab(KelGetDialog(gauge));
    const GdkRectangle r = rectInWindow(kelgtkWidget(gauge));
    Pixels p;
    p.w = r.width;
    p.h = r.height;
    for (int y = 0; y < r.height; ++y)
    {
      for (int x = 0; x < r.width; ++x)
      {
        const unsigned bgr = pixel(all, r.x + x, r.y + y);
        p.px.push_back(((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF));
      }
    }
    if (png)
      savePicture(all, png);
    g_object_unref(all);
    return p;
  }

  // The runs of the colour along a row: (first x, width) each.
  static std::vector<std::pair<int, int>> runs(const Pixels& p, int y, unsigned colour)
  {
    std::vector<std::pair<int, int>> r;
    for (int x = 0; x < p.w; ++x)
    {
      if (p.at(x, y) != colour)
        continue;
      if (!r.empty() && r.back().first + r.back().second == x)
        ++r.back().second;
      else
        r.push_back({x, 1});
    }
    return r;
  }

  static bool near(unsigned a, unsigned b, int tolerance)
  {
    for (int s = 0; s < 24; s += 8)
    {
      if (std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)) > tolerance)
        return false;
    }
    return true;
  }
};

TEST_F(KelGaugeTest, AttributesTheirDefaultsAndClamping)
{
  KelElement* g = keep(KelGauge());
  ASSERT_NE(kelGaugeData(g), nullptr);
  EXPECT_EQ(str(KelGetAttribute(g, "VALUE")), "0");
  EXPECT_EQ(str(KelGetAttribute(g, "SHOW_TEXT")), "YES");
  EXPECT_EQ(str(KelGetAttribute(g, "DASHED")), "NO");
  EXPECT_EQ(str(KelGetAttribute(g, "MARGIN")), "1");
  EXPECT_EQ(KelGetAttribute(g, "TEXT"), nullptr);
  EXPECT_EQ(str(KelGetAttribute(g, "FGCOLOR")), "64 96 192");
  EXPECT_EQ(str(KelGetAttribute(g, "SIZE")), "180x20");
  EXPECT_EQ(str(KelGetAttribute(g, "ACTION")), "kelgaugeredraw");

  // Each step: attribute and value set (null for none), then the attribute read and its text.
  struct Step
  {
    const char* name;
    const char* value;
    const char* read;
    const char* want;
  };
  const Step steps[] = {
    {"VALUE", "0.25", "VALUE", "0.25"},
    {"VALUE", "2", "VALUE", "1"},
    {"VALUE", "-1", "VALUE", "0"},
    {"VALUE", "0.75", "VALUE", "0.75"},
    {"MAX", "0.5", "VALUE", "0.5"},
    {"MIN", "0.6", "VALUE", "0.6"},
    {"MIN", nullptr, "VALUE", "0.5"},
    {"MAX", nullptr, "VALUE", "0.5"},
    {"VALUE", nullptr, "VALUE", "0"},
    {"SHOW_TEXT", "NO", "SHOW_TEXT", "NO"},
    {"SHOW_TEXT", "yes", "SHOW_TEXT", "NO"},
    {"SHOW_TEXT", "YES", "SHOW_TEXT", "YES"},
    {"DASHED", "YES", "DASHED", "YES"},
    {"DASHED", "no", "DASHED", "YES"},
    {"MARGIN", "4", "MARGIN", "4"},
    {"MARGIN", nullptr, "MARGIN", "1"},
    {"TEXT", "Lendo", "TEXT", "Lendo"},
    {"TEXT", nullptr, "TEXT", "(null)"},
  };
  for (const Step& s : steps)
  {
    KelSetAttribute(g, s.name, s.value);
    EXPECT_EQ(str(KelGetAttribute(g, s.read)), s.want) << s.name << "=" << str(s.value);
  }
  // The gauge keeps its own copy of the text.
  std::string text = "Copiado";
  KelSetAttribute(g, "TEXT", text.c_str());
  KelSetAttribute(g, "TEXT", "Outro");
  EXPECT_EQ(str(kelGaugeData(g)->text), "Outro");
  // A font name the toolkit does not know changes nothing; a native description is kept.
  KelSetAttribute(g, "FONT", "NO_SUCH_FONT_9");
  EXPECT_EQ(kelGaugeData(g)->font, nullptr);
  KelSetAttribute(g, "WIN_FONT", "Sans, 8");
  EXPECT_EQ(str(kelGaugeData(g)->font), "Sans, 8");
  KelSetAttribute(g, "FONT", "HELVETICA_NORMAL_8");
  EXPECT_NE(str(kelGaugeData(g)->font), "Sans, 8");
}

TEST_F(KelGaugeTest, ContinuousBarEndsWhereTheValueLies)
{
  // 206 pixels wide with a margin of 1: the inside runs from x = 3 over 200 pixels.
  KelElement* g = shown("206x24", "SHOW_TEXT=NO");
  struct Case
  {
    const char* value;
    int lastBarColumn; // -1: no bar
  };
  const Case cases[] = {{"0.5", 103}, {"1", 203}, {"0.25", 53}, {"0.0049", 4}, {"0", -1}};
  for (const Case& c : cases)
  {
    KelSetAttribute(g, "VALUE", c.value);
    const Pixels p = pixelsOf(g);
    ASSERT_EQ(p.w, 206);
    const std::vector<std::pair<int, int>> bar = runs(p, 12, kFg);
    if (c.lastBarColumn < 0)
    {
      EXPECT_TRUE(bar.empty()) << c.value;
      continue;
    }
    ASSERT_EQ(bar.size(), 1u) << c.value;
    EXPECT_EQ(bar[0].first, 3) << c.value;
    EXPECT_EQ(bar[0].first + bar[0].second - 1, c.lastBarColumn) << c.value;
    // From top to bottom of the inside.
    EXPECT_EQ(p.at(3, 3), kFg);
    EXPECT_EQ(p.at(3, 20), kFg);
    EXPECT_EQ(p.at(3, 2), p.at(3, 2) == kFg ? 0u : p.at(3, 2)) << "the frame is not the bar";
  }
}

TEST_F(KelGaugeTest, DashedBlocksAreDrawnOnlyWhenWhollyCovered)
{
  KelElement* g = shown("206x24", "DASHED=YES");
  struct Case
  {
    const char* value;
    size_t blocks;
  };
  const Case cases[] = {{"0.5", 10}, {"1", 20}, {"0.1", 2}, {"0.08", 1}, {"0.085", 2}, {"0.03", 0}, {"0", 0}};
  for (const Case& c : cases)
  {
    KelSetAttribute(g, "VALUE", c.value);
    const Pixels p = pixelsOf(g);
    const std::vector<std::pair<int, int>> blocks = runs(p, 12, kFg);
    ASSERT_EQ(blocks.size(), c.blocks) << c.value;
    for (size_t i = 0; i < blocks.size(); ++i)
    {
      EXPECT_EQ(blocks[i].first, 3 + 10 * static_cast<int>(i)) << c.value;
      EXPECT_EQ(blocks[i].second, 7) << c.value;
    }
  }
  // The dashed gauge draws no text: half full, nothing but bar and background inside.
  KelSetAttribute(g, "VALUE", "0.5");
  const Pixels p = pixelsOf(g, "gauge_dashed.png");
  for (int y = 3; y <= 20; ++y)
    for (int x = 3; x <= 202; ++x)
      ASSERT_TRUE(p.at(x, y) == kFg || p.at(x, y) == kBg) << x << "," << y;
}

TEST_F(KelGaugeTest, TextReadsInTheBackgroundColourOverTheBar)
{
  KelElement* g = shown("206x24");
  KelSetAttribute(g, "TEXT", "MMMMMMMM");
  KelSetAttribute(g, "VALUE", "0.5");
  const Pixels p = pixelsOf(g, "gauge_text.png");
  // Left of the bar's end (x = 103) the text is drawn in the background colour over the bar;
  // right of it in the bar's colour over the background.
  int overBar = 0, beside = 0, blended = 0; // anti-aliased edges blend the two colours
  for (int y = 3; y <= 20; ++y)
  {
    for (int x = 60; x <= 150; ++x)
    {
      const unsigned c = p.at(x, y);
      if (x <= 103 && c != kFg)
        near(c, kBg, 40) ? ++overBar : ++blended;
      if (x > 104 && c != kBg)
        near(c, kFg, 40) ? ++beside : ++blended;
    }
  }
  EXPECT_GT(overBar, 20);
  EXPECT_GT(beside, 20);
  // The text's ground stays transparent: along its middle row the bar (and the background)
  // shows between the strokes of the letters on both sides of the bar's end.
  int strokesOver = 0, strokesBeside = 0;
  for (int x = 61; x <= 150; ++x)
  {
    if (x <= 103 && p.at(x, 12) == kFg && p.at(x - 1, 12) != kFg)
      ++strokesOver;
    if (x > 105 && p.at(x, 12) == kBg && p.at(x - 1, 12) != kBg)
      ++strokesBeside;
  }
  EXPECT_GE(strokesOver, 4);
  EXPECT_GE(strokesBeside, 4);

  // Beside the bar only (value 0.1): the whole text in the bar's colour; over the bar only
  // (value 1): in the background colour.
  struct Case
  {
    const char* value;
    unsigned textColour, ground;
  };
  const Case cases[] = {{"0.1", kFg, kBg}, {"1", kBg, kFg}};
  for (const Case& c : cases)
  {
    KelSetAttribute(g, "VALUE", c.value);
    const Pixels q = pixelsOf(g);
    int inText = 0;
    for (int y = 3; y <= 20; ++y)
      for (int x = 60; x <= 150; ++x)
        if (q.at(x, y) != c.ground && near(q.at(x, y), c.textColour, 40))
          ++inText;
    EXPECT_GT(inText, 40) << c.value;
  }
}

TEST_F(KelGaugeTest, EmptyRangeAndNoRoomInside)
{
  KelElement* g = shown("206x24");
  KelSetAttribute(g, "VALUE", "0");
  const Pixels atMinimum = pixelsOf(g);
  // MIN = MAX: no bar, and the text of an empty gauge, "0.0%".
  KelSetAttribute(g, "MIN", "0.5");
  KelSetAttribute(g, "MAX", "0.5");
  KelSetAttribute(g, "VALUE", "0.5");
  EXPECT_EQ(pixelsOf(g), atMinimum);
  KelSetAttribute(g, "DASHED", "YES");
  const Pixels dashed = pixelsOf(g);
  EXPECT_TRUE(runs(dashed, 12, kFg).empty());

  // A frame with nothing inside: the dashed gauge full draws its frame and returns.
  KelElement* narrow = shown("6x24", "DASHED=YES,MIN=0,MAX=1,VALUE=1");
  const Pixels p = pixelsOf(narrow);
  EXPECT_EQ(p.w, 6);
  EXPECT_TRUE(runs(p, 12, kFg).empty());
}

TEST_F(KelGaugeTest, PictureOfSeveralGauges)
{
  KelElement* a = KelGauge();
  KelSetAttributes(a, "VALUE=0.46");
  KelElement* b = KelGauge();
  KelSetAttributes(b, "VALUE=0.7,DASHED=YES");
  KelElement* c = KelGauge();
  KelSetAttributes(c, "MIN=10,MAX=20,VALUE=12.5,FGCOLOR=\"200 60 40\"");
  KelElement* d = KelGauge();
  KelSetAttribute(d, "TEXT", "Lendo tracos");
  KelSetAttribute(d, "VALUE", "0.9");
  KelElement* dialog = keep(KelDialog(KelVbox(a, b, c, d, nullptr)));
  KelSetAttribute(dialog, "BGCOLOR", "192 192 192");
  showAndWait(dialog);
  settle();
  GdkPixbuf* all = grab(dialog);
  savePicture(all, "gauges.png");
  g_object_unref(all);
  const Pixels pc = pixelsOf(c);
  EXPECT_EQ(pc.at(3, pc.h / 2), 0xC83C28u) << "the gauge's own colour";
}

} // namespace
