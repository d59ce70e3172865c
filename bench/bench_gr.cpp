// The software rasteriser on a 1024 x 1024 RGB image canvas beside Cairo drawing the same on an
// RGB24 image surface without antialiasing: random filled polygons, boxes, sectors, one-pixel
// lines and 12-point text. After the runs each pair's ratio (our time over Cairo's, wall clock)
// is printed.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "gr.h"

namespace {

constexpr int SIZE = 1024;

// The fixed seed makes the generator give the same numbers in each run, so both libraries draw one
// set of 64 shapes of each kind. All kinds draw from the one generator: adding, removing or
// reordering a draw changes the shapes made after it.
struct Shapes {
  std::vector<std::vector<std::pair<int, int>>> polygons;
  std::vector<std::array<int, 4>> boxes, lines;
  std::vector<std::array<int, 5>> sectors;  // x, y, radius, angle 1, angle 2
  Shapes() {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coord(0, SIZE - 1), count(3, 10), radius(10, 150), angle(0, 359);
    for (int i = 0; i < 64; i++) {
      std::vector<std::pair<int, int>> p(count(random));
      const int cx = coord(random), cy = coord(random);
      std::uniform_int_distribution<int> near(-200, 200);
      // The offset can reach 200 beyond a centre anywhere on the canvas, so vertices run from -200
      // to 1223 and both libraries also have to clip.
      for (auto &q : p) q = {cx + near(random), cy + near(random)};
      polygons.push_back(p);
      int a = coord(random), b = coord(random), c = coord(random), d = coord(random);
      // Stored as x min, x max, y min, y max, the order grFillBox is given; Cairo's side picks the
      // corner out as elements 0 and 2.
      boxes.push_back({std::min(a, b), std::max(a, b), std::min(c, d), std::max(c, d)});
      lines.push_back({coord(random), coord(random), coord(random), coord(random)});
      sectors.push_back({coord(random), coord(random), radius(random), angle(random), angle(random)});
    }
  }
};

const Shapes &shapes() {
  static const Shapes s;
  return s;
}

// The canvas is made on the first call but activated on every one, because the drawing calls name
// no canvas. Each Gr benchmark calls this before its loop, which keeps the creation out of the
// timing.
GrCanvas *canvas() {
  static GrCanvas *c = grCreateCanvasFormatted(grDriverImageRGB(), "%dx%d", SIZE, SIZE);
  grActivateCanvas(c);
  return c;
}

struct CairoTarget {
  // Must stay declared before cr: members are initialised in declaration order, and cr is created
  // from this surface.
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, SIZE, SIZE);
  cairo_t *cr = cairo_create(surface);
  CairoTarget() {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // Random vertices often give outlines that cross themselves, so the fill rule decides the area
    // painted: under even-odd, a region enclosed twice stays empty.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_line_width(cr, 1.0);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    // Cairo's size is in user units, here pixels: 12 points at 96 pixels per inch are 12 * 96 / 72
    // = 16.
    cairo_set_font_size(cr, 12.0 * 96.0 / 72.0);
    cairo_font_options_t *o = cairo_font_options_create();
    // The context's antialias setting does not reach text, so it is turned off again through the
    // font options. Cairo copies them, which is why they can be destroyed at once.
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
  }
};

cairo_t *cairo() {
  static CairoTarget t;
  return t.cr;
}

void colour(int i) {
  // Multiplying by 0x010101 repeats one byte in the three channels: i = 7 gives 259 % 255 = 4,
  // hence 0x040404. As 37 and 255 share no factor, the 64 indices used give 64 different values.
  grSetForeground(0x010101 * (i * 37 % 255));
  cairo_set_source_rgb(cairo(), (i * 37 % 255) / 255.0, 0.5, 0.5);
}

const char *const TEXT = "Tarn: seismic quality control 0123456789";

void BM_GrPolygons(benchmark::State &state) {
  canvas();
  for (auto _ : state) {
    int i = 0;
    for (const auto &p : shapes().polygons) {
      grSetForeground(0x010101 * (i++ * 37 % 255));
      grBeginPolygon(0);
      for (const auto &q : p) grPolygonVertex(q.first, q.second);
      grEndPolygon();
    }
  }
}
void BM_CairoPolygons(benchmark::State &state) {
  cairo_t *cr = cairo();
  for (auto _ : state) {
    int i = 0;
    for (const auto &p : shapes().polygons) {
      cairo_set_source_rgb(cr, (i++ * 37 % 255) / 255.0, 0.5, 0.5);
      for (size_t k = 0; k < p.size(); k++) {
        if (k == 0) cairo_move_to(cr, p[k].first, p[k].second);
        else cairo_line_to(cr, p[k].first, p[k].second);
      }
      cairo_close_path(cr);
      cairo_fill(cr);
    }
    // Completes any drawing Cairo still holds back, inside the loop so that its cost counts in the
    // iteration.
    cairo_surface_flush(cairo_get_target(cr));
  }
}

void BM_GrBoxes(benchmark::State &state) {
  canvas();
  for (auto _ : state) {
    int i = 0;
    for (const auto &b : shapes().boxes) {
      grSetForeground(0x010101 * (i++ * 37 % 255));
      grFillBox(b[0], b[1], b[2], b[3]);
    }
  }
}
void BM_CairoBoxes(benchmark::State &state) {
  cairo_t *cr = cairo();
  for (auto _ : state) {
    int i = 0;
    for (const auto &b : shapes().boxes) {
      cairo_set_source_rgb(cr, (i++ * 37 % 255) / 255.0, 0.5, 0.5);
      // Both box limits are inclusive, hence the + 1: x from 10 to 12 is 3 pixels wide, and equal
      // limits still give one pixel.
      cairo_rectangle(cr, b[0], b[2], b[1] - b[0] + 1, b[3] - b[2] + 1);
      cairo_fill(cr);
    }
    cairo_surface_flush(cairo_get_target(cr));
  }
}

