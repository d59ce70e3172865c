// Images on the native canvases: RGB, indexed and RGBA images drawn and read back, stretched,
// cut and mirrored; server images with masks and parallelograms.
#include "NativeCanvasFixture.h"

namespace {

using NativeImages = NativeCanvasFixture;

// Green stays between 128 and 200 at the sizes used here, so no Planes pixel is white and white
// means untouched.
constexpr unsigned WHITE_PIXEL = 0xFFFFFF;

// A small image with a distinct colour per pixel (row 0 at the bottom).
struct Planes {
  // Must stay ahead of the vectors: members are initialised in declaration order, and r, g, b and
  // a take their size from w * h.
  int w, h;
  std::vector<unsigned char> r, g, b, a;
  Planes(int w_, int h_, unsigned char alpha = 255) : w(w_), h(h_), r(w * h), g(w * h), b(w * h), a(w * h, alpha) {
    for (int i = 0; i < w * h; i++) {
      // Red alone tells the pixels apart, as a step of 7 repeats only after 256 pixels. Blue wraps
      // in the largest image: pixel 24 of 5 by 5 gets 24 * 11 + 1 = 265, stored as 9.
      r[i] = static_cast<unsigned char>(10 + i * 7);
      g[i] = static_cast<unsigned char>(200 - i * 3);
      b[i] = static_cast<unsigned char>(i * 11 + 1);
    }
  }
  // Packs a pixel as 0xRRGGBB, the form the pictures are compared in, and leaves alpha out. Pixel
  // (0, 0) is 10, 200, 1, so 0x0AC801. The caller keeps x and y in range.
  unsigned at(int x, int y) const {
    const int i = y * w + x;
    return (r[i] << 16) | (g[i] << 8) | b[i];
  }
};

TEST_F(NativeImages, RgbImageLandsUprightAndStretchesByNearestNeighbour) {
  const Planes img(4, 3);
  // A target size of 0 by 0 means the image's own size, here 4 by 3.
  grPutImageRGB(img.w, img.h, img.r.data(), img.g.data(), img.b.data(), 20, 30, 0, 0);
  Picture p = read(20, 30, 4, 3);
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 4; x++) EXPECT_EQ(p.at(20 + x, 30 + y), img.at(x, y)) << x << "," << y;
  EXPECT_EQ(read(19, 30, 1, 1).px[0], WHITE_PIXEL);
  EXPECT_EQ(read(20, 33, 1, 1).px[0], WHITE_PIXEL);

  // Twice the size: every image pixel becomes a 2 by 2 block.
  grPutImageRGB(img.w, img.h, img.r.data(), img.g.data(), img.b.data(), 100, 100, 8, 6);
  p = read(100, 100, 8, 6);
  for (int y = 0; y < 6; y++)
    for (int x = 0; x < 8; x++) EXPECT_EQ(p.at(100 + x, 100 + y), img.at(x / 2, y / 2)) << x << "," << y;

  // A sub-rectangle, and a mirrored copy (negative width).
  grPutImageRectRGB(img.w, img.h, img.r.data(), img.g.data(), img.b.data(), 150, 50, 2, 2, 1, 2, 1, 2);
  p = read(150, 50, 2, 2);
  EXPECT_EQ(p.at(150, 50), img.at(1, 1));
  EXPECT_EQ(p.at(151, 51), img.at(2, 2));
  grPutImageRGB(img.w, img.h, img.r.data(), img.g.data(), img.b.data(), 203, 10, -4, 3);
  // With width -4 the start column 203 is itself drawn and the image runs left to column 200; the
  // rows are not turned.
  p = read(200, 10, 4, 3);
  EXPECT_EQ(p.at(203, 10), img.at(0, 0));
  EXPECT_EQ(p.at(200, 10), img.at(3, 0));
  EXPECT_EQ(p.at(200, 12), img.at(3, 2));
}

