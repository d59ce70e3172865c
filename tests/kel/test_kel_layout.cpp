// The layout: natural sizes, current sizes and positions of element trees, measured with the
// driver's fonts, and the widgets placed at what it computes. Runs under Xvfb.
#include "KelGuiFixture.h"

#include <cstdio>
#include <string>

namespace
{

// Builds small element trees, maps or shows them, and compares their natural sizes, current sizes
// and positions with values worked out from the default font's character size. SetUp measures that
// size once per test into W and H, so the checks hold whichever font the machine has. dialog()
// wraps a tree and hands the dialog to keep(). After KelMap the element fields can be checked; the
// tests that read the rectangles of real widgets call showAndWait first.
class KelLayout : public KelGuiFixture
{
protected:
  void SetUp() override
  {
    KelGuiFixture::SetUp();
    KelElement* probe = keep(KelUser());
    kelgtkGetCharSize(probe, &W, &H);
    // W and H scale the expected sizes and W is also a divisor, so a zero measure must stop here:
    // a fatal failure in SetUp keeps the test body from running.
    ASSERT_GT(W, 0);
    ASSERT_GT(H, 0);
  }

  // With null attributes the dialog gets no size of its own and takes it from the child.
  // Attributes must be set before KelMap or showAndWait, which lay the tree out.
  KelElement* dialog(KelElement* child, const char* attributes = nullptr)
  {
    KelElement* d = keep(KelDialog(child));
    if (attributes)
      KelSetAttributes(d, attributes);
    return d;
  }

  // Writes the form the size attributes are read in, such as "52x30". Two 32-bit numbers with
  // signs, the x and the final zero need 24 bytes at most, so the buffer cannot cut the text.
  static std::string px(int w, int h)
  {
    char b[48];
    std::snprintf(b, sizeof b, "%dx%d", w, h);
    return b;
  }

  int W = 0, H = 0; // the default font's average character width and height
};

} // namespace

TEST_F(KelLayout, ExpandingChildrenShareTheSpareRoom)
{
  // Ten spare pixels over three canvases: three each, the last pixel stays empty.
  KelElement* c[3] = {KelCanvas(nullptr), KelCanvas(nullptr), KelCanvas(nullptr)};
  KelElement* box = KelHbox(c[0], c[1], c[2], nullptr);
  // The temporary string lives until the end of this full expression, so c_str() stays valid for
  // the whole call. With W 7 and H 15 the text is "RASTERSIZE=52x30".
  KelElement* d = dialog(box, ("RASTERSIZE=" + px(6 * W + 10, 2 * H)).c_str());
  ASSERT_EQ(KelMap(d), 0);
  for (int i = 0; i < 3; ++i)
  {
    // A canvas is 2 * W wide by nature, and 10 / 3 gives 3 more. With W 7 each is 17 wide, at 0,
    // 17 and 34; they end at 51 of the 52 pixels.
    EXPECT_EQ(c[i]->currentWidth, 2 * W + 3) << i;
    EXPECT_EQ(c[i]->currentHeight, 2 * H) << i;
    EXPECT_EQ(c[i]->x, i * (2 * W + 3)) << i;
    EXPECT_EQ(c[i]->y, 0) << i;
  }
  EXPECT_EQ(box->currentWidth, 6 * W + 10);

  // Three expanding canvases in a dialog of 40 by 10 character units.
  KelElement* e[3] = {KelCanvas(nullptr), KelCanvas(nullptr), KelCanvas(nullptr)};
  KelElement* d2 = dialog(KelHbox(e[0], e[1], e[2], nullptr), "SIZE=40x10");
  showAndWait(d2);
  // "SIZE" counts in quarters of the character width and eighths of its height, rounded down. With
  // W 7 and H 15, 40x10 is 70 by 18 pixels, which leaves (70 - 42) / 3 = 9 spare pixels for each
  // canvas.
  const int width = 40 * W / 4, height = 10 * H / 8;
  EXPECT_EQ(d2->currentWidth, width);
  EXPECT_EQ(d2->currentHeight, height);
  EXPECT_EQ(KelGetAttribute(d2, "RASTERSIZE"), px(width, height));
  // The dialog is less tall than the canvases: without "SHRINK" they keep their natural height.
  const int share = (width - 6 * W) / 3;
  const int tall = height > 2 * H ? height : 2 * H;
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(e[i]->currentWidth, 2 * W + share) << i;
    EXPECT_EQ(e[i]->currentHeight, tall) << i;
    // The fields above are the computed layout; this reads where the widget really is, which needs
    // the window on the screen.
    const GdkRectangle r = rectInWindow(kelgtkOuter(e[i]));
    EXPECT_EQ(r.x, i * (2 * W + share)) << i;
    EXPECT_EQ(r.width, 2 * W + share) << i;
    EXPECT_EQ(r.height, tall) << i;
  }
}