void BM_GrSectors(benchmark::State &state) {
  canvas();
  for (auto _ : state) {
    int i = 0;
    for (const auto &s : shapes().sectors) {
      grSetForeground(0x010101 * (i++ * 37 % 255));
      // The stored radius is doubled because this call takes the full width and height.
      grFillSector(s[0], s[1], 2 * s[2], 2 * s[2], s[3], s[4]);
    }
  }
}
void BM_CairoSectors(benchmark::State &state) {
  cairo_t *cr = cairo();
  const double rad = std::acos(-1.0) / 180.0;
  for (auto _ : state) {
    int i = 0;
    for (const auto &s : shapes().sectors) {
      cairo_set_source_rgb(cr, (i++ * 37 % 255) / 255.0, 0.5, 0.5);
      cairo_move_to(cr, s[0], s[1]);
      // Cairo's angles grow clockwise on screen, so they are negated and the arc runs in the
      // negative direction, which sweeps counterclockwise. From 300 to 30 degrees it goes from
      // -300 down to -390, a 90 degree sector. The current point at the centre joins the arc's
      // start by a line, and closing the path adds the other radius.
      cairo_arc_negative(cr, s[0], s[1], s[2], -s[3] * rad, -s[4] * rad);
      cairo_close_path(cr);
      cairo_fill(cr);
    }
    cairo_surface_flush(cairo_get_target(cr));
  }
}

void BM_GrLines(benchmark::State &state) {
  canvas();
  for (auto _ : state) {
    int i = 0;
    for (const auto &l : shapes().lines) {
      grSetForeground(0x010101 * (i++ * 37 % 255));
      grDrawLine(l[0], l[1], l[2], l[3]);
    }
  }
}
void BM_CairoLines(benchmark::State &state) {
  cairo_t *cr = cairo();
  for (auto _ : state) {
    int i = 0;
    for (const auto &l : shapes().lines) {
      cairo_set_source_rgb(cr, (i++ * 37 % 255) / 255.0, 0.5, 0.5);
      // Whole coordinates fall on pixel edges in Cairo; adding 0.5 runs the one-unit stroke
      // through pixel centres.
      cairo_move_to(cr, l[0] + 0.5, l[1] + 0.5);
      cairo_line_to(cr, l[2] + 0.5, l[3] + 0.5);
      cairo_stroke(cr);
    }
    cairo_surface_flush(cairo_get_target(cr));
  }
}

void BM_GrText(benchmark::State &state) {
  canvas();
  grSetFont(3, 0, 12);
  for (auto _ : state) {
    for (int i = 0; i < 64; i++) {
      colour(i);
      grDrawText(10 + (i % 4) * 250, 20 + i * 15, TEXT);
    }
  }
}
void BM_CairoText(benchmark::State &state) {
  cairo_t *cr = cairo();
  for (auto _ : state) {
    for (int i = 0; i < 64; i++) {
      cairo_set_source_rgb(cr, (i * 37 % 255) / 255.0, 0.5, 0.5);
      // Cairo's y grows downwards, so the height is taken from SIZE: i = 63 is at 20 + 945 = 965
      // in the other benchmark and at 59 here.
      cairo_move_to(cr, 10 + (i % 4) * 250, SIZE - 20 - i * 15);
      cairo_show_text(cr, TEXT);
    }
    cairo_surface_flush(cairo_get_target(cr));
  }
}

// UseRealTime also adds "/real_time" to the reported name, which main needs to find the result.
BENCHMARK(BM_GrPolygons)->UseRealTime();
BENCHMARK(BM_CairoPolygons)->UseRealTime();
BENCHMARK(BM_GrBoxes)->UseRealTime();
BENCHMARK(BM_CairoBoxes)->UseRealTime();
BENCHMARK(BM_GrSectors)->UseRealTime();
BENCHMARK(BM_CairoSectors)->UseRealTime();
BENCHMARK(BM_GrLines)->UseRealTime();
BENCHMARK(BM_CairoLines)->UseRealTime();
BENCHMARK(BM_GrText)->UseRealTime();
BENCHMARK(BM_CairoText)->UseRealTime();

// Keeps the wall-clock time per iteration of every run while the console shows them.
class Keeper : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &r : runs) {
      // The accumulated time is the total over all iterations, so it is divided by their number; a
      // run with none is left out. A name reported again replaces its earlier time.
      if (r.iterations > 0) seconds[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  Keeper keeper;
  benchmark::RunSpecifiedBenchmarks(&keeper);
  printf("\nTime of the rasteriser over Cairo's (below 1: the rasteriser is faster)\n");
  for (const char *what : {"Polygons", "Boxes", "Sectors", "Lines", "Text"}) {
    const auto gr = keeper.seconds.find(std::string("BM_Gr") + what + "/real_time");
    const auto peer = keeper.seconds.find(std::string("BM_Cairo") + what + "/real_time");
    // A benchmark left out by a command-line filter has no entry, so its pair is skipped; find,
    // unlike operator[], adds no zero entry for it.
    if (gr == keeper.seconds.end() || peer == keeper.seconds.end() || peer->second <= 0) continue;
    printf("  %-9s %.2f\n", what, gr->second / peer->second);
  }
  benchmark::Shutdown();
  return 0;
}
