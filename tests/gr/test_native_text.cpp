// Text on the native canvases: metrics from real fonts, the typefaces, alignment and
// orientation checked against the ink drawn, native font descriptions and the font dialog.
#include "NativeCanvasFixture.h"

#include <cmath>
#include <cstring>

namespace {

using NativeText = NativeCanvasFixture;

// The background passed to Picture::ink, whose box comes back as left, right, lowest and highest,
// with the ends included.
constexpr unsigned WHITE_INK = 0xFFFFFF;

TEST_F(NativeText, MetricsComeFromTheFont) {
  // A negative size is a height in pixels, a positive one is in points.
  grSetFont(3, 0, -20);
  int maxWidth, lineHeight, ascent, descent;
  grGetFontDim(&maxWidth, &lineHeight, &ascent, &descent);
  EXPECT_GT(ascent, descent);
  EXPECT_GT(descent, 0);
  EXPECT_GE(ascent + descent, 20);
  EXPECT_LE(ascent + descent, 26);
  EXPECT_GE(lineHeight, ascent + descent);
  EXPECT_GT(maxWidth, 10);
  int w1, h1, w2, h2, w3, h3;
  grGetTextSize("iiii", &w1, &h1);
  grGetTextSize("WWWW", &w2, &h2);
  grGetTextSize("WWWWWWWW", &w3, &h3);
  EXPECT_LT(w1, w2);  // a proportional face
  // Widths add up exactly for repeated letters, while the height is that of the font whatever the
  // letters.
  EXPECT_EQ(w3, 2 * w2);
  EXPECT_EQ(h1, ascent + descent);
  EXPECT_EQ(h2, h1);
  grGetTextSize("", &w1, nullptr);
  EXPECT_EQ(w1, 0);
  // Courier is fixed-pitch; a larger size is larger.
  grSetFont(1, 0, -20);
  grGetTextSize("iiii", &w1, nullptr);
  grGetTextSize("WWWW", &w2, nullptr);
  EXPECT_EQ(w1, w2);
  grSetFont(1, 0, -40);
  grGetTextSize("WWWW", &w3, nullptr);
  EXPECT_NEAR(w3, 2 * w2, 2);
}

TEST_F(NativeText, PointSizesBecomePixelHeightsAtTheCanvasResolution) {
  grSetFont(2, 3, 12);
  int typeface, style, size;
  grGetFont(&typeface, &style, &size);
  EXPECT_EQ(typeface, 2);
  EXPECT_EQ(style, 3);
  int pixels = 0;
  // 12 / 2.84 is about 4.23 mm, or 15.97 pixels at 96 dots per inch, which gives 15 once the
  // fraction is cut off. grGetFont then reports the size as negative pixels, although points were
  // set.
  grMillimetresToPixels(12 / 2.84, 0, &pixels, nullptr);
  EXPECT_EQ(size, -pixels);  // 96 dots per inch: -15
  int w15, w20;
  grGetTextSize("Tarn", &w15, nullptr);
  grSetFont(2, 3, -20);
  grGetTextSize("Tarn", &w20, nullptr);
  EXPECT_LT(w15, w20);
}

// The ink of text drawn with each alignment and orientation lies in grGetTextBounds's box.
TEST_F(NativeText, InkLiesWithinTheTextBoundsForEveryAlignment) {
  grSetForeground(0x000000);
  grSetFont(3, 1, -22);
  for (double orientation : {0.0, 90.0, 30.0}) {
    grSetTextOrientation(orientation);
    for (int alignment = 0; alignment < 12; alignment++) {
      grSetTextAlignment(alignment);
      grClear();
      const int x = 160, y = 120;
      grDrawText(x, y, "Hgj ÇÃO");
      int box[4], bounds[4];
      ASSERT_TRUE(readAll().ink(WHITE_INK, box)) << alignment << " at " << orientation;
      grGetTextBounds(x, y, "Hgj ÇÃO", &bounds[0], &bounds[1], &bounds[2], &bounds[3]);
      // One pixel of tolerance when level, three when turned, where rounding and smoothed edges
      // add up.
      const int slack = orientation == 0.0 ? 1 : 3;
      EXPECT_GE(box[0], bounds[0] - slack) << alignment << " at " << orientation;
      EXPECT_LE(box[1], bounds[1] + slack) << alignment << " at " << orientation;
      EXPECT_GE(box[2], bounds[2] - slack) << alignment << " at " << orientation;
      EXPECT_LE(box[3], bounds[3] + slack) << alignment << " at " << orientation;
      if (orientation == 90.0) {
        // At 90 degrees the ink must be more than one and a half times as tall as wide, a check
        // that does not lean on grGetTextBounds.
        EXPECT_GT(box[3] - box[2], 3 * (box[1] - box[0]) / 2);
      }
    }
  }
}

TEST_F(NativeText, OpaqueTextFillsItsCell) {
  grSetFont(3, 0, -18);
  grSetBackOpacity(0);
  grSetBackground(0x00FF00);
  grDrawText(50, 50, "ab");
  int w, h, ascent, descent;
  grGetTextSize("ab", &w, &h);
  grGetFontDim(nullptr, nullptr, &ascent, &descent);
  const Picture p = readAll();
  // The cell: w wide, from the descent below the baseline to the ascent above it.
  int box[4];
  ASSERT_TRUE(p.ink(WHITE_INK, box));
  EXPECT_EQ(box[0], 50);
  EXPECT_EQ(box[1], 50 + w - 1);
  EXPECT_EQ(box[3] - box[2] + 1, h);
  // Row 50 is the baseline and counts as the first row of the ascent. With ascent 17 and descent 4
  // the cell would be rows 46 to 66, 21 in all.
  EXPECT_EQ(box[3], 50 + ascent - 1);
}

TEST_F(NativeText, NativeFontDescriptionsSetTheCanvasFont) {
  struct Case {
    const char *description;
    // Style adds 1 for bold and 2 for italic. A description without a size gives 9 points.
    int typeface, style, size;
  } cases[] = {
      {"Arial, 10 1 -u", 3, 1, 10},
      {"Courier New:BOLD,ITALIC:14", 1, 3, 14},
      {"Courier New::", 1, 0, 9},
      {"Times New Roman, -30 2", 2, 2, -30},
      {"DejaVu Sans, 11", 2, 0, 11},  // no known face: the typeface stays
  };
  // The order of the cases matters: the last one expects typeface 2 because the Times case just
  // before it left that set.
  for (const Case &c : cases) {
    grSetNativeFont(c.description);
    int typeface, style, size;
    grGetFont(&typeface, &style, &size);
    EXPECT_EQ(typeface, c.typeface) << c.description;
    EXPECT_EQ(style, c.style) << c.description;
    EXPECT_EQ(size, c.size) << c.description;
    // Null only asks: it returns the description in force and changes nothing.
    EXPECT_STREQ(grSetNativeFont(nullptr), c.description);
  }
  // The height follows the size: 30 pixels of Times.
  grSetNativeFont("Times New Roman, -30 0");
  int ascent, descent;
  grGetFontDim(nullptr, nullptr, &ascent, &descent);
  EXPECT_GE(ascent + descent, 30);
  EXPECT_LE(ascent + descent, 38);
}

TEST_F(NativeText, UnderlineAndStrikeOutAddInk) {
  grSetForeground(0x000000);
  // Draws on a clear canvas and returns the ink box. The letter n has no descender, so the lowest
  // ink is at the baseline until an underline goes below it.
  auto inkOf = [&](const char *description) {
    grClear();
    grSetNativeFont(description);
    grDrawText(40, 100, "nnnn");
    int box[4] = {0, 0, 0, 0};
    readAll().ink(WHITE_INK, box);
    return std::vector<int>(box, box + 4);
  };
  const auto plain = inkOf("Arial, -24 0");
  const auto under = inkOf("Arial, -24 0 -u");
  const auto struck = inkOf("Arial, -24 0 -k");
  EXPECT_LT(under[2], plain[2]);  // below the baseline
  EXPECT_EQ(struck[2], plain[2]);
  EXPECT_GT(readAll().count(0x000000), 0);
}

TEST_F(NativeText, RefusedDescriptionsChangeNothing) {
  grSetNativeFont("Arial, -20 1");
  int w0, h0;
  grGetTextSize("Tarn", &w0, &h0);
  const std::string longFace(100, 'F');
  const std::string longWord = "Arial:" + std::string(40, 'B') + ":12";
  // Overlong face names in both syntaxes, an overlong style word, a missing face in both, and a
  // size that does not fit in 32 bits.
  for (const std::string &bad : {longFace + ", 12", longFace + "::12", longWord, std::string(":12"),
                                 std::string(", 12 1"), std::string("Arial, 99999999999")}) {
    grSetNativeFont(bad.c_str());
    EXPECT_STREQ(grSetNativeFont(nullptr), "Arial, -20 1") << bad;
    int typeface, style, size, w, h;
    grGetFont(&typeface, &style, &size);
    EXPECT_EQ(typeface, 3) << bad;
    EXPECT_EQ(style, 1) << bad;
    EXPECT_EQ(size, -20) << bad;
    grGetTextSize("Tarn", &w, &h);
    EXPECT_EQ(w, w0) << bad;
    EXPECT_EQ(h, h0) << bad;
  }
}

// The dialog of "-d", answered by a timeout that finds it among the windows.
struct DialogAnswer {
  const char *font;  // null: cancel
  bool seen = false;
};

// Runs from the main loop that turns while the dialog is open. Until a visible font dialog turns
// up it asks to be called again; after answering it removes itself and does not touch its data
// later.
gboolean answerDialog(gpointer data) {
  DialogAnswer *answer = static_cast<DialogAnswer *>(data);
  GList *all = gtk_window_list_toplevels();
  for (GList *l = all; l; l = l->next) {
    if (!GTK_IS_FONT_CHOOSER_DIALOG(l->data) || !gtk_widget_get_visible(GTK_WIDGET(l->data))) continue;
    answer->seen = true;
    if (answer->font) {
      // Set before the response, which ends the dialog and lets its caller read the font.
      gtk_font_chooser_set_font(GTK_FONT_CHOOSER(l->data), answer->font);
      gtk_dialog_response(GTK_DIALOG(l->data), GTK_RESPONSE_OK);
    } else {
      gtk_dialog_response(GTK_DIALOG(l->data), GTK_RESPONSE_CANCEL);
    }
  }
  // The list is the caller's to free, the windows in it are not.
  g_list_free(all);
  return answer->seen ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

TEST_F(NativeText, FontDialogWritesTheChosenFontIntoTheDescription) {
  grSetNativeFont("Courier New, 10 0");
  DialogAnswer cancel{nullptr};
  // Has to be started before the "-d" call, which returns only once the dialog is answered. The
  // timer holds a pointer to the local variable, so that must outlive the callback's last run.
  g_timeout_add(20, answerDialog, &cancel);
  grSetNativeFont("-d");
  EXPECT_TRUE(cancel.seen);
  EXPECT_STREQ(grSetNativeFont(nullptr), "Courier New, 10 0");
  int typeface, style, size;
  grGetFont(&typeface, &style, &size);
  EXPECT_EQ(typeface, 1);
  EXPECT_EQ(size, 10);

  DialogAnswer choose{"Liberation Serif Bold Italic 15"};
  g_timeout_add(20, answerDialog, &choose);
  grSetNativeFont("-d");
  EXPECT_TRUE(choose.seen);
  // 15 points at 96 dots per inch are 20 pixels.
  EXPECT_STREQ(grSetNativeFont(nullptr), "Liberation Serif, -20 3");
  grGetFont(&typeface, &style, &size);
  EXPECT_EQ(typeface, 1);  // no known face in the name: the typeface stays
  // Bold Italic in the chosen name becomes 1 + 2.
  EXPECT_EQ(style, 3);
  EXPECT_EQ(size, -20);
  int ascent, descent;
  grGetFontDim(nullptr, nullptr, &ascent, &descent);
  EXPECT_GE(ascent + descent, 20);
}

}  // namespace