TEST_F(KelLayout, AFillTakesWhatNoFirstRankChildTakes)
{
  KelElement* fill = KelFill();
  KelElement* ok = KelButton("Ok", nullptr);
  KelElement* d = dialog(KelHbox(fill, ok, nullptr), "RASTERSIZE=300x40");
  ASSERT_EQ(KelMap(d), 0);
  // Of the two horizontal bits, 0xC0, a fill in an hbox carries just the upper one. A canvas has
  // 0xF0 by default, and in the next tree it takes the room ahead of the fill.
  EXPECT_EQ(fill->expand, 0x80u);
  EXPECT_EQ(fill->currentWidth, 300 - ok->naturalWidth);
  EXPECT_EQ(ok->x, 300 - ok->naturalWidth); // the button is pushed to the right

  KelElement* fill2 = KelFill();
  KelElement* ok2 = KelButton("Ok", nullptr);
  KelElement* cv = KelCanvas(nullptr);
  KelElement* d2 = dialog(KelHbox(fill2, ok2, cv, nullptr), "RASTERSIZE=300x40");
  ASSERT_EQ(KelMap(d2), 0);
  // The fill shrinks to nothing once the canvas is there, so the button starts at 0. With a button
  // 40 wide the canvas gets the other 260.
  EXPECT_EQ(fill2->currentWidth, 0);
  EXPECT_EQ(ok2->x, 0);
  EXPECT_EQ(cv->currentWidth, 300 - ok2->naturalWidth);

  // A fill with a size is that wide in an hbox, that tall in a vbox.
  KelElement* wide = KelFill();
  // A single number is read along the direction of the enclosing box: here it is a width, 8 * 7 /
  // 4 = 14 pixels with W 7, while the 13 below is a height because that fill sits in the vbox.
  KelSetAttribute(wide, "SIZE", "8");
  KelElement* tall = KelFill();
  KelSetAttribute(tall, "RASTERSIZE", "13");
  KelElement* d3 = dialog(KelVbox(KelHbox(wide, KelButton("a", nullptr), nullptr), tall, nullptr));
  ASSERT_EQ(KelMap(d3), 0);
  EXPECT_EQ(wide->naturalWidth, 8 * W / 4);
  EXPECT_EQ(wide->naturalHeight, 0);
  EXPECT_EQ(tall->naturalHeight, 13);
  EXPECT_EQ(tall->naturalWidth, 0);
  // A given size takes the fill out of the sharing: it no longer expands at all.
  EXPECT_EQ(tall->expand, 0u);
}

