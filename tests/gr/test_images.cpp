// Images: defaults and clamping, palette devices, the software RGBA blend, indexed images, the
// zoom index table, image span fitting, server images and client images.

#include <vector>

#include "GrFixture.h"

namespace {

// Row-major byte planes, zero-filled on construction, so a pixel never set is black with alpha 0.
// Tests below rely on that when they draw planes they did not fill.
struct Planes {
  int w, h;
  std::vector<unsigned char> r, g, b, a;
  Planes(int w_, int h_) : w(w_), h(h_), r(w_ * h_), g(w_ * h_), b(w_ * h_), a(w_ * h_) {}
  // Takes 0xRRGGBB and keeps the low 8 bits of each shift. There is no range check: x must be
  // below w and y below h.
  void set(int x, int y, int colour, int alpha = 255) {
    const size_t i = static_cast<size_t>(y) * w + x;
    r[i] = static_cast<unsigned char>(colour >> 16);
    g[i] = static_cast<unsigned char>(colour >> 8);
    b[i] = static_cast<unsigned char>(colour);
    a[i] = static_cast<unsigned char>(alpha);
  }
};

}  // namespace

using Images = GrTest;

TEST_F(Images, RectangleDefaultsAndClamping) {
  RecordingSetup s;
  s.invertY = 1;
  makeActive(s);
  Planes p(4, 3);
  // With invertY set, y is passed on as 99 - y, so 20 becomes 79. A width, height or upper bound
  // of 0 means the full extent, which turns the rectangle 1,0,0,0 into columns 1..3 and rows 0..2.
  grPutImageRectRGB(4, 3, p.r.data(), p.g.data(), p.b.data(), 10, 20, 0, 0, 1, 0, 0, 0);
  // Bounds outside the image are cut to it: columns -5..9 become 0..3 and rows 1..50 become 1..2,
  // while the drawn size stays 8 by 6.
  grPutImageRectRGB(4, 3, p.r.data(), p.g.data(), p.b.data(), 10, 20, 8, 6, -5, 9, 1, 50);
  grPutImageRGB(4, 3, p.r.data(), p.g.data(), p.b.data(), 0, 0, 0, 0);
  // These limits are the extremes of int, so computing the height as ymax - ymin + 1 would
  // overflow. The expected log has three entries for four calls, which proves that this one never
  // reaches the driver.
  grPutImageRectRGB(4, 3, p.r.data(), p.g.data(), p.b.data(), 0, 0, 0, 0, 0, 0,
                    -2147483647 - 1, 2147483647);  // refused
  const Lines expected = {"A imageRGB 4 3 10 79 4 3 1 3 0 2",
                          "A imageRGB 4 3 10 79 8 6 0 3 1 2",
                          "A imageRGB 4 3 0 99 4 3 0 3 0 2"};
  EXPECT_EQ(callLog(), expected);
}

TEST_F(Images, IndexedImagesWithoutTableAreGray) {
  GrCanvas *c = makeActive();
  const unsigned char indices[3] = {0, 7, 255};
  // With a null colour table each index serves as red, green and blue alike, so index 7 gives
  // 0x070707.
  grPutImageMap(3, 1, indices, nullptr, 0, 0, 0, 0);
  EXPECT_EQ(callLog(), Lines{"A imageMap 3 1 0 0 3 1 0 2 0 0"});
  EXPECT_EQ(pixelAt(c, 0, 0), 0x000000);
  EXPECT_EQ(pixelAt(c, 1, 0), 0x070707);
  EXPECT_EQ(pixelAt(c, 2, 0), 0xFFFFFF);
}

