// The kernel text, Netpbm, TGA and PCX drivers step the progress counter once per line with
// their texts, and stop when it says so.
#include "PicDriverTestSupport.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> texts; // the texts passed, "" for none
int steps = 0;
int stopAt = -1;

int record(int, void *, const char *text, int permille) {
  if (permille < 0 || permille > 1000)
    return 1;
  texts.push_back(text ? text : "");
  steps++;
  return steps == stopAt ? 0 : 1;
}

struct Counting {
  Counting() {
    saved = picCounterSetCallback(nullptr, record);
    texts.clear();
    steps = 0;
    stopAt = -1;
  }
  ~Counting() { picCounterSetCallback(nullptr, saved); }
  PicCounterCallback saved;
};

} // namespace

TEST(PicDriverProgress, OneStepPerLineAndStopping) {
  struct Case {
    const char *format, *name;
    int mode, type;
  } cases[] = {{"KRN", "KRN", PIC_GRAY, PIC_INT},
               {"PNM", "PNM", PIC_GRAY, PIC_BYTE},
               {"TGA", "TGA", PIC_GRAY, PIC_BYTE},
               {"PCX", "PCX", PIC_GRAY, PIC_BYTE}};
  const int w = 2, h = 3;
  const int values[w * h] = {1, 2, 3, 4, 5, 6};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.format);
    Counting counting;
    std::string path = tempPath("p.img");
    ASSERT_EQ(writeImage(path, c.format, w, h, c.mode, c.type, values), PIC_OK);
    std::string writing = std::string("Writing ") + c.name + "...";
    EXPECT_EQ(texts, std::vector<std::string>({writing, "", ""}));

    texts.clear();
    steps = 0;
    ReadImage r = readImage(path);
    ASSERT_EQ(r.error, PIC_OK);
    std::string reading = std::string("Reading ") + c.name + "...";
    // The image is read twice by the helper: once as it is, once as a bitmap.
    EXPECT_EQ(texts, std::vector<std::string>({reading, "", "", reading, "", ""}));

    steps = 0;
    stopAt = 2;
    EXPECT_EQ(readImage(path).error, PIC_E_ABORTED);
    steps = 0;
    EXPECT_EQ(writeImage(tempPath("stop.img"), c.format, w, h, c.mode, c.type, values),
              PIC_E_ABORTED);
  }
}