TEST_F(KelLayout, ExpandMarginAndGapReadings)
{
  struct Case
  {
    const char* value;
    unsigned flags;
  };
  // The two directions are separate bit pairs, 0xC0 and 0x30, and "YES" is both. The value is
  // compared in exact case: "yes" is not read as "YES" and gives the same flags as "VERTICAL".
  const Case cases[] = {{"YES", 0xF0}, {"NO", 0}, {"HORIZONTAL", 0xC0}, {"VERTICAL", 0x30}, {"yes", 0x30}};
  KelElement* cv = keep(KelCanvas(nullptr));
  for (const Case& c : cases)
  {
    KelSetAttribute(cv, "EXPAND", c.value);
    EXPECT_EQ(static_cast<unsigned>(kelLayoutExpandFlags(cv)), c.flags) << c.value;
  }
  // A null value removes the attribute, so the class's own default shows again.
  KelSetAttribute(cv, "EXPAND", nullptr);
  EXPECT_EQ(kelLayoutExpandFlags(cv), 0xF0); // the canvas default
  KelElement* b = keep(KelButton("b", nullptr));
  EXPECT_EQ(kelLayoutExpandFlags(b), 0);

  // "MARGIN" "5" is a horizontal margin only; margins and gaps inherit from the enclosing
  // elements.
  KelElement* inner = KelVbox(KelButton("1", nullptr), KelButton("2", nullptr), nullptr);
  KelElement* outer = KelHbox(inner, nullptr);
  KelElement* d = dialog(outer);
  KelSetAttribute(outer, "MARGIN", "5");
  EXPECT_EQ(kelGetMarginX(outer), 5);
  EXPECT_EQ(kelGetMarginY(outer), 0);
  KelSetAttribute(outer, "MARGIN", "5x7");
  // The inner box has no margin of its own and reads the outer one's, both numbers this time.
  EXPECT_EQ(kelGetMarginX(inner), 5);
  EXPECT_EQ(kelGetMarginY(inner), 7);
  KelSetAttribute(outer, "MARGIN", nullptr);
  // Set two levels above the inner box, on the dialog, to show that the search goes up through the
  // outer box.
  KelSetAttribute(d, "GAP", "6");
  EXPECT_EQ(kelGetGap(inner), 6);
  ASSERT_EQ(KelMap(d), 0);
  KelElement* first = inner->firstChild;
  // The gap stands between children only, so two buttons get it once: with buttons 28 tall the box
  // is 28 + 28 + 6 = 62.
  EXPECT_EQ(first->nextSibling->y, first->y + first->currentHeight + 6);
  EXPECT_EQ(inner->naturalHeight, first->naturalHeight + first->nextSibling->naturalHeight + 6);

  // An empty hbox: two margins less the gap, never below 0; it does not expand.
  KelElement* empty = keep(KelHbox(nullptr));
  KelSetAttributes(empty, "MARGIN=4x3, GAP=3");
  kelLayoutNaturalSize(empty);
  // The gap counts along the row only: the width is 2 * 4 - 3 = 5, the height 2 * 3 = 6.
  EXPECT_EQ(empty->naturalWidth, 5);
  EXPECT_EQ(empty->naturalHeight, 6);
  EXPECT_EQ(empty->expand, 0u);
  KelSetAttribute(empty, "GAP", "10");
  kelLayoutNaturalSize(empty);
  // 2 * 4 - 10 would be -2; without a given size it is held at 0.
  EXPECT_EQ(empty->naturalWidth, 0);
  // "-4" is -4 * W / 4 = -W pixels. That minimum replaces the usual 0 and lies below the computed
  // -2 for a W above 2, so the -2 comes through.
  KelSetAttribute(empty, "SIZE", "-4");
  kelLayoutNaturalSize(empty);
  EXPECT_EQ(empty->naturalWidth, -2); // a given minimum counts as it is
}

TEST_F(KelLayout, SizeTextsInCharactersPixelsAndScreenFractions)
{
  KelElement* cv = keep(KelCanvas(nullptr));
  int w, h;
  KelSetAttribute(cv, "SIZE", "50x15");
  // The result tells which numbers were read: 1 for the width, 2 for the height, 3 for both. With
  // W 7 and H 15, 50x15 is 87 by 28 pixels.
  EXPECT_EQ(kelParseSize(cv, &w, &h), 3);
  EXPECT_EQ(w, 50 * W / 4);
  EXPECT_EQ(h, 15 * H / 8);
  KelSetAttribute(cv, "RASTERSIZE", "33x");
  EXPECT_EQ(kelParseSize(cv, &w, &h), 1); // "RASTERSIZE" wins over "SIZE"
  EXPECT_EQ(w, 33);
  EXPECT_EQ(h, 0);
  KelSetAttribute(cv, "RASTERSIZE", nullptr);

  int sx, sy, sw, sh;
  kelgtkScreenRect(&sx, &sy, &sw, &sh);
  KelSetAttribute(cv, "SIZE", "half");
  EXPECT_EQ(kelParseSize(cv, &w, &h), 1);
  // Fractions are taken of the screen size plus one and rounded down: for a screen 1280 wide, 1281
  // / 2 = 640. The lower-case word is accepted too.
  EXPECT_EQ(w, (sw + 1) / 2);
  KelSetAttribute(cv, "SIZE", "QUARTERxEIGHTH");
  EXPECT_EQ(kelParseSize(cv, &w, &h), 3);
  EXPECT_EQ(w, (sw + 1) / 4);
  EXPECT_EQ(h, (sh + 1) / 8);
  KelSetAttribute(cv, "SIZE", "XxFULL"); // the first lower-case x splits
  // The "X" before the split is no number, so just the height is read. "FULL" is one more than the
  // screen's height: 1025 for 1024.
  EXPECT_EQ(kelParseSize(cv, &w, &h), 2);
  EXPECT_EQ(h, sh + 1);

  // Texts of any length are read without overrun.
  const std::string padded = std::string(200, '0') + "12x" + std::string(300, '0') + "34";
  // Leading zeros carry no weight however many there are, so this is still 12x34.
  KelSetAttribute(cv, "RASTERSIZE", padded.c_str());
  EXPECT_EQ(kelParseSize(cv, &w, &h), 3);
  EXPECT_EQ(w, 12);
  EXPECT_EQ(h, 34);
  const std::string huge = std::string(5000, '9') + "x" + std::string(5000, 'x');
  KelSetAttribute(cv, "RASTERSIZE", huge.c_str());
  // The digits are far beyond an int, yet the width must come out positive. After the first x only
  // more x's follow, so no height is read.
  EXPECT_EQ(kelParseSize(cv, &w, &h), 1);
  EXPECT_GT(w, 0);
  EXPECT_EQ(h, 0);
  KelStoreAttribute(cv, "RASTERSIZE", std::string(100000, 'x').c_str());
  EXPECT_EQ(kelParseSize(cv, &w, &h), 0);
  // "RASTERSIZE" would win over "SIZE", so it has to go before the next text can be read.
  KelSetAttribute(cv, "RASTERSIZE", nullptr);
  KelStoreAttribute(cv, "SIZE", (std::string(60, '9') + "x" + std::string(60, '9')).c_str());
  EXPECT_EQ(kelParseSize(cv, &w, &h), 3); // held at the ends of the integer range
  // The clamped number is still scaled by the character size; a product that wrapped round to a
  // negative would show here.
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
}

