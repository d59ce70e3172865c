// The scan-line fill against Cairo's on random polygons, and one picture of every primitive,
// interior style, arc, sector, TrueType and stroke text, saved as PNG.

#include <cairo.h>

#include <random>
#include <string>
#include <vector>

#include "RgbFixture.h"

using Peer = RgbTest;

namespace {

// Cairo's filled polygon (no antialiasing, even-odd) as rows bottom first, 1 where filled. The
// path is moved half a pixel so that Cairo samples pixel centres on the rows our fill crosses.
std::vector<std::vector<int>> cairoFill(int width, int height, const std::vector<std::pair<int, int>> &points) {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t *cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  for (size_t i = 0; i < points.size(); i++) {
    const double x = points[i].first + 0.5, y = height - points[i].second - 0.5;
    if (i == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
  }
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_fill(cr);
  cairo_surface_flush(s);
  std::vector<std::vector<int>> rows(height, std::vector<int>(width));
  const unsigned char *data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int j = 0; j < height; j++) {
    const uint32_t *row = reinterpret_cast<const uint32_t *>(data + j * stride);
    for (int i = 0; i < width; i++) rows[height - 1 - j][i] = (row[i] & 0xFFFFFF) == 0;
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return rows;
}

bool isRunEnd(const std::vector<int> &row, int x) {
  const int w = static_cast<int>(row.size());
  if (x < 0 || x >= w) return false;
  const int left = x > 0 ? row[x - 1] : 0, right = x + 1 < w ? row[x + 1] : 0;
  return row[x] != left || row[x] != right;
}

// A pixel within one pixel of a run end of the row.
bool nearRunEnd(const std::vector<int> &row, int x) {
  return isRunEnd(row, x - 1) || isRunEnd(row, x) || isRunEnd(row, x + 1);
}

}  // namespace

TEST_F(Peer, FilledPolygonsMatchCairoWithinOnePixelAtRunEnds) {
  const int W = 160, H = 120;
  std::mt19937 random(20041);
  for (int trial = 0; trial < 40; trial++) {
    SCOPED_TRACE(trial);
    std::uniform_int_distribution<int> count(3, 12), xs(5, W - 6), ys(5, H - 6);
    std::vector<std::pair<int, int>> points(count(random));
    for (auto &p : points) p = {xs(random), ys(random)};
    GrCanvas *c = rgb(W, H);
    grSetForeground(0x000000);
    grBeginPolygon(0);
    for (const auto &p : points) grPolygonVertex(p.first, p.second);
    grEndPolygon();
    const auto peer = cairoFill(W, H, points);
    std::vector<bool> vertexRow(H, false);
    for (const auto &p : points) vertexRow[p.second] = true;
    for (int y = 0; y < H; y++) {
      // Rows through a vertex, the top or bottom of its edges, may differ.
      if (vertexRow[y]) continue;
      std::vector<int> ours(W);
      for (int x = 0; x < W; x++) ours[x] = at(c, x, y) == 0x000000;
      for (int x = 0; x < W; x++) {
        if (ours[x] == peer[y][x]) continue;
        EXPECT_TRUE(nearRunEnd(ours, x) || nearRunEnd(peer[y], x)) << "row " << y << " column " << x;
      }
    }
    grActivateCanvas(nullptr);
  }
}

TEST_F(Peer, OnePictureOfEverythingIsSavedAsPng) {
  GrCanvas *c = rgb(480, 320);
  grSetBackground(0xF0F0E0);
  grClear();
  // Lines: the five styles, a wide one, marks of every type.
  for (int style = 0; style <= 4; style++) {
    grSetForeground(0x202080);
    grSetLineStyle(style);
    grDrawLine(10, 300 - 8 * style, 150, 300 - 8 * style);
  }
  grSetLineStyle(0);
  grSetLineWidth(5);
  grSetForeground(0x008000);
  grDrawLine(10, 250, 150, 220);
  grSetLineWidth(1);
  grSetMarkSize(9);
  grSetForeground(0x800000);
  for (int type = 0; type <= 8; type++) {
    grSetMarkType(type);
    grDrawMark(15 + 16 * type, 200);
  }
  // Boxes in every interior style.
  const unsigned char cells[16] = {1, 0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0, 1};
  const int colours[4] = {0xFF0000, 0x00C000, 0x0000FF, 0xFFFF00};
  int x = 170;
  grSetForeground(0x000000);
  grSetBackground(0xFFFFFF);
  grSetInteriorStyle(0);
  grFillBox(x, x + 30, 260, 300);
  for (int hatch = 0; hatch <= 5; hatch++) {
    x += 35;
    grSetHatch(hatch);
    grFillBox(x, x + 30, 260, 300);
  }
  grSetStipple(4, 4, cells);
  grFillBox(170, 200, 215, 255);
  grSetPattern(2, 2, colours);
  grFillBox(205, 235, 215, 255);
  grSetInteriorStyle(4);
  grFillBox(240, 270, 215, 255);
  grSetInteriorStyle(0);
  grDrawRect(275, 305, 215, 255);
  // Polygons: a filled star, a closed outline, an open polyline.
  grSetForeground(0xA000A0);
  grBeginPolygon(0);
  const int star[5][2] = {{360, 300}, {380, 220}, {320, 270}, {400, 270}, {340, 220}};
  for (const auto &p : star) grPolygonVertex(p[0], p[1]);
  grEndPolygon();
  grBeginPolygon(2);
  for (const auto &p : star) grPolygonVertex(p[0] + 70, p[1]);
  grEndPolygon();
  // Arcs and sectors, one hatched.
  grSetForeground(0x004080);
  grDrawArc(60, 140, 80, 50, 30, 300);
  grFillSector(160, 140, 70, 70, 45, 315);
  grSetHatch(5);
  grFillSector(250, 140, 70, 50, 0, 360);
  grSetInteriorStyle(0);
  // TrueType text in the three families, and stroke text turned and scaled.
  grSetForeground(0x000000);
  grSetFont(3, 0, 14);
  grDrawText(300, 160, "Arial Tarn");
  grSetFont(2, 1, 14);
  grDrawText(300, 135, "Times Tarn");
  grSetFont(1, 2, 14);
  grDrawText(300, 110, "Courier Tarn");
  grSetForeground(0xC04000);
  grSetVectorCharSize(28);
  grDrawVectorText(10, 60, "Simplex II: Tarn \xe9\xe7\xe3");
  grSetVectorCharSize(14);
  grSetVectorTextDirection(0, 0, 1, 1);
  grDrawVectorText(330, 20, "Hershey");

  // The planes as a Cairo image, top row first.
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, c->width, c->height);
  unsigned char *data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int j = 0; j < c->height; j++) {
    uint32_t *row = reinterpret_cast<uint32_t *>(data + j * stride);
    for (int i = 0; i < c->width; i++) row[i] = static_cast<uint32_t>(at(c, i, c->height - 1 - j));
  }
  cairo_surface_mark_dirty(s);
  const std::string path = std::string(TARN_TEST_OUTPUT) + "/gr_software_picture.png";
  ASSERT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
  cairo_surface_t *back = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(back), 480);
  cairo_surface_destroy(back);
  // Every part left its ink.
  EXPECT_EQ(at(c, 10, 300), 0x202080);
  EXPECT_EQ(at(c, 80, 235), 0x008000);
  EXPECT_EQ(at(c, 185, 280), 0x000000);
  EXPECT_EQ(at(c, 360, 290), 0xA000A0);
  EXPECT_EQ(at(c, 360, 255), 0xF0F0E0);  // the star's centre (even-odd)
  EXPECT_EQ(at(c, 150, 140), 0x004080);  // the sector's centre row
  EXPECT_EQ(at(c, 185, 140), 0xF0F0E0);  // its open quarter
  EXPECT_GT(count(c, 0xC04000), 100);
  int text = 0;
  for (int yy = 100; yy < 175; yy++)
    for (int xx = 300; xx < 470; xx++) text += at(c, xx, yy) == 0x000000;
  EXPECT_GT(text, 200);
}
