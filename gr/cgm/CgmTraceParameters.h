#pragma once
// The trace plot carried by generalized drawing primitives -4 (parameters) and -5 (one trace of
// samples). The parameters belong to one play: each play starts with every one of them 0, so a
// metafile draws the same whatever was played before it.

struct CgmTraceParameters {
  double x0, y0;          // first sample of trace 1
  double sampleStep;      // y of the second point
  double gain;            // x of the third point
  double traceStep;       // x of the fourth point
  double sampleSpacing;   // factor on sampleStep
  double amplitudeScale;  // multiplies every amplitude and limit
  double traceSpacing;    // factor on traceStep
  double unused;
  double upperLimit, lowerLimit;
  int plotMode;    // sum of the parts drawn: 1 wiggle, 2 and 4 positive fill, 8 and 16 bars,
                   // 32 positive and 64 negative fill coloured per sample
  int sampleType;  // 0 16-bit, 1 32-bit, 2 float, 3 8-bit, 4 and 5 the same with colour indexes
  int sampleCount;
  double barStart, barEnd;
  int traceCounter;  // traces drawn since the parameters
};
