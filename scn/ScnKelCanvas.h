// The canvas of a toolkit OpenGL canvas element: its size, stereo and buffering attributes,
// its rendering context and buffers, and its paint ("scn_redraw_cb"), resize ("scn_resize_cb")
// and focus-loss ("scn_killfocus_cb") callbacks. The element's "_scnCanvas_" points back to
// the canvas while it lives.
#ifndef SCN_KEL_CANVAS_H
#define SCN_KEL_CANVAS_H

#include "ScnCanvas.h"

#include <string>

struct KelElement;

class ScnKelCanvas : public ScnCanvas {
public:
  ScnKelCanvas(KelElement* element, ScnCamera* camera);
  // Deletes the view (with its idle tasks) and clears the element's "_scnCanvas_".
  ~ScnKelCanvas() override;

  void showCursor(bool show) override;
  int swapBuffers() override;
  void makeCurrent() override;
  int getWidth() override;
  int getHeight() override;
  // "STEREO" exactly "YES" and a context made without an error (a canvas that fell back to
  // mono draws each frame once).
  bool isStereo() override;
  void warpPointerToCentre() override;

  KelElement* getElement() const;
  // The canvas of an element, or null.
  static ScnKelCanvas* of(KelElement* element);
  // Stores the size and runs the resize routine.
  void resized(int width, int height);

private:
  KelElement* element;
  int cachedWidth, cachedHeight;
  bool hasCursor;
  std::string cursor;       // the "CURSOR" value found at construction
  char cursorPosition[32];  // the text last given to "CURSORPOS"
};

#endif
