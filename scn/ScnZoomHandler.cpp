/*
 * Turns button and motion events into zooms, pans and a rubber band on the canvas's camera. A left
 * press starts the band, motion moves it, and the release removes it and pushes the zoom. In
 * overlay mode the events only store the band and ask for a redraw, and drawAfter paints it;
 * otherwise invertNow paints and erases it at once, which relies on the view still holding the
 * previous event's position.
 */
#include "ScnZoomHandler.h"

#include "ScnCamera.h"
#include "ScnCanvas.h"
#include "ScnView.h"
#include "scndrag.h"
#include "scngl.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

ScnZoomHandler::ScnZoomHandler(ScnCanvas* c)
  : canvas(c), axisLock(0), band{0.0f, 0.0f, 0.0f, 0.0f}, bandVisible(false), overlay(true)
{
}

ScnZoomHandler::~ScnZoomHandler()
{
  // The view's list holds a plain pointer to the handler, so the handler has to leave it before it
  // goes.
  if (view)
    view->removeHandler(this);
}

const char* ScnZoomHandler::className() const
{
  return "ZoomHandler";
}

void ScnZoomHandler::setOverlay(bool on)
{
  overlay = on;
}

bool ScnZoomHandler::isOverlay() const
{
  return overlay;
}

bool ScnZoomHandler::isBandVisible() const
{
  return bandVisible;
}

void ScnZoomHandler::getBand(float* b) const
{
  // The field is stored as x0, x1, y0, y1, so the middle two are swapped on the way out.
  b[0] = band[0];
  b[1] = band[2];
  b[2] = band[1];
  b[3] = band[3];
}

char ScnZoomHandler::getAxisLock() const
{
  return axisLock;
}

void ScnZoomHandler::setBand(float x0, float y0, float x1, float y1)
{
  band[0] = x0;
  band[1] = x1;
  band[2] = y0;
  band[3] = y1;
}

void ScnZoomHandler::drawBand(bool invert, float x0, float y0, float x1, float y1)
{
  // The transform bit saves the matrix mode, which scnUnitSquareEnd would otherwise leave at the
  // model-view.
  glPushAttrib(GL_CURRENT_BIT | GL_TRANSFORM_BIT | GL_ENABLE_BIT);
  glDisable(GL_DEPTH_TEST);
  scnUnitSquareBegin();
  if (invert)
    scnOverlayBegin();
  glColor3f(1.0f, 1.0f, 1.0f);
  glBegin(GL_LINE_LOOP);
  glVertex2f(x0, y0);
  glVertex2f(x1, y0);
  glVertex2f(x1, y1);
  glVertex2f(x0, y1);
  glEnd();
  if (invert)
    scnOverlayEnd();
  scnUnitSquareEnd();
  glPopAttrib();
}

void ScnZoomHandler::invertNow(float x0, float y0, float x1, float y1)
{
  // The colour buffer group includes the draw buffer selection, so the pop returns drawing to the
  // buffer used before.
  glPushAttrib(GL_COLOR_BUFFER_BIT);
  glDrawBuffer(GL_FRONT);
  drawBand(true, x0, y0, x1, y1);
  glPopAttrib();
  // No swap follows a front buffer drawing, so the flush is what sends it on its way.
  glFlush();
}

int ScnZoomHandler::button(int b, int pressed, float x, float y)
{
  ScnCamera* camera = canvas ? canvas->getCamera() : nullptr;
  if (!camera)
    return 1;
  // invertNow draws outside a redraw, so the canvas's context must be current first.
  canvas->makeCurrent();
  // Any press or release clears the lock, so the next constrained pan picks its axis afresh.
  axisLock = 0;
  float px, py, lx = 0.0f, ly = 0.0f;
  getPressPosition(&px, &py);
  if (view)
    view->getLastPosition(&lx, &ly);
  const bool control = isControlDown();
  if (b == 1 && pressed) {
    setBand(px, py, x, y);
    if (overlay) {
      bandVisible = true;
      canvas->postRedraw();
    } else {
      invertNow(px, py, x, y);
    }
  } else if (b == 1) {
    if (overlay) {
      bandVisible = false;
      canvas->postRedraw();
    } else if (control) {
      // Inverting the outline at the last position a second time erases it.
      invertNow(2 * px - lx, 2 * py - ly, lx, ly);
    } else {
      invertNow(px, py, lx, ly);
    }
    // With Control the press point is the centre of the window.
    const float x0 = control ? 2 * px - x : px, y0 = control ? 2 * py - y : py;
    const float w = std::fabs(x - x0), h = std::fabs(y - y0);
    // A click without a drag, or a band flat in either direction, leaves the camera alone; this
    // also keeps the division below away from zero.
    if (w > 0.00001f && h > 0.00001f) {
      // The longer side sets the factor. From (0.2, 0.2) to (0.6, 0.4) the sides are 0.4 and 0.2,
      // giving a factor of 2.5 about (0.4, 0.3).
      camera->pushZoom(1.0f / std::max(w, h), (x0 + x) / 2, (y0 + y) / 2);
      canvas->postRedraw();
    }
  } else if (b == 3 && pressed && !control) {
    if (isShiftDown() ? camera->zoomForward() : camera->zoomBack())
      canvas->postRedraw();
  }
  return 1;
}

int ScnZoomHandler::motion(int b, float x, float y)
{
  ScnCamera* camera = canvas ? canvas->getCamera() : nullptr;
  if (!camera)
    return 1;
  canvas->makeCurrent();
  float lx = 0.0f, ly = 0.0f, px, py;
  if (view)
    view->getLastPosition(&lx, &ly);
  getPressPosition(&px, &py);
  float dx = x - lx, dy = y - ly;
  const bool control = isControlDown();
  if (b == 1) {
    if (overlay) {
      if (control)
        setBand(2 * px - x, 2 * py - y, x, y);
      else
        setBand(px, py, x, y);
      canvas->postRedraw();
    } else if (control) {
      // The first call erases the outline of the previous event, the second draws the new one; the
      // pair must stay matched or stray lines remain.
      invertNow(2 * px - lx, 2 * py - ly, lx, ly);
      invertNow(2 * px - x, 2 * py - y, x, y);
    } else {
      invertNow(px, py, lx, ly);
      invertNow(px, py, x, y);
    }
  } else if (b == 2) {
    if (control)
      scnConstrainDrag(&axisLock, &dx, &dy);
    camera->panView(dx, dy);
    canvas->postRedraw();
  } else if (b == 3 && control) {
    camera->zoomView(scnDragScale(dx, dy));
    canvas->postRedraw();
  }
  return 1;
}

int ScnZoomHandler::drawAfter()
{
  if (overlay && bandVisible)
    drawBand(true, band[0], band[2], band[1], band[3]);
  return 1;
}
