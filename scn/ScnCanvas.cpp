/*
 * Draws a scene in an OpenGL window and keeps the camera in step with it. A redraw makes the
 * context current, lets the view's handlers draw, runs the redraw callback once or once per eye,
 * lets the handlers draw again and swaps buffers. Before each pass updateCamera loads the camera's
 * matrices, first deriving angle, rotation and shift from the stored screen geometry while screen
 * mode is on. Handlers, idle tasks and input callbacks are kept by the view, so those calls have
 * no effect without one.
 */
#include "ScnCanvas.h"

#include "ScnCamera.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

namespace {

// The camera's aspect from a size; a height of 0 leaves it as it is.
void aspectoDe(ScnCamera* camera, int width, int height)
{
  // The casts come before the division: 800 by 600 gives 1.33, where integer division would give
  // 1.
  if (camera && height != 0)
    camera->setAspect(static_cast<float>(width) / static_cast<float>(height));
}

} // namespace

// The camera is taken without setting its aspect, because getWidth and getHeight are pure virtual
// and cannot be called during construction. The aspect follows with the first resize, setCamera or
// screen-mode update.
ScnCanvas::ScnCanvas(ScnCamera* c, ScnView* v)
  : ScnViewport(c), view(v), resizeCallback(nullptr), resizeData(nullptr), redrawCallback(nullptr),
    redrawData(nullptr), screenMode(false), screenScale(1.0f), viewerDistance(1.0f), screenWidth(1.0f),
    screenHeight(1.0f), screenOffsetX(0.0f), screenOffsetY(0.0f), anaglyph(false), scaleRed(1.0f), biasRed(0.0f),
    scaleGreen(1.0f), biasGreen(0.0f), scaleBlue(1.0f), biasBlue(0.0f), screenRotation(ScnMatrix4::identity())
{
}

void ScnCanvas::setCamera(ScnCamera* c)
{
  aspectoDe(c, getWidth(), getHeight());
  camera = c;
}

int ScnCanvas::redraw()
{
  return redrawRoutine(this);
}

// Queues one redraw instead of drawing at once; without a view the request is dropped. The task
// holds a bare pointer to the canvas, so the canvas must outlive it or the task must be removed
// first.
void ScnCanvas::postRedraw()
{
  if (view)
    view->addIdleTask(redrawRoutine, this, ScnIdleTask::ONCE);
}

// The two eyes of a stereo pair, each into its own back buffer.
void ScnCanvas::drawEyes(ScnDrawFunction draw, void* data)
{
  // Saves the draw buffer selection, so that the handlers drawing afterwards do not stay on the
  // right buffer.
  glPushAttrib(GL_COLOR_BUFFER_BIT);
  glDrawBuffer(GL_BACK_LEFT);
  if (camera) {
    // The eye must be chosen before updateCamera, which loads the matrices for the current eye.
    camera->setCurrentEye(-1);
    updateCamera();
  }
  draw(data);
  glDrawBuffer(GL_BACK_RIGHT);
  if (camera) {
    camera->setCurrentEye(1);
    updateCamera();
  }
  draw(data);
  glPopAttrib();
}

// Left eye in red, right eye in green and blue, then the colour correction over the window.
void ScnCanvas::drawAnaglyph(ScnDrawFunction draw, void* data)
{
  std::printf("---------------------\n");
  // These groups cover the colour mask, blending, the enable flags, the matrix mode and the
  // current colour, all changed below. The matrices are not among them and are pushed separately.
  glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_TRANSFORM_BIT | GL_CURRENT_BIT);
  std::printf("Rendering left  eye with mask={1,0,0,1}\n");
  glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_TRUE);
  if (camera) {
    camera->setCurrentEye(-1);
    updateCamera();
  }
  draw(data);
  std::printf("Rendering right eye with mask={0,1,1,1}\n");
  // The mask also limits glClear, so a callback that clears the colour buffer on this second pass
  // leaves the left eye's red in place.
  glColorMask(GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (camera) {
    camera->setCurrentEye(1);
    updateCamera();
  }
  draw(data);
  const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  // With lighting on, the rectangles would take the lit material colour instead of glColor3f.
  glDisable(GL_LIGHTING);
  std::printf("Applying scale = r=%f g=%f b=%f\n", static_cast<double>(scaleRed), static_cast<double>(scaleGreen),
              static_cast<double>(scaleBlue));
  glColor3f(scaleRed, scaleGreen, scaleBlue);
  // Multiplies what is in the buffer by the rectangle's colour; the second rectangle then adds its
  // own. A green of 0.5 with scale 0.8 and bias 0.1 becomes 0.4, then 0.5.
  glBlendFunc(GL_ZERO, GL_SRC_COLOR);
  glEnable(GL_BLEND);
  glRectf(0.0f, 0.0f, w, h);
  std::printf("Applying bias  = r=%f g=%f b=%f\n", static_cast<double>(biasRed), static_cast<double>(biasGreen),
              static_cast<double>(biasBlue));
  glColor3f(biasRed, biasGreen, biasBlue);
  glBlendFunc(GL_ONE, GL_ONE);
  glRectf(0.0f, 0.0f, w, h);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopAttrib();
}

