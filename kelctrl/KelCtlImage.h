// KelCtlImage: the off-screen picture of a control drawn on a toolkit canvas. The control draws
// into a server image of the 2D library the size of its canvas, which is copied to the window
// at every paint, so that redrawing at every mouse motion does not flicker. The valuator and
// the dial keep one at the start of their records.
#pragma once

struct KelElement;
struct GrCanvas;
struct GrServerImage;

struct KelCtlImage
{
  int width, height;          // the canvas size as last measured
  GrServerImage* image;       // null until the first resize
  GrCanvas* imageCanvas;      // the 2D canvas drawing into the image
  GrCanvas* windowCanvas;     // the 2D canvas on the toolkit canvas element
};

// Creates the window canvas when there is none (answering whether it was made now), measures
// the canvas and replaces the image and its canvas by new ones of that size; the 2D canvas
// that was active stays active.
bool kelCtlImageResize(KelCtlImage* m, KelElement* e);
// Starts a drawing: resizes first when a canvas is missing, activates the image canvas and
// clears it to the background. Returns the canvas that was active, for kelCtlImageEnd; false in
// *ready when there is nothing to draw on.
GrCanvas* kelCtlImageBegin(KelCtlImage* m, KelElement* e, int background, bool* ready);
// Copies the image to the window, draws the focus rectangle round it when focused, and makes
// the canvas that was active before kelCtlImageBegin active again.
void kelCtlImageEnd(KelCtlImage* m, KelElement* e, bool focused, GrCanvas* previous);
// Releases the image, its canvas and the window canvas.
void kelCtlImageRelease(KelCtlImage* m);
// Whether the element has a native window and both canvases exist, so that it can redraw now.
bool kelCtlImageReady(const KelCtlImage* m, KelElement* e);

// The application's callback named by the attribute, called with the element and a value;
// nothing happens when the name gives no function.
void kelCtlCallValue(KelElement* e, const char* attribute, double value);
// "ACTIVE" as the canvas controls read it: none or exactly "YES" is active.
int kelCtlActive(const char* value);