TEST_F(NativeImages, ImagePartlyOffTheCanvasShowsTheSamePixelsWhereVisible) {
  const Planes img(5, 5);
  grPutImageRGB(img.w, img.h, img.r.data(), img.g.data(), img.b.data(), 50, 50, 15, 15);
  const Picture whole = read(50, 50, 15, 15);
  grClear();
  // Seven columns fall off the left edge and seven rows off the top, leaving 8 by 8 pixels. Column
  // 7 lies inside a 3-pixel block (7 / 3 = 2, remainder 1), so stretching only the visible part
  // anew would give other pixels.
  grPutImageRGB(img.w, img.h, img.r.data(), img.g.data(), img.b.data(), -7, height - 8, 15, 15);
  const Picture cut = read(0, height - 8, 8, 8);
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++) EXPECT_EQ(cut.at(x, height - 8 + y), whole.at(57 + x, 50 + y)) << x << "," << y;
  // Entirely off the canvas: nothing drawn.
  grClear();
  grPutImageRGB(img.w, img.h, img.r.data(), img.g.data(), img.b.data(), width + 5, 10, 100, 100);
  grPutImageRGB(img.w, img.h, img.r.data(), img.g.data(), img.b.data(), -200, -200, 100, 100);
  EXPECT_EQ(readAll().count(WHITE_PIXEL), width * height);
}

TEST_F(NativeImages, IndexedImagesUseTheirTableOrGray) {
  const unsigned char idx[6] = {0, 1, 2, 3, 200, 255};
  const int table[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456};
  grPutImageMap(2, 2, idx, table, 10, 10, 0, 0);
  Picture p = read(10, 10, 2, 2);
  EXPECT_EQ(p.at(10, 10), 0xFF0000u);
  EXPECT_EQ(p.at(11, 10), 0x00FF00u);
  EXPECT_EQ(p.at(10, 11), 0x0000FFu);
  EXPECT_EQ(p.at(11, 11), 0x123456u);
  grPutImageMap(3, 2, idx, nullptr, 30, 10, 0, 0);
  p = read(30, 10, 3, 2);
  // Without a table the index is the gray level: 200 is 0xC8 in all three channels.
  EXPECT_EQ(p.at(31, 11), 0xC8C8C8u);
  EXPECT_EQ(p.at(32, 11), 0xFFFFFFu);
  EXPECT_EQ(p.at(30, 10), 0x000000u);
}

TEST_F(NativeImages, RgbaAlphaZeroKeepsTheCanvasAndFullAlphaEqualsRgb) {
  paintGradient();
  const Picture before = readAll();
  // The clear image still has colours in its planes, so any of them leaking through at alpha 0
  // would change the picture.
  const Planes clear(6, 4, 0), opaque(6, 4, 255);
  grPutImageRGBA(clear.w, clear.h, clear.r.data(), clear.g.data(), clear.b.data(), clear.a.data(), 40, 40, 0, 0);
  grPutImageRGBA(clear.w, clear.h, clear.r.data(), clear.g.data(), clear.b.data(), clear.a.data(), 40, 40, 33, 17);
  EXPECT_EQ(readAll(), before);

  for (int scale : {1, 3}) {
    paintGradient();
    grPutImageRGB(opaque.w, opaque.h, opaque.r.data(), opaque.g.data(), opaque.b.data(), 60, 70, 6 * scale, 4 * scale);
    const Picture rgb = readAll();
    // Repainted so that both images are drawn over the same canvas; otherwise the first would
    // still be there and hide a pixel the second failed to draw.
    paintGradient();
    grPutImageRGBA(opaque.w, opaque.h, opaque.r.data(), opaque.g.data(), opaque.b.data(), opaque.a.data(), 60, 70,
                   6 * scale, 4 * scale);
    EXPECT_EQ(readAll(), rgb) << "scale " << scale;
  }

  // Half opacity: (source x alpha + destination x (255 - alpha)) / 255 in integers.
  paintGradient();
  const Planes half(2, 2, 128);
  const Picture under = read(90, 90, 2, 2);
  grPutImageRGBA(half.w, half.h, half.r.data(), half.g.data(), half.b.data(), half.a.data(), 90, 90, 0, 0);
  const Picture mixed = read(90, 90, 2, 2);
  for (int y = 0; y < 2; y++) {
    for (int x = 0; x < 2; x++) {
      const unsigned s = half.at(x, y), d = under.at(90 + x, 90 + y);
      unsigned expected = 0;
      // Blends each channel by itself and truncates: source 10 over destination 255 gives (1280 +
      // 32385) / 255 = 132.
      for (int shift : {16, 8, 0})
        expected |= ((((s >> shift) & 255) * 128 + ((d >> shift) & 255) * 127) / 255) << shift;
      EXPECT_EQ(mixed.at(90 + x, 90 + y), expected);
    }
  }
}

