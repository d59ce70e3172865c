// The RGB to indexed quantiser: exact colours, median cut, error-limited dithering, and a
// comparison with libjpeg's two-pass quantiser, which reduces colours by the same rules.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <vector>

#include <jpeglib.h>

#include "gr.h"

namespace {

struct Image {
  int w, h;
  std::vector<unsigned char> r, g, b;
  Image(int w_, int h_) : w(w_), h(h_), r(w_ * h_), g(w_ * h_), b(w_ * h_) {}
  void set(size_t i, int colour) {
    r[i] = static_cast<unsigned char>(colour >> 16);
    g[i] = static_cast<unsigned char>(colour >> 8);
    b[i] = static_cast<unsigned char>(colour);
  }
  int at(size_t i) const { return r[i] << 16 | g[i] << 8 | b[i]; }
};

struct Result {
  int used;
  std::vector<unsigned char> indices;
  std::vector<int> table;
};

Result quantise(const Image &im, int n, int tableSize = 256) {
  Result res{0, std::vector<unsigned char>(im.w * im.h, 0xEE), std::vector<int>(tableSize, -1)};
  res.used = grRGBToMap(im.w, im.h, im.r.data(), im.g.data(), im.b.data(), res.indices.data(), n,
                        res.table.data());
  return res;
}

// A smooth picture with some noise: many more colours than any palette holds.
Image gradient(int w, int h, unsigned seed) {
  Image im(w, h);
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> noise(-12, 12);
  auto clamp = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const size_t i = static_cast<size_t>(y) * w + x;
      im.r[i] = static_cast<unsigned char>(clamp(x * 255 / (w - 1) + noise(rng)));
      im.g[i] = static_cast<unsigned char>(clamp(y * 255 / (h - 1) + noise(rng)));
      im.b[i] = static_cast<unsigned char>(clamp(((x + y) * 97) % 256 + noise(rng)));
    }
  return im;
}

}  // namespace

TEST(RGBToMap, FewColoursKeepTheirExactValuesInAscendingOrder) {
  Image im(4, 2);
  const int colours[] = {0x00FF00, 0x0000FF, 0xFF0000};
  for (size_t i = 0; i < 8; i++) im.set(i, colours[i % 3]);
  for (int n : {256, 0, 300, 3}) {
    SCOPED_TRACE(n);
    Result res = quantise(im, n);
    EXPECT_EQ(res.used, 3);
    EXPECT_EQ(res.table[0], 0x0000FF);
    EXPECT_EQ(res.table[1], 0x00FF00);
    EXPECT_EQ(res.table[2], 0xFF0000);
    const int entries = (n <= 0 || n > 256) ? 256 : n;
    for (int i = 3; i < entries; i++) ASSERT_EQ(res.table[i], 0) << i;
    for (size_t i = 0; i < 8; i++) EXPECT_EQ(res.table[res.indices[i]], im.at(i));
  }
  // n = 3 writes only three entries.
  Result three = quantise(im, 3);
  EXPECT_EQ(three.table[3], -1);
}

TEST(RGBToMap, ASingleColourGivesOneEntryAndIndexZero) {
  Image im(5, 3);
  for (size_t i = 0; i < 15; i++) im.set(i, 0x336699);
  Result res = quantise(im, 16);
  EXPECT_EQ(res.used, 1);
  EXPECT_EQ(res.table[0], 0x336699);
  for (unsigned char idx : res.indices) EXPECT_EQ(idx, 0);
}

TEST(RGBToMap, AtTheLimitExactAndOneColourMoreMedianCut) {
  Image im(256, 2);
  for (size_t i = 0; i < 512; i++) im.set(i, static_cast<int>(i % 256) * 0x010101);
  Result exact = quantise(im, 256);
  EXPECT_EQ(exact.used, 256);
  for (size_t i = 0; i < 512; i++) ASSERT_EQ(exact.table[exact.indices[i]], im.at(i));

  // The 257th colour sends the image through the median cut, whose colours are box means of
  // reduced-precision cells (never the odd gray 0x010101 exactly).
  im.set(511, 0xFF0000);
  Result cut = quantise(im, 256);
  EXPECT_GT(cut.used, 1);
  EXPECT_LE(cut.used, 256);
  EXPECT_EQ(std::count(cut.table.begin(), cut.table.end(), 0x010101), 0);
  for (unsigned char idx : cut.indices) ASSERT_LT(idx, cut.used);
}

