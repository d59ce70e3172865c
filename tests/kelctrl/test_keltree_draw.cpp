// The tree control drawn under Xvfb and read back pixel by pixel from its canvas: rows, pictures,
// expand boxes, guide lines, marks and the focus; the scroll bars' fractions; the natural size.
#include "KelTreeFixture.h"
#include "NativeCanvasFixture.h"

#include <algorithm>
#include <cstdio>

namespace
{

class KelTreeDraw : public KelTreeFixtureOn<NativeCanvasFixture>
{
protected:
  // Shows the tree alone in a dialog, its canvas w x h pixels (no border, no scroll bars).
  void showTree(int w, int h)
  {
    owned.erase(std::remove(owned.begin(), owned.end(), tree), owned.end());
    KelSetAttributes(tree, "BORDER=NO, SCROLLBAR=NO");
    KelSetAttributeFormatted(tree, "RASTERSIZE", "%dx%d", w, h);
    treeDialog = keep(KelDialog(tree));
    showAndWait(treeDialog, 400, 20);
    data = kelTreeData(tree);
    ASSERT_NE(data->canvas, nullptr);
    ASSERT_EQ(data->width, w - 1);
    ASSERT_EQ(data->height, h - 1);
  }

  // Draws the tree and makes its canvas the one read back.
  void redraw()
  {
    set("REDRAW", "YES");
    ASSERT_EQ(grActivateCanvas(data->canvas), 0);
  }

  unsigned at(int x, int y) const
  {
    return read(x, y, 1, 1).px[0];
  }

  // Whether the 16x16 picture at (x, y) shows the image in those colours.
  ::testing::AssertionResult showsPicture(int x, int y, const KelTreeImage& image, const int* colours) const
  {
    const Picture p = read(x, y, 16, 16);
    for (int r = 0; r < 16; ++r)
    {
      for (int c = 0; c < 16; ++c)
      {
        const unsigned want = static_cast<unsigned>(colours[image.pixels[r * 16 + c]]);
        if (p.at(x + c, y + r) != want)
          return ::testing::AssertionFailure() << "pixel " << c << "," << r << " is " << std::hex << p.at(x + c, y + r)
                                               << ", not " << want;
      }
    }
    return ::testing::AssertionSuccess();
  }