TEST_F(Images, OnAnEightBitDeviceAnRgbImageOfFewColoursKeepsThemExactly) {
  RecordingSetup s;
  s.bitsPerPixel = 8;
  GrCanvas *c = makeActive(s);
  Planes p(10, 6);
  // Each pixel gets its own colour, 60 in the whole image and 30 in the three rows drawn below.
  for (int y = 0; y < 6; y++)
    for (int x = 0; x < 10; x++) p.set(x, y, (x * 25) << 16 | (y * 40) << 8 | 7);
  // Rows 2..4 only: the reduction covers the rows drawn.
  grPutImageRectRGB(10, 6, p.r.data(), p.g.data(), p.b.data(), 0, 0, 10, 3, 0, 9, 2, 4);
  // The driver receives a cut-down image of 10 by 3 whose rows are renumbered from 0, hence 0..2
  // rather than 2..4. Canvas row y therefore shows source row y + 2 in the loop below.
  EXPECT_EQ(callLog(), Lines{"A imageMap 10 3 0 0 10 3 0 9 0 2"});
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 10; x++) EXPECT_EQ(pixelAt(c, x, y), (x * 25) << 16 | ((y + 2) * 40) << 8 | 7);
}

TEST_F(Images, AnRgbaImageGoesToTheDriversOwnSlotWhenItHasOne) {
  makeActive();
  Planes p(2, 2);
  grPutImageRGBA(2, 2, p.r.data(), p.g.data(), p.b.data(), p.a.data(), 5, 6, 0, 0);
  // A null alpha plane turns the call into a plain RGB draw, even though this driver takes RGBA
  // directly.
  grPutImageRGBA(2, 2, p.r.data(), p.g.data(), p.b.data(), nullptr, 5, 6, 0, 0);
  const Lines expected = {"A imageRGBA 2 2 5 6 2 2 0 1 0 1", "A imageRGB 2 2 5 6 2 2 0 1 0 1"};
  EXPECT_EQ(callLog(), expected);
}

TEST_F(Images, SoftwareBlendWhenTheDriverCanOnlyReadBack) {
  RecordingSetup s;
  // With 47 left out, the driver gets a readRGB of the destination followed by an imageRGB of the
  // mixed result, in place of one imageRGBA.
  s.leaveOut = {47};
  GrCanvas *c = makeActive(s);
  // A known colour other than white under the image makes the destination's share in each mixed
  // channel visible.
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 4; x++) grDrawPixel(10 + x, 10 + y, 0x204060);
  const std::vector<int> before = pictureOf(c);

  // All A values 0: the canvas stays as it was.
  Planes p(2, 2);
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 2; x++) p.set(x, y, 0xFFFFFF, 0);
  grPutImageRGBA(2, 2, p.r.data(), p.g.data(), p.b.data(), p.a.data(), 10, 10, 0, 0);
  EXPECT_EQ(pictureOf(c), before);

  // Opaque, half and clear pixels: (image * a + destination * (255 - a)) / 255 per channel.
  p.set(0, 0, 0xFF0000, 255);
  p.set(1, 0, 0xFF8000, 128);
  p.set(0, 1, 0x000000, 64);
  p.set(1, 1, 0x123456, 0);
  // Drops the calls logged by the pixel loop and the first blend, so the exact comparison below
  // covers one blend.
  clearLog();
  grPutImageRGBA(2, 2, p.r.data(), p.g.data(), p.b.data(), p.a.data(), 10, 10, 0, 0);
  EXPECT_EQ(callLog(), (Lines{"A readRGB 10 10 2 2", "A imageRGB 2 2 10 10 2 2 0 1 0 1"}));
  // Integer division truncates, and the blend must round the same way. Red at (11, 10) is (255 *
  // 128 + 32 * 127) / 255 = 36704 / 255 = 143; the whole pixel comes to 0x8F602F.
  auto mix = [](int image, int dest, int a) { return (image * a + dest * (255 - a)) / 255; };
  EXPECT_EQ(pixelAt(c, 10, 10), 0xFF0000);
  EXPECT_EQ(pixelAt(c, 11, 10), mix(0xFF, 0x20, 128) << 16 | mix(0x80, 0x40, 128) << 8 | mix(0, 0x60, 128));
  EXPECT_EQ(pixelAt(c, 10, 11), mix(0, 0x20, 64) << 16 | mix(0, 0x40, 64) << 8 | mix(0, 0x60, 64));
  EXPECT_EQ(pixelAt(c, 11, 11), 0x204060);

  // Stretched 2 -> 4 columns and 1 -> 2 rows through the zoom table, from a clamped sub-rectangle
  // (row 5 lies beyond the image and is cut to its last row).
  grPutImageRectRGBA(2, 2, p.r.data(), p.g.data(), p.b.data(), p.a.data(), 20, 20, 4, 2, 0, 1, 1,
                     5);
  EXPECT_EQ(pixelAt(c, 20, 20), mix(0, 0xFF, 64) << 16 | mix(0, 0xFF, 64) << 8 | mix(0, 0xFF, 64));
  EXPECT_EQ(pixelAt(c, 21, 21), pixelAt(c, 20, 20));
  EXPECT_EQ(pixelAt(c, 22, 20), 0xFFFFFF);  // the clear pixel leaves the white canvas
  EXPECT_EQ(pixelAt(c, 23, 21), 0xFFFFFF);
}