TEST(RGBToMap, ColoursInOneHistogramCellMakeOneBoxOfTheCellCentre) {
  Image im(3, 1);
  im.set(0, 0x000000);
  im.set(1, 0x010000);
  im.set(2, 0x020000);
  Result res = quantise(im, 2);
  EXPECT_EQ(res.used, 1);
  EXPECT_EQ(res.table[0], 0x040204);
  EXPECT_EQ(res.table[1], 0);
  for (unsigned char idx : res.indices) EXPECT_EQ(idx, 0);
}

TEST(RGBToMap, MedianCutSplitsTheLongestAxisAtItsMiddle) {
  // Two clusters far apart in red: two boxes, each the mean of its own cells.
  Image im(4, 1);
  im.set(0, 0x100000);
  im.set(1, 0x100000);
  im.set(2, 0xF00000);
  im.set(3, 0xF80000);
  Result res = quantise(im, 2);
  EXPECT_EQ(res.used, 2);
  // Cells (red >> 3): 2, 2 -> centre 8 * 2 + 4 = 20; 30 and 31 -> (244 + 252) / 2 = 248.
  EXPECT_EQ(res.table[0], 0x140204);
  EXPECT_EQ(res.table[1], 0xF80204);
  const std::vector<unsigned char> expected = {0, 0, 1, 1};
  EXPECT_EQ(res.indices, expected);
}

TEST(RGBToMap, DitheringCarriesSevenSixteenthsOfTheErrorWithinItsLimit) {
  // Rows 1..100 alternate black and pure red: the palette becomes (4, 2, 4) and (252, 2, 4), the
  // centres of their histogram cells. Row 0 starts with two test pixels on black, mapped first,
  // from left to right; the second pixel's red is raised by the first pixel's limited error.
  auto image = [](int first, int second) {
    Image im(100, 101);
    for (size_t i = 100; i < im.r.size(); i++) im.set(i, i % 2 ? 0xFF0000 : 0x000000);
    im.set(0, first << 16);
    im.set(1, second << 16);
    return im;
  };
  // 40 maps to red 4 with an error of 36: (7 * 36 + 8) >> 4 = 16 passes unchanged, and 115 + 16
  // lies nearer to 252 than to 4.
  Result carried = quantise(image(40, 115), 2);
  ASSERT_EQ(carried.used, 2);
  EXPECT_EQ(carried.table[0], 0x040204);
  EXPECT_EQ(carried.table[1], 0xFC0204);
  EXPECT_EQ(carried.indices[0], 0);
  EXPECT_EQ(carried.indices[1], 1);
  // 100 leaves an error of 96: (7 * 96 + 8) >> 4 = 42 is limited to 16 + 26 / 2 = 29, and 90 + 29
  // stays nearer to 4 (90 + 42 would not).
  Result limited = quantise(image(100, 90), 2);
  ASSERT_EQ(limited.used, 2);
  EXPECT_EQ(limited.table[1], 0xFC0204);
  EXPECT_EQ(limited.indices[1], 0);
  // Without the first pixel's error, 115 maps to 4.
  Result alone = quantise(image(4, 115), 2);
  EXPECT_EQ(alone.indices[1], 0);
}

TEST(RGBToMap, BadArgumentsWriteNothing) {
  Image im(2, 2);
  Result res{0, std::vector<unsigned char>(4, 0xEE), std::vector<int>(256, -1)};
  EXPECT_EQ(grRGBToMap(0, 2, im.r.data(), im.g.data(), im.b.data(), res.indices.data(), 4,
                       res.table.data()),
            0);
  EXPECT_EQ(grRGBToMap(2, 2, nullptr, im.g.data(), im.b.data(), res.indices.data(), 4,
                       res.table.data()),
            0);
  EXPECT_EQ(res.table[0], -1);
  EXPECT_EQ(res.indices[0], 0xEE);
}