  // The 9x9 pixels at (x, y) as rows of letters from the top: a (136), b (119), . white, # black,
  // g the dotted lines' gray.
  std::vector<std::string> box(int x, int y) const
  {
    const Picture p = read(x, y, 9, 9);
    std::vector<std::string> rows;
    for (int r = 8; r >= 0; --r)
    {
      std::string row;
      for (int c = 0; c < 9; ++c)
      {
        const unsigned v = p.at(x + c, y + r);
        row += v == 0x888888 ? 'a' : v == 0x777777 ? 'b' : v == 0xFFFFFF ? '.' : v == 0 ? '#' : v == 0x808080 ? 'g' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }

  KelElement* treeDialog = nullptr;
  KelTreeData* data = nullptr;
};

const unsigned kGray = 0x808080, kWhite = 0xFFFFFF;

TEST_F(KelTreeDraw, ARootAloneIsItsExpandedFolderWithItsFocusAndNothingElse)
{
  showTree(200, 120);
  redraw();
  const int H = data->height;
  EXPECT_EQ(get("DY"), "1.000000");
  EXPECT_EQ(get("DX"), "1.000000");
  // The root is marked: its picture in the blue-tinted colours.
  EXPECT_TRUE(showsPicture(2, H - 18, data->defaultExpanded, data->defaultExpanded.markedColours));
  // Without a name, the current node's focus goes round its picture, from (1, H - 19) to (18, H - 2).
  const int x1 = 1, y1 = H - 19, x2 = 18, y2 = H - 2;
  EXPECT_EQ(at(x1, y1), kGray);
  EXPECT_EQ(at(x1 + 1, y1), kWhite);
  EXPECT_EQ(at(x1, y1 + 2), kGray);
  EXPECT_EQ(at(x2, y1), kWhite) << "the right edge starts white";
  EXPECT_EQ(at(x2, y1 + 1), kGray);
  EXPECT_EQ(at(x1 + 1, y2), kGray) << "the top edge starts white at its left end";
  EXPECT_EQ(at(x2, y2), kWhite);
  // Nothing else: no box, no lines, no other row.
  const Picture all = read(0, 0, data->width + 1, H + 1);
  for (int y = 0; y <= H; ++y)
  {
    for (int x = 0; x <= data->width; ++x)
    {
      const bool outline = (x == x1 || x == x2 || y == y1 || y == y2) && x >= x1 && x <= x2 && y >= y1 && y <= y2;
      const bool picture = x >= 2 && x <= 17 && y >= H - 18 && y <= H - 3;
      if (!outline && !picture && all.at(x, y) != kWhite)
      {
        ADD_FAILURE() << "ink at " << x << "," << y;
        return;
      }
    }
  }
}

// The tree makes its canvas when its dialog is mapped; without its mapping callback it makes it
// at its first size instead. Either way the canvas has the window's size and draws in it.
TEST_F(KelTreeDraw, TheCanvasIsMadeAtMappingOrAtTheFirstResize)
{
  for (const bool mapCallback : {true, false})
  {
    SCOPED_TRACE(mapCallback ? "with MAP_CB" : "without MAP_CB");
    KelElement* t = KelTree();
    KelSetAttributes(t, "BORDER=NO, SCROLLBAR=NO, RASTERSIZE=160x100");
    if (!mapCallback)
      KelSetAttribute(t, "MAP_CB", nullptr);
    KelElement* d = keep(KelDialog(t));
    KelTreeData* td = kelTreeData(t);
    ASSERT_EQ(KelMap(d), 0);
    EXPECT_EQ(td->canvas != nullptr, mapCallback);
    showAndWait(d, 400, 20);
    ASSERT_NE(td->canvas, nullptr);
    EXPECT_EQ(td->width, 159);
    EXPECT_EQ(td->height, 99);
    KelStoreAttribute(t, "REDRAW", "YES");
    ASSERT_EQ(grActivateCanvas(td->canvas), 0);
    EXPECT_TRUE(showsPicture(2, td->height - 18, td->defaultExpanded, td->defaultExpanded.markedColours));
    EXPECT_EQ(at(158, 2), kWhite);
  }
}

TEST_F(KelTreeDraw, VisibleFractionAndScrolledRowsWithMoreNodesThanFit)
{
  showTree(200, 180);
  for (int i = 0; i < 99; ++i)
    set("ADDLEAF0", nullptr);
  redraw();
  EXPECT_EQ(get("DY"), "0.099147") << "179 / 18 rows over 100.3";
  // The leaf picture's brightest pixel, row 6 from the top and column 8.
  const int H = data->height;
  const unsigned bright = static_cast<unsigned>(data->defaultLeaf.colours[7]);
  EXPECT_EQ(at(2 + 20 + 8, H - 36 + 9), bright) << "the first leaf's row";

  set("POSY", "0.5");
  redraw();
  EXPECT_EQ(get("POSY"), "0.5");
  const int top = static_cast<int>((0.5 / 0.099147 + 1.0) * H);
  int seen = 0;
  for (int k = 2; k <= 100; ++k)
  {
    const int y = top - 18 * k;
    if (y < 0 || y > H - 16)
      continue;
    EXPECT_EQ(at(22 + 8, y + 9), bright) << "row of node " << k - 1;
    if (y + 18 <= H)
    {
      EXPECT_EQ(at(22 + 8, y + 18), kWhite) << "between rows";
    }
    ++seen;
  }
  EXPECT_GE(seen, 8);

  // The scroll callback, as a scroll bar calls it once it has stored the new position, draws
  // the rows scrolled the same way.
  set("POSY", "0");
  redraw();
  ASSERT_EQ(at(2 + 20 + 8, H - 36 + 9), bright);
  kelStoreOwnAttribute(tree, "POSY", "0.500000");
  KelCallbackAs<int (*)(KelElement*, int, float, float)>(KelGetFunction(get("SCROLL_CB").c_str()))(tree, 12, 0.0f,
                                                                                                   0.5f);
  ASSERT_EQ(grActivateCanvas(data->canvas), 0);
  for (int k = 2; k <= 100; ++k)
  {
    const int y = top - 18 * k;
    if (y >= 0 && y <= H - 16)
    {
      EXPECT_EQ(at(22 + 8, y + 9), bright) << "row of node " << k - 1;
    }
  }
}

TEST_F(KelTreeDraw, EmptyMinusAndPlusBoxes)
{
  showTree(200, 120);
  set("ADDBRANCH0", "Alpha");
  const int H = 119;
  const int x = 22, y = H - 36; // Alpha's row
  redraw();
  // The branch's guide line up to its parent starts on the box's top middle pixel.
  const std::vector<std::string> empty = {"ababgbaba", "b.......b", "a.......a", "b.......b", "a.......a",
                                          "b.......b", "a.......a", "b.......b", "aabababaa"};
  EXPECT_EQ(box(x - 17, y + 3), empty);
  set("ADDLEAF1", "beta");
  redraw();
  std::vector<std::string> minus = empty;
  minus[4] = "a.#####.a";
  EXPECT_EQ(box(x - 17, y + 3), minus);
  set("STATE1", "COLLAPSED");
  redraw();
  std::vector<std::string> plus = minus;
  plus[2] = "a...#...a";
  plus[3] = "b...#...b";
  plus[5] = "b...#...b";
  plus[6] = "a...#...a";
  EXPECT_EQ(box(x - 17, y + 3), plus);
  EXPECT_TRUE(showsPicture(x, y, data->defaultCollapsed, data->defaultCollapsed.colours));
  EXPECT_EQ(at(42 + 8, H - 54 + 9), kWhite) << "beta is hidden";
}

TEST_F(KelTreeDraw, GuideLinesOfALeafAfterItsBranch)
{
  showTree(200, 120);
  set("ADDBRANCH0", "A");
  set("ADDLEAF1", "a1");
  set("ADDLEAF2", "a2");
  redraw();
  const int H = 119;
  const int x = 42, y1 = H - 54, y2 = H - 72; // a1 and a2
  struct Case
  {
    int x, y;
    unsigned want;
  };
  const Case cases[] = {
    // a1, right after its branch: its vertical from y + 7 to y + 16, then its horizontal.
    {x - 13, y1 + 7, kGray}, {x - 13, y1 + 8, kWhite}, {x - 13, y1 + 15, kGray}, {x - 13, y1 + 16, kWhite},
    {x - 13, y1 + 17, kWhite}, {x - 11, y1 + 7, kGray}, {x - 12, y1 + 7, kWhite}, {x - 3, y1 + 7, kGray},
    {x - 2, y1 + 7, kWhite}, {x - 1, y1 + 7, kWhite},
    // a2, after a leaf: its vertical reaches y + 24, meeting a1's row.
    {x - 13, y2 + 23, kGray}, {x - 13, y2 + 24, kWhite},
    // A's own: up to its top (y + 16) and across to its picture.
    {22 - 13, H - 36 + 15, kGray}, {22 - 8, H - 36 + 6, kGray}, {22 - 1, H - 36 + 6, kWhite},
  };
  for (const Case& c : cases)
    EXPECT_EQ(at(c.x, c.y), c.want) << c.x << "," << c.y;
}

// The guide of a shallower level, in one drawing: beside the leaves of a branch that a later
// branch of its level follows, and beside none of the leaves of the last branch.
TEST_F(KelTreeDraw, GuideLinesOfTheParentsLevelStopAfterTheLastBranch)
{
  showTree(200, 160);
  set("ADDBRANCH0", "A");
  set("ADDLEAF1", "a1");
  set("ADDLEAF2", "a2");
  set("ADDLEAF3", "a3");
  set("ADDBRANCH4", "B");
  set("DEPTH5", "1");
  set("ADDLEAF5", "b1");
  set("ADDLEAF6", "b2");
  redraw();
  const int H = 159, x = 9; // the level of A and B: their own vertical's column
  auto grayBeside = [&](int row) {
    const int y = H - (row + 1) * 18;
    for (int yy = y + 2; yy <= y + 14; ++yy)
      if (at(x, yy) == kGray)
        return true;
    return false;
  };
  for (int row : {2, 3, 4})
    EXPECT_TRUE(grayBeside(row)) << "leaf row " << row << " of A";
  for (int row : {6, 7})
    EXPECT_FALSE(grayBeside(row)) << "leaf row " << row << " of B";
}

TEST_F(KelTreeDraw, AMarkedLeafShowsItsTextAreaInItsTextColourWithWhiteTextAndABlueTintedPicture)
{
  showTree(200, 120);
  set("ADDLEAF0", "Folha marcada");
  set("VALUE", "1"); // marks it, and the root loses its mark
  ASSERT_EQ(marks(), "1");
  redraw();
  const int H = 119, x = 22, y = H - 36;
  int w = 0;
  grGetTextSize("Folha marcada", &w, nullptr);
  ASSERT_GT(w, 20);
  const Picture area = read(x + 16, y - 1, w + 11, 18);
  int black = 0, white = 0;
  for (unsigned v : area.px)
  {
    black += v == 0;
    white += v == kWhite;
  }
  EXPECT_GT(black, static_cast<int>(area.px.size()) / 2) << "filled in the text colour";
  EXPECT_GT(white, 10) << "the name in white";
  // The focus goes round the text area: its corners are dotted over the fill.
  EXPECT_EQ(at(x + 16, y - 1), kGray);
  EXPECT_EQ(at(x + w + 26, y + 16), kWhite);
  EXPECT_EQ(at(x + w + 27, y + 8), kWhite) << "nothing beyond the text area";
  EXPECT_TRUE(showsPicture(x, y, data->defaultLeaf, data->defaultLeaf.markedColours));
  EXPECT_EQ(at(x + 8, y + 9), 0xDEDEFFu);

  // Unmarked, with its own colour: no fill, the name in that colour.
  set("MARKED1", "NO");
  set("COLOR1", "200 0 0");
  redraw();
  const Picture plain = read(x + 16, y - 1, w + 11, 18);
  EXPECT_EQ(plain.at(x + 17, y + 8), kWhite);
  int red = 0;
  for (unsigned v : plain.px)
    red += (v >> 16) > ((v >> 8) & 0xFF) + 60 && (v >> 16) > (v & 0xFF) + 60;
  EXPECT_GT(red, 10) << "the name in its colour";
  EXPECT_TRUE(showsPicture(x, y, data->defaultLeaf, data->defaultLeaf.colours));
}

// A node's own pictures, set by the handle names of 16x16 images, are the ones drawn in its row:
// a leaf's, a branch's collapsed and its expanded picture, each apart; an empty name gives the
// default back.
TEST_F(KelTreeDraw, ANodesOwnPicturesAreDrawnInItsRowUntilTheDefaultIsGivenBack)
{
  showTree(200, 120);
  set("ADDBRANCH0", "Alpha");
  set("ADDLEAF1", "beta");
  KelTreeImage paper{}, blank{}, leaf{};
  ASSERT_EQ(kelTreeLoadImage(&paper, "IMGPAPER"), 1);
  ASSERT_EQ(kelTreeLoadImage(&blank, "IMGBLANK"), 1);
  ASSERT_EQ(kelTreeLoadImage(&leaf, "IMGLEAF"), 1);
  set("IMAGE2", "IMGPAPER");
  set("IMAGE1", "IMGLEAF");
  set("IMAGEEXPANDED1", "IMGBLANK");
  const int H = 119;
  const int xAlpha = 22, yAlpha = H - 36, xBeta = 42, yBeta = H - 54;
  redraw();
  EXPECT_TRUE(showsPicture(xAlpha, yAlpha, blank, blank.colours)) << "the expanded branch";
  EXPECT_TRUE(showsPicture(xBeta, yBeta, paper, paper.colours)) << "the leaf";

  set("STATE1", "COLLAPSED");
  redraw();
  EXPECT_TRUE(showsPicture(xAlpha, yAlpha, leaf, leaf.colours)) << "the collapsed branch";

  set("IMAGE1", "");
  redraw();
  EXPECT_TRUE(showsPicture(xAlpha, yAlpha, data->defaultCollapsed, data->defaultCollapsed.colours));

  set("STATE1", "EXPANDED");
  set("IMAGE2", "");
  redraw();
  EXPECT_TRUE(showsPicture(xAlpha, yAlpha, blank, blank.colours)) << "its expanded picture stays its own";
  EXPECT_TRUE(showsPicture(xBeta, yBeta, data->defaultLeaf, data->defaultLeaf.colours));
}

TEST_F(KelTreeDraw, ANegativePositionIsResetAtTheNextRepaint)
{
  showTree(200, 120);
  set("POSY", "-0.5");
  set("POSX", "-0.25");
  redraw();
  EXPECT_EQ(get("POSY"), "0");
  EXPECT_EQ(get("POSX"), "0");
  EXPECT_TRUE(showsPicture(2, data->height - 18, data->defaultExpanded, data->defaultExpanded.markedColours));
}

TEST_F(KelTreeDraw, CollapsingTheBranchOfTheCurrentNodeMovesItUp)
{
  showTree(200, 120);
  set("ADDLEAF0", "first");
  set("ADDBRANCH1", "Alpha");
  set("ADDLEAF2", "beta");
  set("ADDLEAF3", "gamma");
  set("VALUE", "4");
  redraw();
  set("STATE2", "COLLAPSED");
  redraw();
  EXPECT_EQ(get("VALUE"), "2") << "the nearest shown node before gamma";
  EXPECT_EQ(marks(), "2");
  // Collapsing the root hides everything after it.
  set("STATE0", "COLLAPSED");
  redraw();
  EXPECT_EQ(get("VALUE"), "0");
  EXPECT_EQ(at(22 + 8, data->height - 36 + 9), kWhite);
}

TEST_F(KelTreeDraw, NoDivisionByANothingVisibleCanvas)
{
  showTree(12, 1);
  set("ADDLEAF0", "a");
  set("POSY", "0.3");
  set("POSX", "0.7");
  redraw();
  EXPECT_EQ(get("DY"), "0.000000");
  EXPECT_LT(kelTreeReal(tree, "DX"), 0.0);
  const KelTreeView v = kelTreeViewOf(data);
  EXPECT_EQ(v.top, data->height);
  EXPECT_EQ(v.x0, 2);
}

TEST_F(KelTreeDraw, PictureOfATreeWithBranchesLeavesMarksAndTheCurrentNode)
{
  showTree(260, 200);
  set("NAME0", "Projeto");
  set("ADDBRANCH0", "Volumes");
  set("ADDLEAF1", "sismica.dvp");
  set("ADDLEAF2", "amplitude.dvp");
  set("ADDBRANCH3", "Horizontes");
  set("DEPTH4", "1");
  set("ADDLEAF4", "topo");
  set("ADDBRANCH5", "Fatias");
  set("DEPTH6", "1");
  set("ADDBRANCH6", "Vazio");
  set("ADDLEAF7", "inline 200");
  set("STATE7", "COLLAPSED");
  set("IMAGE3", "IMGPAPER");
  set("VALUE", "3");
  set("MARKED2", "YES");
  set("MARKED5", "YES");
  set("COLOR5", "0 0 160");
  redraw();
  GdkPixbuf* p = grab(treeDialog);
  ASSERT_NE(p, nullptr);
  savePicture(p, "keltree.png");
  g_object_unref(p);
  EXPECT_EQ(marks(), "2 3 5");
}

TEST_F(KelTreeDraw, NaturalSize)
{
  const int t = kelgtkScrollBarWidth();
  struct Case
  {
    const char* attributes;
    int w, h;
  };
  const Case cases[] = {
    {"", 400 + t, 200 + t},
    {"SCROLLBAR=NO", 400, 200},
    {"SCROLLBAR=VERTICAL", 400 + t, 200},
    {"SCROLLBAR=HORIZONTAL", 400, 200 + t},
    {"SCROLLBAR=ON", 400 + t, 200 + t},
    {"SCROLLBAR=yes", 400, 200},
    {"SCROLLBAR=NO, RASTERSIZE=150x", 150, 200},
    {"RASTERSIZE=150x90", 150, 90},
  };
  for (const Case& c : cases)
  {
    KelElement* e = KelTree();
    KelSetAttributes(e, c.attributes);
    keep(KelDialog(e));
    kelLayoutNaturalSize(e);
    EXPECT_EQ(e->naturalWidth, c.w) << c.attributes;
    EXPECT_EQ(e->naturalHeight, c.h) << c.attributes;
  }
}

} // namespace