TEST_F(KelLayout, DialogSmallerThanItsChildWithAndWithoutShrink)
{
  KelElement* cv = KelCanvas(nullptr);
  KelSetAttribute(cv, "RASTERSIZE", "100x60");
  KelElement* box = KelHbox(cv, nullptr);
  KelElement* d = dialog(box, "RASTERSIZE=50x20");
  ASSERT_EQ(KelMap(d), 0);
  EXPECT_EQ(d->currentWidth, 50);
  EXPECT_EQ(d->currentHeight, 20);
  EXPECT_EQ(box->currentWidth, 100); // beyond the client area
  EXPECT_EQ(box->currentHeight, 60);

  KelElement* cv2 = KelCanvas(nullptr);
  KelSetAttribute(cv2, "RASTERSIZE", "100x60");
  KelElement* box2 = KelHbox(cv2, nullptr);
  KelElement* d2 = dialog(box2, "RASTERSIZE=50x20, SHRINK=YES");
  ASSERT_EQ(KelMap(d2), 0);
  // With "SHRINK" the box follows the client area, and even the canvas's own "RASTERSIZE" gives
  // way to it.
  EXPECT_EQ(box2->currentWidth, 50);
  EXPECT_EQ(box2->currentHeight, 20);
  EXPECT_EQ(cv2->currentWidth, 50);
  EXPECT_EQ(cv2->currentHeight, 20);

  // One given dimension: the other is the larger of the child's and the present size.
  KelElement* cv3 = KelCanvas(nullptr);
  KelSetAttribute(cv3, "RASTERSIZE", "40x30");
  KelElement* d3 = dialog(KelHbox(cv3, nullptr), "RASTERSIZE=200x");
  ASSERT_EQ(KelMap(d3), 0);
  EXPECT_EQ(d3->currentWidth, 200);
  EXPECT_EQ(d3->currentHeight, 30);
}