TEST_F(Images, WithoutRgbaOrReadBackTheAlphaIsIgnored) {
  RecordingSetup s;
  s.leaveOut = {47, 48};
  makeActive(s);
  Planes p(2, 2);
  // The alpha plane is all 0 here, yet the image is still sent whole as RGB, with no readRGB
  // before it.
  grPutImageRGBA(2, 2, p.r.data(), p.g.data(), p.b.data(), p.a.data(), 1, 1, 0, 0);
  EXPECT_EQ(callLog(), Lines{"A imageRGB 2 2 1 1 2 2 0 1 0 1"});
}

TEST_F(Images, ReadingBack) {
  RecordingSetup s;
  s.invertY = 1;
  makeActive(s);
  unsigned char r[4], g[4], b[4];
  // A width of 0 reads nothing and logs nothing. The next call fills 2 * 2 = 4 bytes per plane,
  // just what the arrays hold, and its y of 2 becomes 97.
  grGetImageRGB(r, g, b, 1, 2, 0, 2);
  grGetImageRGB(r, g, b, 1, 2, 2, 2);
  EXPECT_EQ(callLog(), Lines{"A readRGB 1 97 2 2"});
}

TEST_F(Images, ZoomIndexTable) {
  struct Case {
    int n, m;
    std::vector<int> table;
  } cases[] = {
      {5, 2, {0, 0, 0, 1, 1}},
      {2, 4, {0, 2}},
      {4, 2, {0, 0, 1, 1}},
      {3, 3, {0, 1, 2}},
      {7, 3, {0, 0, 1, 1, 1, 2, 2}},
  };
  for (const Case &k : cases) {
    // The extra last slot holds -1 as a guard against writing past n entries. It is removed before
    // the comparison with the expected table.
    std::vector<int> t(k.n + 1, -1);
    grZoomIndexTable(k.n, k.m, t.data());
    t.pop_back();
    EXPECT_EQ(t, k.table) << k.n << " from " << k.m;
  }
  // Exactly n entries, each source position repeated n / m or n / m + 1 times.
  for (int n = 1; n < 60; n++)
    for (int m = 1; m < 60; m++) {
      std::vector<int> t(n + 1, -1);
      grZoomIndexTable(n, m, t.data());
      EXPECT_EQ(t[n], -1);
      // Counts how often each source position is used. For 7 from 3 the counts are 2, 3, 2, within
      // 7 / 3 = 2 and 3; when n is below m, positions are used once or skipped.
      std::vector<int> count(m, 0);
      for (int i = 0; i < n; i++) count[t[i]]++;
      for (int j = 0; j < m; j++) {
        EXPECT_GE(count[j], n / m);
        EXPECT_LE(count[j], n / m + 1);
      }
    }
  // A source length of 0 must write nothing, so the single int keeps its -1.
  int untouched = -1;
  grZoomIndexTable(3, 0, &untouched);
  EXPECT_EQ(untouched, -1);
}

