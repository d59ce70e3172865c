// The matrix control drawn on screen and read back pixel by pixel (pictures saved): marked
// cells with and without marking, several text lines placed with the matrix's own character
// height, column titles centred or aligned left, the empty area, inactive lines, the focus
// rectangle with and without "HIDEFOCUS", and title frames too thin to draw.
#include "KelCtlLeakSuppressions.h"
#include "KelMatrixFixture.h"
#include "gr.h"

#include <string>

namespace
{

// Colours are compared as 0xRRGGBB, while attributes give them in decimal: 200 is 0xC8, 250 is
// 0xFA and 100 is 0x64.
const unsigned kCell = 0xC8C8C8; // "200 200 200"
const unsigned kBlue = 0x0000FA; // "0 0 250"
const unsigned kGrey = 0x666666;
const unsigned kWhite = 0xFFFFFF;
const unsigned kGrid = 0x646464; // "100 100 100"

class KelMatrixDrawTest : public KelMatrixFixture
{
protected:
  // A matrix of n x n cells on "200 200 200" with blue text.
  KelElement* grid(int n, Attributes more = {})
  {
    const std::string count = std::to_string(n);
    // The attributes hold bare pointers into this string. Being static, it outlives the call, but
    // the next call to grid overwrites it.
    static std::string keep;
    keep = count;
    Attributes a = {{"NUMLIN", keep.c_str()},
                    {"NUMCOL", keep.c_str()},
                    {"BGCOLOR", "200 200 200"},
                    {"FGCOLOR", "0 0 250"},
                    {"RASTERSIZE", "600x300"}};
    a.insert(a.end(), more.begin(), more.end());
    return shown(a);
  }