TEST_F(KelLayout, AlignmentsPlaceSmallerChildren)
{
  KelElement* big = KelCanvas(nullptr);
  KelSetAttribute(big, "RASTERSIZE", "100x80");
  // Without expansion the canvas stays 100x80, which fixes the zbox's size and so the free room
  // around the button.
  KelSetAttribute(big, "EXPAND", "NO");
  KelElement* small = KelButton("x", nullptr);
  KelElement* z = KelZbox(big, small, nullptr);
  KelSetAttribute(z, "ALIGNMENT", "NE");
  KelElement* d = dialog(z);
  ASSERT_EQ(KelMap(d), 0);
  EXPECT_EQ(small->x, 100 - small->currentWidth); // top right corner
  EXPECT_EQ(small->y, 0);
  struct Case
  {
    const char* alignment;
    int x, y; // in units of the free room: 0 none, 1 half, 2 all
  };
  const Case cases[] = {{"ACENTER", 1, 1}, {"NORTH", 1, 0}, {"ATOP", 1, 0},   {"SOUTH", 1, 2}, {"ABOTTOM", 1, 2},
                        {"WEST", 0, 1},    {"ALEFT", 0, 1}, {"EAST", 2, 1},   {"ARIGHT", 2, 1}, {"NE", 2, 0},
                        {"SE", 2, 2},      {"NW", 0, 0},    {"SW", 0, 2},     {"other", 1, 1}};
  // With a button of 40x28 the free room is 60x52, so a centred button sits at 30, 26.
  const int dx = 100 - small->currentWidth, dy = 80 - small->currentHeight;
  for (const Case& c : cases)
  {
    KelSetAttribute(z, "ALIGNMENT", c.alignment);
    // The positions are worked out anew from the dialog down, so the fields read next belong to
    // the alignment just set.
    kelLayoutCompute(d);
    EXPECT_EQ(small->x, c.x == 1 ? dx / 2 : (c.x == 2 ? dx : 0)) << c.alignment;
    EXPECT_EQ(small->y, c.y == 1 ? dy / 2 : (c.y == 2 ? dy : 0)) << c.alignment;
  }

  // In an hbox children are aligned vertically, in a vbox horizontally.
  KelElement* tall = KelCanvas(nullptr);
  KelSetAttributes(tall, "RASTERSIZE=50x70, EXPAND=NO");
  KelElement* b = KelButton("b", nullptr);
  KelElement* h = KelHbox(tall, b, nullptr);
  KelSetAttributes(h, "ALIGNMENT=ABOTTOM, MARGIN=3x2");
  KelElement* wide = KelCanvas(nullptr);
  KelSetAttributes(wide, "RASTERSIZE=90x10, EXPAND=NO");
  KelElement* c = KelButton("c", nullptr);
  KelElement* v = KelVbox(wide, c, nullptr);
  KelSetAttribute(v, "ALIGNMENT", "ACENTER");
  KelElement* d2 = dialog(KelVbox(h, v, nullptr));
  ASSERT_EQ(KelMap(d2), 0);
  // The 4 is both vertical margins. In a row 74 tall a button of 28 starts 2 + (74 - 28 - 4) = 44
  // below the row's top and ends at 72, just above the lower margin.
  EXPECT_EQ(b->y, h->y + 2 + (h->currentHeight - b->currentHeight - 4));
  EXPECT_EQ(b->x, h->x + 3 + 50);
  EXPECT_EQ(c->x, v->x + (v->currentWidth - c->currentWidth) / 2);
}