TEST_F(NativeImages, ReadingBackPutsTheLowerRowFirstAndOffCanvasAsBlack) {
  grDrawPixel(5, 5, 0x010203);
  grDrawPixel(5, 6, 0x040506);
  const Picture p = read(5, 5, 1, 2);
  EXPECT_EQ(p.px[0], 0x010203u);
  EXPECT_EQ(p.px[1], 0x040506u);
  // The area starts one column left of the canvas; its first pixel comes back as 0 and the second
  // is canvas column 0.
  const Picture edge = read(-1, 0, 2, 1);
  EXPECT_EQ(edge.px[0], 0u);
  EXPECT_EQ(edge.px[1], WHITE_PIXEL);
}

TEST_F(NativeImages, ServerImagesCopyWithMasksAndParallelograms) {
  const Planes img(4, 2);
  grPutImageRGB(img.w, img.h, img.r.data(), img.g.data(), img.b.data(), 10, 10, 0, 0);
  GrServerImage *image = grCreateServerImage(4, 2);
  ASSERT_NE(image, nullptr);
  grGetServerImage(image, 10, 10);
  grPutServerImage(image, 100, 100);
  Picture p = read(100, 100, 4, 2);
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 4; x++) EXPECT_EQ(p.at(100 + x, 100 + y), img.at(x, y));
  // A sub-rectangle of the image, rows counted from the bottom.
  grPutServerImageRect(image, 120, 100, 1, 2, 1, 1);
  p = read(120, 100, 2, 1);
  EXPECT_EQ(p.at(120, 100), img.at(1, 1));
  EXPECT_EQ(p.at(121, 100), img.at(2, 1));

  // A mask: only where its bytes are non-zero (bottom row first, like the image).
  struct {
    // The driver gets only the address of this block, so the order and types of the fields are
    // part of the interface: two 32-bit sizes, then w * h bytes.
    int32_t w, h;
    unsigned char bytes[8];
  } mask = {4, 2, {1, 0, 0, 1, 0, 1, 0, 0}};
  grSetDriverAttribute("IMAGEMASK", &mask);
  grPutServerImage(image, 140, 100);
  p = read(140, 100, 4, 2);
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 4; x++)
      EXPECT_EQ(p.at(140 + x, 100 + y), mask.bytes[y * 4 + x] ? img.at(x, y) : WHITE_PIXEL) << x << "," << y;
  grSetDriverAttribute("IMAGEMASK", nullptr);

  // Three corners in device coordinates (y down): upper-left, upper-right, lower-left. This
  // parallelogram mirrors the image left to right.
  const int top = height - 1 - 101;  // device row of the image's upper row at caller row 101
  // The x values are pixel edges: from 164 back to 160 covers columns 163 down to 160, with the
  // image's left column at 163.
  const int points[6] = {164, top, 160, top, 164, top + 2};
  grSetDriverAttribute("IMAGEPOINTS", points);
  // The position 0, 0 has no say here; the points place the image.
  grPutServerImage(image, 0, 0);
  grSetDriverAttribute("IMAGEPOINTS", nullptr);
  p = read(160, 100, 4, 2);
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 4; x++) EXPECT_EQ(p.at(160 + x, 100 + y), img.at(3 - x, y)) << x << "," << y;
  grDestroyServerImage(image);
  EXPECT_EQ(grCreateServerImage(-1, 5), nullptr);
  GrServerImage *empty = grCreateServerImage(0, 5);  // no pixels, but an image all the same
  ASSERT_NE(empty, nullptr);
  // Has only to return without failing; there is nothing to copy.
  grPutServerImage(empty, 10, 10);
  grDestroyServerImage(empty);
}

}  // namespace
