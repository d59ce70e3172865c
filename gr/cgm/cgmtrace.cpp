// The seismic trace plot carried by generalized drawing primitives: -4 sets the plot's
// parameters, each -5 draws one trace beside the previous one as a wiggle, filled lobes and
// colour bars.

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "cgmactions.h"
#include "gr.h"

namespace {

// Numbers read one after the other from a text, as sscanf reads them: blanks skipped, and
// nothing read (false) at the first text that is not a number.
struct NumberText {
  const char *at;
  bool real(double *v) {
    char *end;
    const double x = cgmStrtod(at, &end);
    if (end == at) return false;
    *v = x;
    at = end;
    return true;
  }
  bool integer(long *v) {
    char *end;
    errno = 0;
    const long x = strtol(at, &end, 10);
    if (end == at) return false;
    *v = x;
    at = end;
    return true;
  }
  bool integer(int *v) {
    long x;
    if (!integer(&x)) return false;
    *v = static_cast<int>(std::clamp(x, static_cast<long>(INT_MIN), static_cast<long>(INT_MAX)));
    return true;
  }
};

void readParameters(const char *data) {
  CgmTraceParameters &t = cgmTraceParameters();
  NumberText text{data};
  int skipped;
  double *reals[] = {&t.sampleSpacing, &t.amplitudeScale, &t.traceSpacing,
                     &t.unused,        &t.upperLimit,     &t.lowerLimit};
  for (double *r : reals)
    if (!text.real(r)) return;
  const bool read = text.integer(&t.plotMode) && text.integer(&t.sampleType) &&
                    text.integer(&t.sampleCount);
  // A seismic trace holds at most 65535 samples; a larger count would only draw zeros.
  t.sampleCount = std::clamp(t.sampleCount, 0, 65535);
  if (!read || !text.real(&t.barStart) || !text.real(&t.barEnd)) return;
  text.integer(&skipped);
}

double fullScale(int type) {
  switch (type) {
    case 0:
    case 4: return 32767.0;
    case 1: return 2147483647.0;
    case 2: return 3.4028234663852886e38;
    case 3:
    case 5: return 127.0;
    default: return 1.0;
  }
}

// One trace ready to draw: amplitudes in VDC, sample heights, colour indexes.
struct Trace {
  std::vector<double> a, y;
  std::vector<long> colour;
  double base, lo, hi, scale;
  int n;
  double crossing(int i, double level) const {
    return cgmTraceCrossing(level, a[i], a[i + 1], y[i], y[i + 1]);
  }
};

void vertex(const Trace &t, double a, double y) { cgmVertex(t.base + a, y); }

void wiggle(const Trace &t) {
  auto inside = [&t](double a) { return a > t.lo && a < t.hi; };
  grBeginPolygon(1);
  for (int i = 0; i + 1 < t.n; i++) {
    const double a0 = t.a[i], a1 = t.a[i + 1];
    const bool in0 = inside(a0), in1 = inside(a1);
    const double y = t.y[i];
    if (in0 && in1) {
      vertex(t, a0, y);
    } else if (a0 < t.lo && in1) {
      vertex(t, t.lo, t.crossing(i, t.lo));
    } else if (a0 < t.lo && a1 > t.hi) {
      vertex(t, t.lo, t.crossing(i, t.lo));
      vertex(t, t.hi, t.crossing(i, t.hi));
    } else if (in0 && a1 > t.hi) {
      vertex(t, a0, y);
      vertex(t, t.hi, t.crossing(i, t.hi));
    } else if (a0 > t.hi && in1) {
      vertex(t, t.hi, t.crossing(i, t.hi));
    } else if (a0 > t.hi && a1 < t.lo) {
      vertex(t, t.hi, t.crossing(i, t.hi));
      vertex(t, t.lo, t.crossing(i, t.lo));
    } else if (in0 && a1 < t.lo) {
      vertex(t, a0, y);
      vertex(t, t.lo, t.crossing(i, t.lo));
    }
  }
  if (t.n > 0 && inside(t.a[t.n - 1])) vertex(t, t.a[t.n - 1], t.y[t.n - 1]);
  grEndPolygon();
}

// The lobes on one side of the threshold level, clipped at the clip level: positive (d = 1)
// or negative (d = -1), in the foreground or coloured per sample.
void fillTrace(const Trace &t, int d, bool coloured) {
  const CgmTraceParameters &p = cgmTraceParameters();
  const double lt = (d > 0 ? std::max(p.lowerLimit, 0.0) : std::min(p.upperLimit, 0.0)) * t.scale;
  const double lk = (d > 0 ? p.upperLimit : p.lowerLimit) * t.scale;
  const double th = d * lt, k = d * lk;
  for (int i = 0; i + 1 < t.n; i++) {
    const double u0 = d * t.a[i], u1 = d * t.a[i + 1];
    const double y0 = t.y[i], y1 = t.y[i + 1];
    const double a0 = t.a[i], a1 = t.a[i + 1];
    const bool below0 = u0 < th, within0 = th < u0 && u0 < k, above0 = u0 > k;
    const bool below1 = u1 < th, within1 = th < u1 && u1 < k, above1 = u1 > k;
    std::vector<CgmPoint> v;  // (amplitude, height)
    if (below0 && within1) {
      v = {{lt, t.crossing(i, lt)}, {a1, y1}, {lt, y1}};
    } else if (below0 && above1) {
      v = {{lt, t.crossing(i, lt)}, {lk, t.crossing(i, lk)}, {lk, y1}, {lt, y1}};
    } else if (within0 && within1) {
      v = {{lt, y0}, {a0, y0}, {a1, y1}, {lt, y1}};
    } else if (within0 && above1) {
      v = {{lt, y0}, {a0, y0}, {lk, t.crossing(i, lk)}, {lk, y1}, {lt, y1}};
    } else if (above0 && above1) {
      v = {{lt, y0}, {lk, y0}, {lk, y1}, {lt, y1}};
    } else if (above0 && within1) {
      v = {{lt, y0}, {lk, y0}, {lk, t.crossing(i, lk)}, {a1, y1}, {lt, y1}};
    } else if (within0 && below1) {
      v = {{lt, y0}, {a0, y0}, {lt, t.crossing(i, lt)}};
    } else if (above0 && below1) {
      v = {{lt, y0}, {lk, y0}, {lk, t.crossing(i, lk)}, {lt, t.crossing(i, lt)}};
    } else {
      continue;
    }
    if (coloured) grSetForeground(cgmTableColour(t.colour[i]));
    grBeginPolygon(0);
    for (const CgmPoint &q : v) vertex(t, q.x, q.y);
    grEndPolygon();
  }
}

void colourBars(const Trace &t) {
  const CgmTraceParameters &p = cgmTraceParameters();
  grSetInteriorStyle(0);
  const int x1 = cgmMapX(t.base + p.barStart * t.scale * p.gain);
  const int x2 = cgmMapX(t.base + p.barEnd * t.scale * p.gain);
  for (int i = 0; i < t.n; i++) {
    // The bar of sample i reaches the next sample's height.
    const double next = p.y0 + (i + 1.0) * (p.sampleStep * p.sampleSpacing);
    grSetForeground(cgmTableColour(t.colour[i]));
    const int y1 = cgmMapY(t.y[i]), y2 = cgmMapY(next);
    grFillBox(std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2));
  }
}

}  // namespace