TEST_F(KelLayout, NaturalSizesOfTheControls)
{
  KelElement* ok = KelButton("Confirmar", nullptr);
  KelElement* two = KelLabel("um\ndois\\ntres");
  KelElement* field = KelText(nullptr);
  KelSetAttribute(field, "VALUE", "conteudo");
  KelElement* empty = KelText(nullptr);
  KelElement* check = KelToggle("Marca", nullptr);
  KelElement* items = KelList(nullptr);
  KelSetAttributes(items, "1=Primeiro, 2=Segundo, 3=\"O terceiro item\", 4=Quarto");
  KelElement* drop = KelList(nullptr);
  KelSetAttributes(drop, "1=a, DROPDOWN=YES");
  KelElement* edit = KelList(nullptr);
  KelSetAttributes(edit, "EDITBOX=YES");
  KelElement* multi = KelMultiLine(nullptr);
  // The stored text has two lines: abc, then abcdefg with two backslashes. The second counts 7 + 1
  // = 8 characters and sets the width.
  KelSetAttribute(multi, "VALUE", "abc\\nabcdefg\\\\");
  KelElement* cv = KelCanvas(nullptr);
  KelElement* d = dialog(KelVbox(ok, two, field, empty, check, items, drop, edit, multi, cv, nullptr));
  ASSERT_EQ(KelMap(d), 0);
  // The scroll bar's width is asked of the driver, as it is not a multiple of the character size.
  const int sb = kelgtkScrollBarWidth();
  EXPECT_EQ(ok->naturalWidth, kelgtkTextWidth(ok, "Confirmar") + 4 * W);
  EXPECT_EQ(ok->naturalHeight, H + 13);
  EXPECT_EQ(two->naturalHeight, 3 * H); // a line feed and a backslash-n each end a line
  EXPECT_EQ(two->naturalWidth, kelgtkTextBlockWidth(two, "um\ndois\\ntres") + 1);
  EXPECT_EQ(field->naturalWidth, kelgtkTextWidth(field, "conteudo") + 8);
  EXPECT_EQ(field->naturalHeight, H + 10);
  // An empty field is sized for six characters, 6 * 7 + 8 = 50 pixels with W 7.
  EXPECT_EQ(empty->naturalWidth, 6 * W + 8);
  EXPECT_EQ(check->naturalWidth, kelgtkTextWidth(check, "Marca") + 24);
  EXPECT_EQ(check->naturalHeight, H > 16 ? H : 16);
  // The longest item is counted in whole average characters: a text of 95 pixels with W 7 is 13,
  // so the list is (13 + 3) * 7 = 112 wide.
  const int m = kelgtkTextWidth(items, "O terceiro item") / W;
  EXPECT_EQ(items->naturalWidth, (m + 3) * W);
  EXPECT_EQ(items->naturalHeight, 4 * H + 2 * 2 + 2);
  EXPECT_EQ(drop->naturalHeight, H + 2 * 2 + 4);
  EXPECT_EQ(drop->naturalWidth, (kelgtkTextWidth(drop, "a") / W + 3) * W + sb);
  // A list without items is measured as three rows, and the edit box adds the height of a text
  // field: with H 15, 45 + 4 + 2 + 25 = 76.
  EXPECT_EQ(edit->naturalHeight, 3 * H + 2 * 2 + 2 + H + 10);
  // Two backslashes count as one character.
  EXPECT_EQ(multi->naturalWidth, 8 * W + 2 * W + sb);
  EXPECT_EQ(multi->naturalHeight, 2 * H + H / 2 + 2);
  EXPECT_EQ(cv->naturalWidth, 2 * W);
  EXPECT_EQ(cv->naturalHeight, 2 * H);

  // A multiline keeps the size measured when it was created.
  KelStoreAttribute(multi, "VALUE", "a much longer text than before\nand more");
  kelLayoutCompute(d);
  EXPECT_EQ(multi->naturalWidth, 8 * W + 2 * W + sb);

  // A frame adds its edges and, with a title, a line of text.
  KelElement* inside = KelButton("dentro", nullptr);
  KelElement* frame = KelFrame(inside);
  KelSetAttribute(frame, "TITLE", "Grupo");
  KelElement* d2 = dialog(frame);
  ASSERT_EQ(KelMap(d2), 0);
  // Each edge is 2 pixels thick, so the child starts 2 in from the left and, below the title, 2 +
  // H from the top.
  EXPECT_EQ(frame->naturalWidth, inside->naturalWidth + 4);
  EXPECT_EQ(frame->naturalHeight, inside->naturalHeight + 4 + H);
  EXPECT_EQ(inside->x, frame->x + 2);
  EXPECT_EQ(inside->y, frame->y + 2 + H);
}

TEST_F(KelLayout, ResizingTheWindowLaysTheDialogOutAgain)
{
  KelElement* cv = KelCanvas(nullptr);
  KelElement* ok = KelButton("Ok", nullptr);
  KelElement* d = dialog(KelVbox(cv, ok, nullptr), "RASTERSIZE=200x120");
  showAndWait(d);
  EXPECT_EQ(cv->currentWidth, 200);
  EXPECT_EQ(cv->currentHeight, 120 - ok->currentHeight);
  // As the user or the window manager would.
  gtk_window_resize(GTK_WINDOW(kelgtkWidget(d)), 260, 170);
  // The resize is only a request to the X server; the dialog is laid out when the answer arrives.
  // The bound ends the wait if none comes, and the checks below then fail.
  for (int i = 0; i < 100 && d->currentWidth != 260; ++i)
    settle();
  EXPECT_EQ(d->currentWidth, 260);
  EXPECT_EQ(d->currentHeight, 170);
  // The new size replaces the 200x120 given at the start, both in the inherited lookup and in the
  // value asked for.
  EXPECT_STREQ(kelGetInheritedAttribute(d, "RASTERSIZE"), "260x170");
  EXPECT_STREQ(KelGetAttribute(d, "RASTERSIZE"), "260x170");
  EXPECT_EQ(cv->currentWidth, 260);
  EXPECT_EQ(cv->currentHeight, 170 - ok->currentHeight);
  // The element fields are already right here; one more round lets the widgets take their new
  // places before their rectangles are read.
  settle();
  const GdkRectangle r = rectInWindow(kelgtkOuter(cv));
  EXPECT_EQ(r.width, 260);
  EXPECT_EQ(r.height, 170 - ok->currentHeight);
  EXPECT_EQ(rectInWindow(kelgtkWidget(ok)).y, 170 - ok->currentHeight);
}