  int colX(int c) { return kelMatrixItemStart(data(), KEL_MATRIX_COLUMNS, c); }
  int lineY(int l) { return kelMatrixItemStart(data(), KEL_MATRIX_LINES, l); }
};

TEST_F(KelMatrixDrawTest, MarkedCellsDarkenOnlyWhileMarkingIsEnabled)
{
  // Marking takes a fifth off each colour component: 200 becomes 160 (0xA0) for the background,
  // and 250 becomes 200 (0xC8) for the blue text. With marking off, the plain colours are expected
  // although the cell's mark is set.
  const struct
  {
    const char* mode;
    unsigned background;
    unsigned text;
  } cases[] = {{"CELL", 0xA0A0A0, 0x0000C8}, {"NO", kCell, kBlue}};
  for (const auto& c : cases)
  {
    grid(2, {{"MARK_MODE", c.mode}, {"1:1", "HHHH"}, {"HEIGHTDEF", "24"}, {"FONT", "Sans Bold 14"}});
    KelMatrixData* d = data();
    // The mark is written straight into the data, past the attributes, so the redraw has to be
    // asked for.
    d->cells[0][0].marked = 1;
    KelSetAttribute(matrix, "REDRAW", "ALL");
    const Pixels p = pixels((std::string("matrix_mark_") + c.mode + ".png").c_str());
    const int x = colX(0), y = lineY(0);
    EXPECT_EQ(p.at(x + 2, y + 1), c.background) << c.mode;
    EXPECT_TRUE(has(p, x + 1, x + d->columns.sizes[0] - 3, y, y + d->lines.sizes[0] - 3, c.text)) << c.mode;
    // The unmarked cell beside it keeps its colours.
    EXPECT_EQ(p.at(colX(1) + 2, y + 1), kCell) << c.mode;
    // Each pass builds a dialog of its own. The old one is destroyed here and owned is emptied
    // with it, so that no pointer to it stays behind.
    KelDestroy(dialog);
    owned.clear();
  }
}

TEST_F(KelMatrixDrawTest, SeveralTextLinesArePlacedAroundTheMiddleWithTheCharacterHeight)
{
  grid(2, {{"HEIGHTDEF", "40"}, {"1:1", "H\nH\nH"}, {"2:1", "H"}, {"ALIGNMENT1", "ALEFT"}});
  KelMatrixData* d = data();
  const Pixels p = pixels("matrix_text_lines.png");
  const int h = ch();
  // The ranges stop short of the cell's right and lower edges, so that the grid lines are not
  // taken for ink.
  const int x0 = colX(0) + 1, x1 = colX(0) + d->columns.sizes[0] - 3;
  const int height = d->lines.sizes[0];
  // Rows holding ink: anything but the cell's background.
  const auto three = bands(p, x0, x1, lineY(0), lineY(0) + height - 3, kCell, true);
  const auto one = bands(p, x0, x1, lineY(1), lineY(1) + height - 3, kCell, true);
  // An "H" has ink in every row of its height, so each text line gives exactly one band, and the
  // gap between lines separates the bands.
  ASSERT_EQ(three.size(), 3u);
  ASSERT_EQ(one.size(), 1u);
  // The single line is drawn at the middle; the first of three at middle + ch/2 - total/2,
  // each next one ch + 3 lower.
  const int total = 3 * (h + 3) - 3;
  // Measuring where the single line's ink starts takes the font's own space above the letter out
  // of the sum; only the distances between lines are left to check.
  const int reference = one[0].first - lineY(1);
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(three[k].first - lineY(0), reference + h / 2 - total / 2 + k * (h + 3)) << k;
}

TEST_F(KelMatrixDrawTest, ColumnTitlesAreCentredWhenTheyFitElseAlignedLeft)
{
  grid(3, {{"0:1", "Title"}, {"0:2", "Title"}});
  KelMatrixData* d = data();
  int tw = 0, th = 0;
  {
    // Text is measured with the font of the active canvas, so the matrix's canvas is made active
    // for the measurement and the former one put back.
    GrCanvas* previous = grGetActiveCanvas();
    ASSERT_EQ(grActivateCanvas(d->canvas), 0);
    grGetTextSize("Title", &tw, &th);
    grActivateCanvas(previous);
  }
  ASSERT_GT(tw, 0);
  // Column 1 is 40 pixels wider than the title needs; column 2 one pixel too narrow.
  kelMatrixSetItemSize(d, KEL_MATRIX_COLUMNS, 0, tw + 7 + 40);
  // A title fits from tw + 7 pixels on. With a title 30 pixels wide, the first column gets 77 and
  // the second 36, one less than the 37 needed.
  kelMatrixSetItemSize(d, KEL_MATRIX_COLUMNS, 1, tw + 6);
  KelSetAttribute(matrix, "REDRAW", "ALL");
  const Pixels p = pixels("matrix_titles.png");
  const int hTitle = d->lines.titleSize;
  const struct
  {
    int column;
    bool centred;
  } cases[] = {{0, true}, {1, false}};
  for (const auto& c : cases)
  {
    const int x = colX(c.column), w = d->columns.sizes[c.column];
    int left = -1, right = -1;
    // Looks for the first and last pixel columns with ink, leaving out two pixels at each side,
    // where the title's frame runs.
    for (int xx = x + 2; xx <= x + w - 3; ++xx)
    {
      for (int y = 2; y <= hTitle - 3; ++y)
      {
        if (p.at(xx, y) != kDialogGrey)
        {
          if (left < 0)
            left = xx;
          right = xx;
        }
      }
    }
    ASSERT_GE(left, 0) << c.column;
    if (c.centred)
    {
      // Both sides are doubled centres, which avoids halves: a difference of 3 means the ink is at
      // most one and a half pixels off. The next check rules out a title that is merely aligned
      // left, as the 40 spare pixels leave about 20 on each side.
      EXPECT_LE(std::abs((left + right) - (2 * x + w)), 3) << "ink " << left << ".." << right;
      EXPECT_GE(left, x + 4 + 10);
    }
    else
      EXPECT_LE(left, x + 4 + 2) << "ink " << left << ".." << right;
  }
}

TEST_F(KelMatrixDrawTest, ATextSetAfterMappingIsDrawnAtOnce)
{
  grid(2, {{"HEIGHTDEF", "24"}});
  KelMatrixData* d = data();
  pixels();
  const int x0 = colX(1), x1 = colX(1) + d->columns.sizes[1] - 3;
  const int y0 = lineY(1), y1 = lineY(1) + d->lines.sizes[1] - 3;
  EXPECT_TRUE(bands(backing(), x0, x1, y0, y1, kCell, true).empty());
  KelSetAttribute(matrix, "2:2", "HHHH");
  // Drawn by the setting itself, before the window repaints.
  const Pixels now = backing();
  EXPECT_TRUE(has(now, x0, x1, y0, y1, kBlue));
  // The cell to the left in the same line must stay empty, which shows that the text went to
  // column 2 and nowhere else in the line.
  EXPECT_TRUE(bands(now, colX(0), colX(0) + d->columns.sizes[0] - 3, y0, y1, kCell, true).empty());
}

TEST_F(KelMatrixDrawTest, TheAreaBeyondTheLastLineAndColumnTakesTheDialogColour)
{
  grid(2, {{"0:1", "a"}, {"1:0", "b"}});
  KelMatrixData* d = data();
  const Pixels p = pixels("matrix_empty.png");
  const int right = colX(1) + d->columns.sizes[1];
  const int bottom = lineY(1) + d->lines.sizes[1];
  // The points sampled below lie 10 pixels beyond the last cell; without this margin they would
  // fall outside the picture.
  ASSERT_LT(right + 30, p.w);
  ASSERT_LT(bottom + 30, p.h);
  EXPECT_EQ(p.at(right + 10, 5), kDialogGrey);
  EXPECT_EQ(p.at(p.w - 1, p.h / 2), kDialogGrey);
  EXPECT_EQ(p.at(10, bottom + 10), kDialogGrey);
  EXPECT_EQ(p.at(colX(0) + 3, lineY(0) + 3), kCell);
}

TEST_F(KelMatrixDrawTest, InactiveLinesShowTheirTextsInGrey)
{
  grid(2, {{"1:1", "HHHH"}, {"2:1", "HHHH"}, {"HEIGHTDEF", "24"}, {"FONT", "Sans Bold 14"}});
  KelSetAttribute(matrix, "ACTIVELIN2", "NO");
  KelMatrixData* d = data();
  // Attribute names count lines from 1 and the arrays from 0, so ACTIVELIN2 sets index 1.
  EXPECT_EQ(d->lines.inactive[1], 1);
  const Pixels p = pixels("matrix_inactive.png");
  const int x0 = colX(0), x1 = colX(0) + d->columns.sizes[0] - 3;
  const struct
  {
    int line;
    unsigned present, absent;
  } cases[] = {{0, kBlue, kGrey}, {1, kGrey, kBlue}};
  // Each line is checked for its own colour and against the other's, so a matrix drawn wholly in
  // grey or wholly in blue fails.
  for (const auto& c : cases)
  {
    const int y0 = lineY(c.line), y1 = y0 + d->lines.sizes[c.line] - 3;
    EXPECT_TRUE(has(p, x0, x1, y0, y1, c.present)) << c.line;
    EXPECT_FALSE(has(p, x0, x1, y0, y1, c.absent)) << c.line;
  }
  // An empty cell of the inactive line shows only its background.
  const int xe = colX(1);
  // The loops leave out the cell's last row and column, which belong to the grid. ASSERT ends the
  // test at the first wrong pixel instead of reporting thousands.
  for (int y = lineY(1); y < lineY(1) + d->lines.sizes[1] - 1; ++y)
    for (int x = xe; x < xe + d->columns.sizes[1] - 1; ++x)
      ASSERT_EQ(p.at(x, y), kCell) << x << "," << y;
}

// Only cell 1:1 gets a drop-down mark; the answer for the others is to ignore.
int dropHere(KelElement*, int lin, int col)
{
  return lin == 1 && col == 1 ? KEL_RESULT_DEFAULT : KEL_RESULT_IGNORE;
}

TEST_F(KelMatrixDrawTest, FocusRectangleAndHideFocusKeepTheDropDownMark)
{
  KelSetFunction("drop_here", KelToCallback(dropHere));
  const struct
  {
    const char* hide;
    bool drawn;
  } cases[] = {{"NO", true}, {"YES", false}};
  for (const auto& c : cases)
  {
    grid(2, {{"HIDEFOCUS", c.hide}, {"DROPCHECK_CB", "drop_here"}, {"HEIGHTDEF", "24"}});
    KelMatrixData* d = data();
    const int x = colX(0), y = lineY(0), w = d->columns.sizes[0], h = d->lines.sizes[0];
    // r is the cell's last pixel column and m the middle row of the mark. For y = 20 and h = 24
    // the mark spans rows 22 to 41, and m = 41 - 19 / 2 = 32.
    const int r = x + w - 1, m = (y + h - 3) - ((y + h - 3) - (y + 2)) / 2;
    callFunction("kel_matrix_getfocus");
    const Pixels on = pixels((std::string("matrix_focus_") + c.hide + ".png").c_str());
    // The focus shows as two lines along the top edge, at rows y and y + 2, with a row of
    // background between them. With HIDEFOCUS, all of these points keep the cell's colour.
    EXPECT_EQ(on.at(x + 30, y), c.drawn ? kBlue : kCell) << c.hide;
    EXPECT_EQ(on.at(x + 30, y + 1), kCell) << c.hide;
    EXPECT_EQ(on.at(x + 30, y + 2), c.drawn ? kBlue : kCell) << c.hide;
    EXPECT_EQ(on.at(x, y + h / 2), c.drawn ? kBlue : kCell) << c.hide;
    callFunction("kel_matrix_killfocus");
    const Pixels off = pixels();
    EXPECT_EQ(off.at(x + 30, y), kCell) << c.hide;
    EXPECT_EQ(off.at(x, y + h / 2), kCell) << c.hide;
    // The drop-down mark: its box in the corner's colour, its arrow in the grid colour.
    EXPECT_EQ(off.at(r - 11, m), kGrid) << c.hide;
    EXPECT_EQ(off.at(r - 4, y + 5), kDialogGrey) << c.hide;
    KelDestroy(dialog);
    owned.clear();
  }
}

TEST_F(KelMatrixDrawTest, TitleFramesNeedTwoPixels)
{
  grid(3, {{"0:1", ""}, {"0:2", ""}, {"0:3", "t"}});
  KelMatrixData* d = data();
  int w = 0, h = 0;
  {
    GrCanvas* previous = grGetActiveCanvas();
    ASSERT_EQ(grActivateCanvas(d->canvas), 0);
    grGetCanvasSize(&w, &h, nullptr, nullptr);
    grActivateCanvas(previous);
  }
  // The titles drawn on an image of the canvas's size filled with a colour of its own.
  GrCanvas* image = grCreateCanvasFormatted(grDriverImageRGB(), "%dx%d", w, h);
  ASSERT_NE(image, nullptr);
  // From here until the canvas is put back, only EXPECT may be used: an ASSERT would leave the
  // test with the matrix still pointing to the image.
  GrCanvas* screen = d->canvas;
  d->canvas = image;
  // The total has to stay the sum of the sizes, so it changes by the new widths less the old ones:
  // for two columns of 60, by 3 - 120 = -117. The last visible column is then worked out again
  // from it.
  d->columns.total += 1 + 2 - d->columns.sizes[0] - d->columns.sizes[1];
  d->columns.sizes[0] = 1;
  d->columns.sizes[1] = 2;
  kelMatrixUpdateLast(d, KEL_MATRIX_COLUMNS);
  GrCanvas* previous = grGetActiveCanvas();
  grActivateCanvas(image);
  // A colour that no part of the matrix uses, so a pixel that still has it was not painted.
  grSetBackground(0x123456);
  grClear();
  kelMatrixDrawColumnTitles(d, 0, 2);
  grActivateCanvas(image);
  const unsigned char* R = grRedImage(image);
  const unsigned char* G = grGreenImage(image);
  const unsigned char* B = grBlueImage(image);
  auto at = [&](int x, int y) {
    // The image's rows run from the bottom up, while y counts from the top: in an image 300 high,
    // y = 0 reads row 299.
    const size_t i = static_cast<size_t>(h - 1 - y) * w + x;
    return (static_cast<unsigned>(R[i]) << 16) | (G[i] << 8) | B[i];
  };
  const int x0 = d->columns.titleSize, th = d->lines.titleSize;
  // The first title is one pixel wide and gets no frame, only the grid line in its last row. The
  // second takes the next two pixels, one for the light left edge and one for the dark right edge.
  for (int y = 0; y < th - 1; ++y)
    EXPECT_EQ(at(x0, y), 0x123456u) << y;
  EXPECT_EQ(at(x0, th - 1), kGrid);
  EXPECT_EQ(at(x0 + 1, 0), kWhite);
  EXPECT_EQ(at(x0 + 2, 0), kGrey);
  d->canvas = screen;
  grActivateCanvas(previous);
  grDestroyCanvas(image);
}

} // namespace