// ---- Against libjpeg's two-pass quantiser ------------------------------------------------------

namespace {

struct Jpeg {
  unsigned char *data = nullptr;
  unsigned long size = 0;
  ~Jpeg() { free(data); }
};

void encode(const Image &im, Jpeg &out) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_mem_dest(&c, &out.data, &out.size);
  c.image_width = im.w;
  c.image_height = im.h;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  for (int i = 0; i < c.num_components; i++) {
    c.comp_info[i].h_samp_factor = 1;
    c.comp_info[i].v_samp_factor = 1;
  }
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(3 * im.w);
  while (c.next_scanline < c.image_height) {
    const size_t y = c.next_scanline;
    for (int x = 0; x < im.w; x++) {
      row[3 * x] = im.r[y * im.w + x];
      row[3 * x + 1] = im.g[y * im.w + x];
      row[3 * x + 2] = im.b[y * im.w + x];
    }
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&c, &p, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
}

// Decodes the picture; with colours > 0, through libjpeg's two-pass quantiser with
// Floyd-Steinberg dithering, giving the palette and the indices.
void decode(const Jpeg &in, int colours, Image *rgb, Result *mapped) {
  jpeg_decompress_struct d;
  jpeg_error_mgr err;
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, in.data, in.size);
  jpeg_read_header(&d, TRUE);
  d.out_color_space = JCS_RGB;
  if (colours > 0) {
    d.quantize_colors = TRUE;
    d.two_pass_quantize = TRUE;
    d.dither_mode = JDITHER_FS;
    d.desired_number_of_colors = colours;
  }
  jpeg_start_decompress(&d);
  const int w = d.output_width;
  std::vector<unsigned char> row(d.output_components * w);
  while (d.output_scanline < d.output_height) {
    const size_t y = d.output_scanline;
    JSAMPROW p = row.data();
    jpeg_read_scanlines(&d, &p, 1);
    for (int x = 0; x < w; x++) {
      const size_t i = y * w + x;
      if (colours > 0) {
        mapped->indices[i] = row[x];
      } else {
        rgb->r[i] = row[3 * x];
        rgb->g[i] = row[3 * x + 1];
        rgb->b[i] = row[3 * x + 2];
      }
    }
  }
  if (colours > 0) {
    mapped->used = d.actual_number_of_colors;
    for (int i = 0; i < d.actual_number_of_colors; i++)
      mapped->table[i] = d.colormap[0][i] << 16 | d.colormap[1][i] << 8 | d.colormap[2][i];
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
}

}  // namespace

TEST(RGBToMap, AgreesWithLibjpegsTwoPassQuantiser) {
  struct Case {
    int w, h, colours;
  } cases[] = {{64, 48, 256}, {61, 37, 16}, {40, 40, 8}, {97, 13, 100}};
  for (const Case &k : cases) {
    SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " to " << k.colours);
    Jpeg jpeg;
    encode(gradient(k.w, k.h, static_cast<unsigned>(k.w * k.colours)), jpeg);
    Image decoded(k.w, k.h);
    decode(jpeg, 0, &decoded, nullptr);
    Result peer{0, std::vector<unsigned char>(k.w * k.h), std::vector<int>(256, 0)};
    decode(jpeg, k.colours, nullptr, &peer);

    Result ours = quantise(decoded, k.colours);
    ASSERT_EQ(ours.used, peer.used);
    for (int i = 0; i < ours.used; i++) ASSERT_EQ(ours.table[i], peer.table[i]) << "entry " << i;
    size_t differing = 0;
    for (size_t i = 0; i < ours.indices.size(); i++) differing += ours.indices[i] != peer.indices[i];
    EXPECT_EQ(differing, 0u);
  }
}
