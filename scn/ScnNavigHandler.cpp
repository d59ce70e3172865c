/*
 * Flies the camera with held keys and turns it with the mouse. A key press flags a direction and
 * starts an idle task; each pass runs step, which updates the velocity, moves the camera by the
 * elapsed time and ends the task once the velocity is zero. Pointer motion changes the camera
 * directly and queues a redraw. Both halves share forwardActive: while flying forward or back,
 * motion turns the view with no button held. In mouse look the pointer is sent back to the centre
 * after a motion, and pointerCentred tells whether the next one can be measured from there.
 */
#include "ScnNavigHandler.h"

#include "ScnCamera.h"
#include "ScnCanvas.h"
#include "ScnView.h"
#include "kel.h"
#include "scndrag.h"
#include "scngl.h"

#include <GL/gl.h>

#include <cmath>

namespace {

const int kF12 = 272;

// One speed component: the negative key pushes it down to -limit, the positive key up to
// +limit, and with neither it slows to 0 by the deceleration. True when it is under way.
bool accelerate(float* v, bool negative, bool positive, float a, float limit, float slowdown)
{
  // With a step of 1 and a limit of 4, a held key gives -1, -2, -3, -4 and then stays at -4.
  if (negative) {
    *v -= a;
    if (*v < -limit)
      *v = -limit;
  } else if (positive) {
    *v += a;
    if (*v > limit)
      *v = limit;
  } else if (*v > 0.0f) {
    *v -= slowdown;
    // Stopping at 0 keeps the slowdown from reversing the movement: 0.3 less 0.5 gives 0, not
    // -0.2.
    if (*v < 0.0f)
      *v = 0.0f;
  } else if (*v < 0.0f) {
    *v += slowdown;
    if (*v > 0.0f)
      *v = 0.0f;
  } else {
    // Reached only at rest with no key; the step that arrives at 0 still answers true.
    return false;
  }
  return true;
}

} // namespace

ScnNavigHandler::ScnNavigHandler(ScnCanvas* c, ScnCanvas* pc, float speed, float accel)
  : noRedraw(false), mouseLook(false), pointerCentred(false), moving(false), forwardActive(false),
    springPitch(false), crosshair(false), axisLock(0), maxSpeed(speed), acceleration(accel), lastTime(0.0),
    keyForward(false), keyBackward(false), keyLeft(false), keyRight(false), keyUp(false), keyDown(false),
    velocity{0.0f, 0.0f, 0.0f}, pointerCanvas(pc), canvas(c)
{
}

ScnNavigHandler::~ScnNavigHandler()
{
  // Leaving here, not in the base, so that this class's detach takes its tasks away.
  if (view)
    view->removeHandler(this);
}

const char* ScnNavigHandler::className() const
{
  return "NavigHandler";
}

ScnNavigHandler* ScnNavigHandler::setMaxSpeed(float speed)
{
  maxSpeed = speed;
  return this;
}

ScnNavigHandler* ScnNavigHandler::setAcceleration(float a)
{
  acceleration = a;
  return this;
}

float ScnNavigHandler::getMaxSpeed() const
{
  return maxSpeed;
}

float ScnNavigHandler::getAcceleration() const
{
  return acceleration;
}

void ScnNavigHandler::setUpAxis(const ScnVec3& axis)
{
  upAxis.set(axis);
}

void ScnNavigHandler::setUpAxis(float x, float y, float z)
{
  setUpAxis(ScnVec3(x, y, z));
}

void ScnNavigHandler::clearUpAxis()
{
  upAxis.clear();
}

bool ScnNavigHandler::isMouseLook() const
{
  return mouseLook;
}

bool ScnNavigHandler::isMoving() const
{
  return moving;
}

bool ScnNavigHandler::isPointerCentred() const
{
  return pointerCentred;
}

char ScnNavigHandler::getAxisLock() const
{
  return axisLock;
}

ScnVec3 ScnNavigHandler::getVelocity() const
{
  return ScnVec3(velocity[0], velocity[1], velocity[2]);
}

int ScnNavigHandler::flightTask(void* data)
{
  ScnNavigHandler* h = static_cast<ScnNavigHandler*>(data);
  h->step();
  // While the task stays, the flight is under way (or waits for the clock to move).
  return h->moving ? KEL_RESULT_DEFAULT : KEL_RESULT_WAIT;
}

