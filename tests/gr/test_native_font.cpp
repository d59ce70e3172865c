// Native font descriptions read and written back: both written forms, the defaults, and the
// bounded fields that refuse over-long names and words.
#include <gtest/gtest.h>

#include <string>

#include "cairo/GrNativeFont.h"

namespace {

// The comma form defaults to size 12 and the colon form to 9. In the comma form the number after
// the size is 1 for bold, 2 for italic and 3 for both. Unknown words and flags are skipped, and
// words match by case, so "bold" leaves the weight at 400.
TEST(NativeFontDescription, ReadsBothForms) {
  struct Case {
    const char *text;
    const char *face;
    int size, weight;
    bool italic, underline, strikeout;
  } cases[] = {
      {"Arial, 10 1 -u", "Arial", 10, 700, false, true, false},
      {"Arial,10 3 -k -u", "Arial", 10, 700, true, true, true},
      {"Times New Roman, -19 2", "Times New Roman", -19, 400, true, false, false},
      {"Arial", "Arial", 12, 400, false, false, false},
      {"Arial, x", "Arial", 12, 400, false, false, false},
      {"Arial, 8", "Arial", 8, 400, false, false, false},
      {"Arial, 8 0 -z", "Arial", 8, 400, false, false, false},
      {"Courier New:BOLD,ITALIC:14", "Courier New", 14, 700, true, false, false},
      {"Courier New:UNDERLINE,STRIKEOUT,bold,OTHER:7", "Courier New", 7, 400, false, true, true},
      {"Courier New::", "Courier New", 9, 400, false, false, false},
      {"Courier New::-16", "Courier New", -16, 400, false, false, false},
      {"Courier New:BOLD", "Courier New", 9, 700, false, false, false},  // no second colon
  };
  for (const Case &c : cases) {
    // A new object for each case keeps one description's values from hiding a default missed in
    // the next.
    GrNativeFont f;
    ASSERT_TRUE(f.parse(c.text)) << c.text;
    EXPECT_STREQ(f.face, c.face) << c.text;
    EXPECT_EQ(f.size, c.size) << c.text;
    EXPECT_EQ(f.weight, c.weight) << c.text;
    EXPECT_EQ(f.italic, c.italic) << c.text;
    EXPECT_EQ(f.underline, c.underline) << c.text;
    EXPECT_EQ(f.strikeout, c.strikeout) << c.text;
  }
}

TEST(NativeFontDescription, FormatsWhatItReadsBack) {
  // These texts are already in the written form: comma and space, style number present even when
  // 0, and -u before -k. Other accepted spellings would not come back unchanged.
  for (const char *text : {"Arial, 10 1 -u", "Times New Roman, -19 3 -u -k", "Courier New, 9 0"}) {
    GrNativeFont f;
    ASSERT_TRUE(f.parse(text));
    char out[512];
    ASSERT_GT(f.format(out, sizeof out), 0);
    EXPECT_STREQ(out, text);
  }
  GrNativeFont f;
  ASSERT_TRUE(f.parse("Courier New:BOLD,ITALIC,STRIKEOUT:14"));
  char out[512];
  f.format(out, sizeof out);
  // The colon form is written back in the comma form, with bold and italic joined as 1 + 2 = 3.
  EXPECT_STREQ(out, "Courier New, 14 3 -k");
  GrNativeFont again;
  ASSERT_TRUE(again.parse(out));
  EXPECT_EQ(again.weight, 700);
  EXPECT_TRUE(again.italic && again.strikeout && !again.underline);
  // Too small a buffer gives nothing rather than a cut description.
  char tiny[8] = "xxxxxxx";
  // The text needs 20 characters and a terminator, far more than 8 bytes. The result is -1 and an
  // empty string, replacing the x's.
  EXPECT_EQ(f.format(tiny, sizeof tiny), -1);
  EXPECT_STREQ(tiny, "");
}

TEST(NativeFontDescription, RefusesOverlongFieldsAndKeepsWhatItHad) {
  GrNativeFont f;
  // Size 10 and weight 700 differ from the defaults, so a failed parse that reset the fields would
  // show.
  ASSERT_TRUE(f.parse("Arial, 10 1"));
  // A face of 63 characters fits and 64 is refused; for a style word the limits are 15 and 16. The
  // list also holds empty faces and sizes one step beyond either end of a 32-bit int.
  const std::string face63(63, 'a'), face64(64, 'a');
  for (const std::string &bad :
       {face64 + ", 10", face64 + "::10", face64, "Face:" + std::string(16, 'B') + ":10", std::string(":10"),
        std::string(", 10"), std::string(""), std::string("Arial, 2147483648"), std::string("Arial::-2147483649")}) {
    EXPECT_FALSE(f.parse(bad.c_str())) << bad;
    EXPECT_STREQ(f.face, "Arial") << bad;
    EXPECT_EQ(f.size, 10) << bad;
    EXPECT_EQ(f.weight, 700) << bad;
  }
  EXPECT_FALSE(f.parse(nullptr));
  EXPECT_TRUE(f.parse((face63 + ", 10").c_str()));
  // The 15-letter word is unknown but fits, so it is skipped and the parse succeeds.
  EXPECT_TRUE(f.parse(("Face:" + std::string(15, 'B') + ":10").c_str()));
}

TEST(NativeFontDescription, TypefaceFromTheFaceName) {
  struct Case {
    const char *face;
    int typeface;
  } cases[] = {{"Times New Roman", 2}, {"Courier New", 1}, {"Arial", 3}, {"Helvetica", 3},
               {"System", 0},          {"Times Courier", 1}, {"DejaVu Sans", -1}};
  for (const Case &c : cases) {
    GrNativeFont f;
    ASSERT_TRUE(f.parse(c.face));
    EXPECT_EQ(f.typeface(), c.typeface) << c.face;
  }
}

}  // namespace