TEST_F(Images, FitImageSpan) {
  int pos, size, start, ssize;
  // Fully visible: nothing changes.
  EXPECT_EQ(grFitImageSpan(100, 10, 20, &pos, &size, 0, 10, &start, &ssize, 1), 1);
  EXPECT_EQ(pos, 10);
  EXPECT_EQ(size, 20);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(ssize, 10);
  // Half a source pixel scale, starting 4 pixels left of the canvas: 2 source pixels skipped.
  EXPECT_EQ(grFitImageSpan(100, -4, 20, &pos, &size, 0, 10, &start, &ssize, 1), 1);
  // 20 canvas pixels show 10 source pixels, two for each. Cutting 4 canvas pixels leaves 16, and
  // cutting the matching 2 source pixels leaves 8.
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(size, 16);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(ssize, 8);
  // Past the right edge.
  EXPECT_EQ(grFitImageSpan(100, 90, 20, &pos, &size, 0, 10, &start, &ssize, 1), 1);
  // Positions 90..109 are asked for but the canvas ends at 99, so 10 pixels remain, showing 5
  // source pixels.
  EXPECT_EQ(size, 10);
  EXPECT_EQ(ssize, 5);
  // Nothing visible, and a span of no pixels.
  EXPECT_EQ(grFitImageSpan(100, 100, 20, &pos, &size, 0, 10, &start, &ssize, 1), 0);
  // This span covers -30..-11 and ends before the canvas, just as the one above starts at 100, one
  // past its last pixel.
  EXPECT_EQ(grFitImageSpan(100, -30, 20, &pos, &size, 0, 10, &start, &ssize, 1), 0);
  EXPECT_EQ(grFitImageSpan(100, 10, 0, &pos, &size, 0, 10, &start, &ssize, 1), 0);
  // Drawn downwards from row 10 for 20 rows: cut at row 0.
  EXPECT_EQ(grFitImageSpan(100, 10, -20, &pos, &size, 0, 10, &start, &ssize, 0), 1);
  EXPECT_EQ(pos, 10);
  // Rows 10 down to 0 are 11 rows, and the negative sign keeps the downward direction.
  EXPECT_EQ(size, -11);
}

TEST_F(Images, ServerImagesUseTheirOwnDriver) {
  RecordingSetup s;
  s.invertY = 1;
  makeActive(s);
  GrServerImage *image = grCreateServerImage(30, 20);
  ASSERT_NE(image, nullptr);
  grGetServerImage(image, 1, 2);
  grPutServerImage(image, 3, 4);
  // The bounds follow the client image rules: columns -5..50 are cut to 0..29, and the 0 as last
  // row stands for row 19.
  grPutServerImageRect(image, 3, 4, -5, 50, 2, 0);
  // Deactivating first shows that destroying still reaches the image's driver with no canvas
  // active; the log then marks the call with "?" instead of "A".
  grActivateCanvas(nullptr);
  grDestroyServerImage(image);
  const Lines expected = {"A createServerImage 30 20",        "A readServerImage 1 97",
                          "A drawServerImage 3 95 0 29 0 19", "A drawServerImage 3 95 0 29 2 19",
                          "A deactivate",                     "? destroyServerImage"};
  EXPECT_EQ(callLog(), expected);

  RecordingSetup none;
  none.leaveOut = {49};
  makeActive(none);
  EXPECT_EQ(grCreateServerImage(30, 20), nullptr);
}