CgmTraceParameters &cgmTraceParameters() { return cgmState().trace; }

double cgmTraceCrossing(double level, double a0, double a1, double y0, double y1) {
  return ((level - a1) * y0 + (a0 - level) * y1) / (a0 - a1);
}

void cgmTraceDraw(const char *data) {
  CgmTraceParameters &p = cgmTraceParameters();
  p.traceCounter++;
  const int n = p.sampleCount > 0 ? p.sampleCount : 0;
  Trace t;
  try {
    t.a.assign(n, 0.0);
    t.y.assign(n, 0.0);
    t.colour.assign(n, 0);
  } catch (const std::bad_alloc &) {
    return;
  }
  t.n = n;
  // The samples; values missing from the text are 0.
  NumberText text{data ? data : ""};
  const bool indexed = p.plotMode > 7;
  for (int i = 0; i < n; i++) {
    if (indexed) {
      long v = 0;
      if (!text.integer(&v) || !text.integer(&t.colour[i])) break;
      t.a[i] = static_cast<double>(v);
    } else if (!text.real(&t.a[i])) {
      break;
    }
  }
  const double sign = p.gain > 0.0 ? 1.0 : p.gain < 0.0 ? -1.0 : 0.0;
  const double full = fullScale(p.sampleType);
  t.scale = p.amplitudeScale;
  for (int i = 0; i < n; i++) {
    t.a[i] = t.a[i] * sign / full * t.scale * p.gain;
    t.y[i] = p.y0 + i * (p.sampleStep * p.sampleSpacing);
  }
  t.base = p.x0 + (p.traceCounter - 1.0) * (p.traceStep * p.traceSpacing);
  t.hi = p.upperLimit * t.scale;
  t.lo = p.lowerLimit * t.scale;
  // The plot mode's parts, largest first; the negative coloured fill, drawn again for every
  // further 64 of a very large mode, would only repeat itself and is drawn once.
  int mode = p.plotMode;
  bool negativeDrawn = false;
  for (const int part : {64, 32, 16, 8, 4, 2, 1}) {
    while (mode >= part) {
      mode -= part;
      if (part == 64) {
        if (!negativeDrawn) fillTrace(t, -1, true);
        negativeDrawn = true;
        mode %= 64;
      } else if (part == 32) {
        fillTrace(t, 1, true);
      } else if (part >= 8) {
        colourBars(t);
      } else if (part >= 2) {
        fillTrace(t, 1, false);
      } else {
        wiggle(t);
      }
    }
  }
}

int cgmActionGdp(int identifier, int n, const CgmPoint *points, const char *data) {
  CgmTraceParameters &p = cgmTraceParameters();
  if (identifier == -4) {
    // The four points carry the origin, the sample step, the gain and the trace step.
    if (n < 4 || !points) return 0;
    p.x0 = points[0].x;
    p.y0 = points[0].y;
    p.sampleStep = points[1].y;
    p.gain = points[2].x;
    p.traceStep = points[3].x;
    if (data) readParameters(data);
    p.traceCounter = 0;
  } else if (identifier == -5) {
    cgmTraceDraw(data);
  }
  return 0;
}
