// The colour browser: a canvas of 181 by 181 pixels with a hue ring round a triangle holding
// every lightness (upwards) and saturation (to the right) of the current hue. The user drags a
// marker round the ring for the hue and a marker in the triangle (or moves it with the arrow
// keys) for lightness and saturation. The colour is set and read as "RGB" ("%d %d %d"); the
// application hears "DRAG_CB" at every motion of a drag and "CHANGE_CB" when a change ends
// (release, arrow key), both with the element and the red, green and blue bytes. Class
// "colorbrowser".
#pragma once

struct KelElement;
struct GrCanvas;

enum
{
  KEL_HLS_SIZE = 181,     // the canvas, square
  KEL_HLS_TRIANGLE = 108  // the triangle's image, square, drawn from (50, 36)
};

// The browser's record, kept under its canvas's "_kel_colorbrowser_context_".
struct KelColorBrowserData
{
  int tag;          // 1771
  int hueDrag;      // 1 while the ring is dragged
  int triangleDrag; // 1 while the triangle is dragged
  float hue, lightness, saturation; // degrees, 0..1, 0..1
  unsigned char r, g, b;
  int hueX, hueY;           // the hue marker as last drawn (2D library coordinates)
  int triangleX, triangleY; // the triangle marker as last drawn
  unsigned char triangle[4][KEL_HLS_TRIANGLE * KEL_HLS_TRIANGLE]; // red, green, blue, palette index
  KelElement* element;
  GrCanvas* canvas; // on the element, from its mapping on
  GrCanvas* saved;  // the canvas active when a callback began
};

// Registers the class "colorbrowser" and its callbacks and builds what every browser shares
// (once per toolkit session); returns 0.
int KelColorBrowserOpen(void);
// A browser showing 255 0 0; null when the class is not registered.
KelElement* KelColorBrowser(void);
// The record, or null for an element that is no browser.
KelColorBrowserData* kelColorBrowserData(KelElement* e);