TEST_F(Images, ClientImages) {
  GrCanvas *c = makeActive();
  EXPECT_EQ(grCreateBitmap(0, 5, 0), nullptr);

  GrBitmap *rgb = grCreateBitmap(3, 2, GR_BITMAP_RGB);
  GrBitmap *rgba = grCreateBitmap(3, 2, GR_BITMAP_RGBA);
  GrBitmap *indexed = grCreateBitmap(3, 2, 17);
  GrBitmap *server = grCreateBitmap(3, 2, GR_BITMAP_SERVER);
  ASSERT_TRUE(rgb && rgba && indexed && server);
  // The 17 passed as type is not stored as given: the image reports GR_BITMAP_INDEXED.
  EXPECT_EQ(indexed->type, GR_BITMAP_INDEXED);
  // Data is fetched by number, and a number that does not apply to the image's type gives null: 3
  // is present for RGBA but not for RGB. Numbers outside the range, such as 7 and -1, give null
  // too.
  EXPECT_NE(grBitmapGetData(rgb, 2), nullptr);
  EXPECT_EQ(grBitmapGetData(rgb, 3), nullptr);
  EXPECT_NE(grBitmapGetData(rgba, 3), nullptr);
  EXPECT_NE(grBitmapGetData(indexed, 5), nullptr);
  EXPECT_NE(grBitmapGetData(server, 6), nullptr);
  EXPECT_EQ(grBitmapGetData(rgb, 7), nullptr);
  EXPECT_EQ(grBitmapGetData(rgb, -1), nullptr);

  // Read a canvas area into the RGB image, then reduce it to the indexed one.
  grDrawPixel(1, 1, 0xAABBCC);
  clearLog();
  grGetBitmap(rgb, 0, 0);
  grGetBitmap(indexed, 0, 0);  // indexed images are left
  EXPECT_EQ(callLog(), Lines{"A readRGB 0 0 3 2"});
  grBitmapRGBToMap(rgb, indexed);
  const unsigned char *idx = static_cast<unsigned char *>(grBitmapGetData(indexed, 4));
  const int *table = static_cast<int *>(grBitmapGetData(indexed, 5));
  // Rows are 3 wide, so pixel (1, 1) is at index 1 * 3 + 1 = 4. Going through the table checks the
  // colour without depending on which entry the reduction gave it.
  EXPECT_EQ(table[idx[1 * 3 + 1]], 0xAABBCC);
  EXPECT_EQ(table[idx[0]], 0xFFFFFF);

  clearLog();
  // Limits later draws of this image to columns 1..2 and rows 0..1. The other two images keep
  // their full rectangle, as the log shows.
  grBitmapSetRect(rgb, 1, 2, 0, 1);
  grPutBitmap(rgb, 5, 5, 4, 4);
  grPutBitmap(indexed, 5, 5, 0, 0);
  grPutBitmap(server, 7, 8, 0, 0);
  const Lines expected = {"A imageRGB 3 2 5 5 4 4 1 2 0 1", "A imageMap 3 2 5 5 3 2 0 2 0 1",
                          "A drawServerImage 7 8 0 2 0 1"};
  EXPECT_EQ(callLog(), expected);
  // The 2 by 2 rectangle is doubled to 4 by 4, so canvas (5, 7) shows source (1, 1). Row 7 is also
  // below the 3 by 2 indexed image drawn over rows 5 and 6 afterwards.
  EXPECT_EQ(pixelAt(c, 5, 7), 0xAABBCC);

  // Wrapped planes stay with the caller.
  unsigned char r[6], g[6], b[6];
  GrBitmap *wrapped = grInitBitmap(3, 2, GR_BITMAP_RGB, r, g, b, nullptr);
  EXPECT_EQ(grBitmapGetData(wrapped, 0), r);
  // The planes are arrays on the stack, so destroying the wrapper must not free them.
  grDestroyBitmap(wrapped);

  grDestroyBitmap(rgb);
  grDestroyBitmap(rgba);
  grDestroyBitmap(indexed);
  clearLog();
  grDestroyBitmap(server);
  EXPECT_EQ(callLog(), Lines{"A destroyServerImage"});
}
