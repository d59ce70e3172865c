/*
 * Turns mouse drags into camera moves: button 1 rotates about the focus, button 2 pans, and button
 * 3 rolls, or scales with control held. motion works on the step from the view's last position, so
 * each event adds to the camera's present state. A release with shift held starts an idle task
 * that keeps repeating the last move. The feedback mode decides what is redrawn during the drag.
 */
#include "ScnManipHandler.h"

#include "ScnCamera.h"
#include "ScnCanvas.h"
#include "ScnView.h"
#include "kel.h"
#include "scndrag.h"
#include "scngl.h"

#include <GL/gl.h>

ScnManipHandler::ScnManipHandler(ScnCanvas* c)
  : axisLock(0), feedback(2), outline(nullptr), canvas(c), noRedraw(false)
{
}

ScnManipHandler::~ScnManipHandler()
{
  // Leaving here, not in the base, so that this class's detach stops the spin.
  if (view)
    view->removeHandler(this);
}

const char* ScnManipHandler::className() const
{
  return "ManipHandler";
}

// Mode 1 shows the outline while a button is held, modes 1 and 2 ask for a redraw on each motion,
// and with other values the drag shows only after the release.
void ScnManipHandler::setFeedback(int mode)
{
  feedback = mode;
}

// The array is kept by address and must outlive its use here. It holds eight corners, 0 to 3 for
// one face and 4 to 7 for the opposite one in the same order; null means no outline.
void ScnManipHandler::setOutline(const float (*corners)[3])
{
  outline = corners;
}

void ScnManipHandler::setUpAxis(const ScnVec3& axis)
{
  upAxis.set(axis);
}

void ScnManipHandler::setUpAxis(float x, float y, float z)
{
  setUpAxis(ScnVec3(x, y, z));
}

void ScnManipHandler::clearUpAxis()
{
  upAxis.clear();
}

char ScnManipHandler::getAxisLock() const
{
  return axisLock;
}

void ScnManipHandler::requestRedraw()
{
  if (!noRedraw && canvas)
    canvas->postRedraw();
}

int ScnManipHandler::spinTask(void* data)
{
  ScnManipHandler* h = static_cast<ScnManipHandler*>(data);
  if (ScnCamera* camera = h->canvas ? h->canvas->getCamera() : nullptr)
    camera->repeatLast();
  h->requestRedraw();
  return KEL_RESULT_DEFAULT;
}

void ScnManipHandler::detach()
{
  // The task is known by its callback and data, so this pair must match the one given to
  // addIdleTask. Left running, it would use this handler after its deletion.
  if (view)
    view->removeIdleTask(spinTask, this);
}

int ScnManipHandler::keyboard(int, int, float, float)
{
  return 1;
}

int ScnManipHandler::button(int, int pressed, float, float)
{
  if (!canvas || !canvas->getCamera())
    return 1;
  // Cleared on press and release alike, so each new drag chooses its constrained axis afresh.
  axisLock = 0;
  if (pressed) {
    // The outline shows from the press on.
    if (feedback == 1)
      canvas->postRedraw();
  } else if (isShiftDown()) {
    if (view)
      view->addIdleTask(spinTask, this, ScnIdleTask::UNTIL_INPUT);
  } else {
    requestRedraw();
  }
  return 1;
}

int ScnManipHandler::motion(int b, float x, float y)
{
  ScnCamera* camera = canvas ? canvas->getCamera() : nullptr;
  if (!camera)
    return 1;
  float lx = 0.0f, ly = 0.0f;
  if (view)
    view->getLastPosition(&lx, &ly);
  float dx = x - lx, dy = y - ly;
  const bool control = isControlDown();
  if (b == 1) {
    // The lock is passed by address and kept between motion events, so that one drag can hold to
    // the same axis.
    if (control)
      scnConstrainDrag(&axisLock, &dx, &dy);
    const ScnVec3 axis = upAxis.inEye(camera);
    // In eye space the camera sits at the origin looking down -z, so the focus lies at minus the
    // focal distance.
    const ScnVec3 focus(0.0f, 0.0f, -camera->getFocalDistance());
    ScnMatrix4 m = ScnMatrix4::identity();
    // Positions run from 0 to 1, so a drag across the whole view turns 90 degrees and one across
    // half of it 45.
    m.rotateAbout(-90.0f * dy, ScnVec3(1, 0, 0), focus);
    m.rotateAbout(90.0f * dx, axis, focus);
    camera->multiply(m);
  } else if (b == 2) {
    if (control)
      scnConstrainDrag(&axisLock, &dx, &dy);
    camera->pan(dx, dy, 0.0f);
  } else if (b == 3) {
    if (control) {
      const float s = scnDragScale(dx, dy);
      camera->scaleAboutFocus(s, s, s);
    } else {
      ScnVec3 k;
      const float angle = scnDragRoll(lx, ly, x, y, &k);
      camera->rotateAboutFocus(angle, k);
    }
  } else {
    // With no known button held the camera has not moved, so the redraw below is skipped.
    return 1;
  }
  if (feedback == 1 || feedback == 2)
    requestRedraw();
  return 1;
}

void ScnManipHandler::drawOutline(void* data)
{
  // A static function has no object of its own, so drawAfter passes the handler as the data.
  const float(*c)[3] = static_cast<ScnManipHandler*>(data)->outline;
  if (!c)
    return;
  scnOverlayBegin();
  for (int face = 0; face < 2; ++face) {
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < 4; ++i)
      glVertex3fv(c[4 * face + i]);
    glEnd();
  }
  glBegin(GL_LINES);
  // Joins each corner of the first face to its partner on the second, 0 with 4 up to 3 with 7,
  // which completes the twelve edges.
  for (int i = 0; i < 4; ++i) {
    glVertex3fv(c[i]);
    glVertex3fv(c[i + 4]);
  }
  glEnd();
  scnOverlayEnd();
}

int ScnManipHandler::drawAfter()
{
  if (feedback == 1 && outline && view && view->getButton() != 0 && canvas)
    canvas->render(drawOutline, this);
  return 1;
}