int ScnNavigHandler::redrawTask(void* data)
{
  ScnNavigHandler* h = static_cast<ScnNavigHandler*>(data);
  ScnCamera* camera = h->canvas ? h->canvas->getCamera() : nullptr;
  if (h->springPitch && camera && h->view) {
    float x, y, px, py;
    h->view->getLastPosition(&x, &y);
    h->view->getPressPosition(&px, &py);
    // With springPitch the pitch is not kept in the camera: it follows the distance from the press
    // position and exists only between the push and the pop, so the drawing has to happen there.
    const float d = y - py;
    camera->pushMatrix();
    // The angle is never negative; the sign of d turns the axis instead. d = -0.2 gives 18 degrees
    // about -x.
    camera->rotate(std::fabs(d) * 90.0f, ScnVec3(d, 0.0f, 0.0f));
    h->canvas->redraw();
    camera->popMatrix();
  } else if (h->canvas) {
    h->canvas->redraw();
  }
  return KEL_RESULT_DEFAULT;
}

void ScnNavigHandler::startFlight()
{
  // A further key press during a flight must not reset the velocity or the clock.
  if (moving)
    return;
  // Without this the first step would count all the time since the last flight and make the camera
  // jump.
  lastTime = clock.elapsed();
  if (view)
    view->addIdleTask(flightTask, this, ScnIdleTask::ALWAYS);
  velocity[0] = velocity[1] = velocity[2] = 0.0f;
  moving = true;
}

void ScnNavigHandler::stopFlight()
{
  if (view)
    view->removeIdleTask(flightTask, this);
  moving = forwardActive = false;
}

void ScnNavigHandler::readKeys()
{
  keyForward = isKeyDown('w');
  keyBackward = isKeyDown('s');
  keyLeft = isKeyDown('a');
  keyRight = isKeyDown('d');
  keyDown = isKeyDown('f');
  keyUp = isKeyDown('r');
}

void ScnNavigHandler::lastPosition(float* x, float* y) const
{
  if (view)
    view->getLastPosition(x, y);
  else
    *x = *y = 0.0f;
}

int ScnNavigHandler::keyboard(int key, int pressed, float, float)
{
  if (!canvas || !canvas->getCamera() || !pressed)
    return 1;
  switch (key) {
  case '+':
    // Speed and acceleration change together, so the time to reach full speed stays the same; the
    // 0.8333333 of the slower keys undoes one 1.2.
    maxSpeed *= 1.2f;
    acceleration *= 1.2f;
    return 1;
  case '-':
  case 'i':
    maxSpeed *= 0.8333333f;
    acceleration *= 0.8333333f;
    return 1;
  case 'w':
    forwardActive = keyForward = true;
    break;
  case 's':
    forwardActive = keyBackward = true;
    break;
  case 'a':
    keyLeft = true;
    break;
  case 'd':
    keyRight = true;
    break;
  case 'r':
    keyUp = true;
    break;
  case 'f':
    keyDown = true;
    break;
  // Starts the flight as well; with no direction flagged it ends at the first step that sees the
  // clock move.
  case kF12:
    setMouseLook(!mouseLook);
    break;
  default:
    return 1;
  }
  startFlight();
  return 1;
}

void ScnNavigHandler::step()
{
  const double now = clock.elapsed();
  const float dt = static_cast<float>(now - lastTime);
  lastTime = now;
  // Returns before moving is cleared, so flightTask still reports a flight under way.
  if (dt == 0.0f)
    return;
  moving = forwardActive = false;
  // Opposite keys held together stop the flight at once, without slowing down; startFlight zeroes
  // the velocity left over.
  if ((isKeyDown('w') && isKeyDown('s')) || (isKeyDown('a') && isKeyDown('d')) ||
      (isKeyDown('r') && isKeyDown('f'))) {
    stopFlight();
    return;
  }
  const float a = acceleration * dt;
  // Forward is the negative z direction of the camera.
  if (accelerate(&velocity[2], keyForward, keyBackward, a, maxSpeed, a))
    moving = forwardActive = true;
  const float half = 0.5f * acceleration * dt;
  // Sideways and vertical flight reach half the top speed and slow down at half the rate.
  if (accelerate(&velocity[0], keyLeft, keyRight, a, 0.5f * maxSpeed, half))
    moving = true;
  if (accelerate(&velocity[1], keyDown, keyUp, a, 0.5f * maxSpeed, half))
    moving = true;
  // Read after the velocity is updated, so this step still uses the flags set by the key press: a
  // tap released before the first pass moves the camera all the same. The new state serves the
  // next step.
  readKeys();
  ScnCamera* camera = canvas ? canvas->getCamera() : nullptr;
  // The velocity is multiplied by dt so that the distance does not depend on the rate of idle
  // passes: a speed of -4 over 0.1 moves by -0.4.
  if (velocity[0] == 0.0f && velocity[1] == 0.0f && velocity[2] == 0.0f)
    stopFlight();
  else if (camera)
    camera->translate(dt * velocity[0], dt * velocity[1], dt * velocity[2]);
  if (!noRedraw && canvas)
    canvas->postRedraw();
}