// The pointer must have been a ScnCanvas* when it became void*, as redraw and postRedraw pass it.
// Real stereo takes precedence over the anaglyph. Without a redraw callback the camera is not
// applied, but handlers still draw and the buffers are swapped.
int ScnCanvas::redrawRoutine(void* data)
{
  ScnCanvas* c = static_cast<ScnCanvas*>(data);
  c->makeCurrent();
  if (c->view)
    c->view->drawHandlersBefore();
  if (c->redrawCallback) {
    if (c->isStereo()) {
      c->drawEyes(c->redrawCallback, c->redrawData);
    } else if (c->anaglyph) {
      c->drawAnaglyph(c->redrawCallback, c->redrawData);
    } else {
      c->updateCamera();
      c->redrawCallback(c->redrawData);
    }
  }
  if (c->view)
    c->view->drawHandlersAfter();
  return c->swapBuffers();
}

int ScnCanvas::resizeRoutine(ScnCanvas* c, int width, int height)
{
  // glViewport acts on the current context, so this canvas's must be selected first.
  c->makeCurrent();
  glViewport(0, 0, width, height);
  aspectoDe(c->camera, width, height);
  return c->resizeCallback ? c->resizeCallback(width, height, c->resizeData) : 0;
}

// Draws with the given function instead of the registered callback, running no handlers and
// leaving the buffer swap to the caller.
void ScnCanvas::render(ScnDrawFunction draw, void* data)
{
  makeCurrent();
  if (!draw)
    return;
  if (isStereo()) {
    drawEyes(draw, data);
    return;
  }
  updateCamera();
  draw(data);
}

// Nothing moves from the old view: its handlers, callbacks and queued redraws stay there.
void ScnCanvas::setView(ScnView* v)
{
  view = v;
}

ScnView* ScnCanvas::getView() const
{
  return view;
}

bool ScnCanvas::addHandler(ScnHandler* h)
{
  return view && view->addHandler(h);
}

bool ScnCanvas::removeHandler(ScnHandler* h)
{
  return view && view->removeHandler(h);
}

DsListNode<ScnHandler*>* ScnCanvas::getFirstHandler() const
{
  return view ? view->getFirstHandler() : nullptr;
}

void ScnCanvas::removeAllHandlers()
{
  if (view)
    view->removeAllHandlers();
}

bool ScnCanvas::addIdleTask(ScnIdleCallback callback, void* data, int mode)
{
  return view && view->addIdleTask(callback, data, mode);
}

bool ScnCanvas::removeIdleTask(ScnIdleCallback callback, void* data)
{
  return view && view->removeIdleTask(callback, data);
}

void ScnCanvas::setResizeCallback(ScnResizeCallback callback, void* data)
{
  resizeCallback = callback;
  resizeData = data;
}

void ScnCanvas::setRedrawCallback(ScnRedrawCallback callback, void* data)
{
  redrawCallback = callback;
  redrawData = data;
}

ScnRedrawCallback ScnCanvas::getRedrawCallback() const
{
  return redrawCallback;
}

void* ScnCanvas::getRedrawData() const
{
  return redrawData;
}

ScnResizeCallback ScnCanvas::getResizeCallback() const
{
  return resizeCallback;
}

void* ScnCanvas::getResizeData() const
{
  return resizeData;
}

// Without a view the callback is not remembered, so set the view first; the other input callbacks
// behave the same.
void ScnCanvas::setKeyboardCallback(ScnKeyboardCallback callback, void* data)
{
  if (view)
    view->setKeyboardCallback(callback, data);
}

void ScnCanvas::setButtonCallback(ScnButtonCallback callback, void* data)
{
  if (view)
    view->setButtonCallback(callback, data);
}

void ScnCanvas::setMotionCallback(ScnMotionCallback callback, void* data)
{
  if (view)
    view->setMotionCallback(callback, data);
}

void ScnCanvas::setEnterLeaveCallback(ScnEnterLeaveCallback callback, void* data)
{
  if (view)
    view->setEnterLeaveCallback(callback, data);
}

void ScnCanvas::setViewerDistance(float d)
{
  viewerDistance = d;
}

float ScnCanvas::getViewerDistance() const
{
  return viewerDistance;
}

// Only ratios are used, so the size must share its unit with the viewer distance and the offsets.
// Both values must be nonzero in screen mode, as they divide the offsets.
void ScnCanvas::setScreenSize(float w, float h)
{
  screenWidth = w;
  screenHeight = h;
}

void ScnCanvas::setScreenOffset(float x, float y)
{
  screenOffsetX = x;
  screenOffsetY = y;
}

void ScnCanvas::setScreenRotation(float angle, float ax, float ay, float az)
{
  // Starting from the identity keeps repeated calls from accumulating.
  screenRotation = ScnMatrix4::identity();
  screenRotation.rotate(-angle, ax, ay, az);
}

void ScnCanvas::enableScreenMode(float scale)
{
  screenMode = true;
  screenScale = scale;
}

// The camera keeps the last angle, rotation and shift it was given; nothing restores the earlier
// ones.
void ScnCanvas::disableScreenMode()
{
  screenMode = false;
}

void ScnCanvas::updateCamera()
{
  if (!camera)
    return;
  if (screenMode) {
    aspectoDe(camera, getWidth(), getHeight());
    // Twice the half-angle the screen's height spans, in degrees: 114.59157 is 2 * 180 / pi. With
    // scale 1, height 2 and distance 1, atan2(2, 2) is 45 degrees, giving 90.
    camera->setAngle(static_cast<float>(std::atan2(screenScale * screenHeight, 2.0f * viewerDistance) * 114.59157));
    camera->setRotation(screenRotation);
    // The shift is a fraction of the screen: an offset of 0.5 on a width of 2 gives 0.25.
    camera->setShift(screenOffsetX / screenWidth, screenOffsetY / screenHeight);
  }
  camera->apply();
}

bool ScnCanvas::isAnaglyph() const
{
  return anaglyph;
}

bool ScnCanvas::isScreenMode() const
{
  return screenMode;
}
