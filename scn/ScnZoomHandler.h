// Zooms the camera of a canvas: a rubber band dragged with the left button becomes the new view
// (with Control the press point is the band's centre), the right button steps back through the
// zoom history (forward with Shift), the middle button pans (along one axis with Control), and
// Control with the right button zooms continuously. Every event goes on to the other handlers.
//
// In overlay mode (the default) the band is drawn during the canvas's redraws, inverting what is
// under it; otherwise it is drawn at once into the front buffer and erased by drawing it again.
#ifndef SCN_ZOOM_HANDLER_H
#define SCN_ZOOM_HANDLER_H

#include "ScnHandler.h"

class ScnCanvas;

class ScnZoomHandler : public ScnHandler {
public:
  explicit ScnZoomHandler(ScnCanvas* canvas);
  ScnZoomHandler(const ScnZoomHandler&) = delete;
  ScnZoomHandler& operator=(const ScnZoomHandler&) = delete;
  ~ScnZoomHandler() override;

  const char* className() const override; // "ZoomHandler"
  int button(int button, int pressed, float x, float y) override;
  int motion(int button, float x, float y) override;
  int drawAfter() override;

  void setOverlay(bool overlay);
  bool isOverlay() const;
  bool isBandVisible() const;
  // x0, y0, x1, y1.
  void getBand(float* band) const;
  char getAxisLock() const;

  // A rectangle outline in normalised canvas coordinates, white, without depth test, into the
  // buffer being drawn; inverted, it is drawn with scnOverlayBegin and scnOverlayEnd.
  static void drawBand(bool invert, float x0, float y0, float x1, float y1);

private:
  void setBand(float x0, float y0, float x1, float y1);
  // Draws the band at once into the front buffer, inverting it.
  void invertNow(float x0, float y0, float x1, float y1);

  ScnCanvas* canvas;
  char axisLock;
  float band[4]; // x0, x1, y0, y1
  bool bandVisible;
  bool overlay;
};

#endif