int ScnNavigHandler::motion(int button, float x, float y)
{
  ScnCamera* camera = canvas ? canvas->getCamera() : nullptr;
  if (!camera)
    return 1;
  float lx, ly;
  lastPosition(&lx, &ly);
  float dx = 0.0f, dy = 0.0f;
  bool delta = true;
  if (pointerCentred) {
    // The pointer was sent to the centre, so the offset is taken from there: x = 0.6 gives 0.1, a
    // turn of -9 degrees.
    dx = x - 0.5f;
    dy = y - 0.5f;
  } else if (mouseLook) {
    // Mouse look has no known starting point yet; this event only centres the pointer, and turning
    // begins with the next one.
    delta = false;
  } else if (lx == 0.0f && ly == 0.0f) {
    // A last position of exactly (0, 0) is taken as none, which is also what lastPosition gives
    // without a view.
    return 1;
  } else {
    dx = x - lx;
    dy = y - ly;
  }
  pointerCentred = false;
  bool warped = false;
  if (mouseLook) {
    if (pointerCanvas)
      pointerCanvas->warpPointerToCentre();
    pointerCentred = true;
    warped = true;
  }
  if (!delta)
    return 1;
  if (mouseLook || forwardActive || button == 1) {
    // The lock carries over from one motion to the next while c is held and is dropped at the
    // first turn without it.
    if (isKeyDown('c'))
      scnConstrainDrag(&axisLock, &dx, &dy);
    else
      axisLock = 0;
    // The sideways turn goes about the up axis expressed in eye coordinates, the pitch about the
    // eye's own x axis.
    const ScnVec3 axis = upAxis.inEye(camera);
    camera->rotate(-90.0f * dx, axis);
    if (!springPitch)
      camera->rotate(90.0f * dy, ScnVec3(1, 0, 0));
  } else if (!moving && button == 3) {
    // Roll and scale act about the focus, and only while the camera is not flying.
    if (isControlDown()) {
      const float s = scnDragScale(dx, dy);
      camera->scaleAboutFocus(s, s, s);
    } else {
      ScnVec3 k;
      const float angle = scnDragRoll(lx, ly, x, y, &k);
      camera->rotateAboutFocus(angle, k);
    }
  } else if (!warped) {
    return 1;
  }
  if (!noRedraw && view)
    view->addIdleTask(redrawTask, this, ScnIdleTask::ONCE);
  return 1;
}

void ScnNavigHandler::setMouseLook(bool on)
{
  mouseLook = on;
  // While disabled only the choice is recorded; attach sets the cursor to match it later.
  if (!enabled) {
    pointerCentred = false;
    return;
  }
  if (canvas)
    canvas->showCursor(!on);
  if (on) {
    if (pointerCanvas)
      pointerCanvas->warpPointerToCentre();
    pointerCentred = true;
  } else {
    pointerCentred = false;
  }
}

int ScnNavigHandler::enterLeave(int entered)
{
  if (!canvas || !canvas->getCamera() || !pointerCanvas ||
      (pointerCanvas->getWidth() == 0 && pointerCanvas->getHeight() == 0))
    return 1;
  if (entered) {
    if (mouseLook && pointerCentred)
      pointerCanvas->warpPointerToCentre();
  } else {
    // The pointer may come back anywhere, so the next motion must not be measured from the centre.
    pointerCentred = false;
  }
  return 1;
}

void ScnNavigHandler::attach()
{
  moving = forwardActive = pointerCentred = false;
  if (canvas)
    canvas->showCursor(!mouseLook);
}

void ScnNavigHandler::detach()
{
  if (view) {
    view->removeIdleTask(flightTask, this);
    // A redraw still pending would otherwise run on a handler that may be gone.
    view->removeIdleTask(redrawTask, this);
  }
  // moving has to be cleared along with the task; otherwise startFlight would return early after
  // the next attach and no flight would begin.
  moving = forwardActive = pointerCentred = false;
  if (canvas)
    canvas->showCursor(true);
}

int ScnNavigHandler::drawAfter()
{
  if (!crosshair)
    return 1;
  scnUnitSquareBegin();
  glBegin(GL_LINES);
  // The arms reach 0.015 to each side of the centre (0.5, 0.5), and the box below reaches 0.005.
  glVertex2f(0.485f, 0.5f);
  glVertex2f(0.515f, 0.5f);
  glVertex2f(0.5f, 0.485f);
  glVertex2f(0.5f, 0.515f);
  glEnd();
  glBegin(GL_LINE_LOOP);
  glVertex2f(0.495f, 0.495f);
  glVertex2f(0.505f, 0.495f);
  glVertex2f(0.505f, 0.505f);
  glVertex2f(0.495f, 0.505f);
  glEnd();
  scnUnitSquareEnd();
  return 1;
}
