// The gauge: a toolkit canvas control that shows where "VALUE" lies between "MIN" and "MAX" as
// a bar, continuous or made of blocks, inside a sunken frame, with a centred text (by default
// the percentage, "%.1f%%") that reads in the background colour where it lies over the bar.
// It takes no input. It draws off-screen into a server image the size of its canvas and copies
// the image to the window at every paint.
#pragma once

struct KelElement;
struct GrCanvas;
struct GrServerImage;

// The gauge's own record, kept under its element's "GAUGE_DATA".
struct KelGaugeData
{
  int width, height;            // the canvas size as last measured
  GrServerImage* image;         // the off-screen image, null until the first resize
  GrCanvas* imageCanvas;        // the 2D canvas drawing into it
  GrCanvas* windowCanvas;       // the 2D canvas on the element, null until it is mapped
  int bgColor, fgColor;         // 0xRRGGBB
  int light, mid, shadow;
  double value, min, max;       // value always within [min, max]
  char* text;                   // the gauge's copy of "TEXT", or null (the percentage)
  char* font;                   // native font description, or null
  int showText;
  int dashed;
  int margin;
};

// Registers the control class "gauge" (once); returns 0.
int KelGaugeOpen(void);
// A new gauge element.
KelElement* KelGauge(void);
// The gauge's record, or null for an element that is no gauge.
KelGaugeData* kelGaugeData(KelElement* e);
