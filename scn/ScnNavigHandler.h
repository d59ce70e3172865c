// Flies the camera of a canvas through the scene: w, s, a, d, r and f accelerate the eye up to
// a maximum speed, and the flight advances in the view's idle time over the real time elapsed;
// a left drag turns the eye; a right drag rolls about the focal point or, with Control, scales
// about it; F12 switches mouse-look, which steers without a button by keeping the pointer at the
// middle of the canvas. The handler changes only the camera and never consumes an event.
#ifndef SCN_NAVIG_HANDLER_H
#define SCN_NAVIG_HANDLER_H

#include "ScnHandler.h"
#include "ScnUpAxis.h"
#include "ScnVec3.h"
#include "Stopwatch.h"

class ScnCanvas;

class ScnNavigHandler : public ScnHandler {
public:
  // The canvas whose camera flies and whose cursor is hidden in mouse-look; the canvas whose
  // size is read and whose pointer is put at its middle. Speeds are in scene units per second.
  ScnNavigHandler(ScnCanvas* canvas, ScnCanvas* pointerCanvas, float maxSpeed, float acceleration);
  ScnNavigHandler(const ScnNavigHandler&) = delete;
  ScnNavigHandler& operator=(const ScnNavigHandler&) = delete;
  // Leaves the view, with both of its idle tasks.
  ~ScnNavigHandler() override;

  const char* className() const override; // "NavigHandler"
  void attach() override;
  void detach() override;
  int keyboard(int key, int pressed, float x, float y) override;
  int motion(int button, float x, float y) override;
  int enterLeave(int entered) override;
  int drawAfter() override;
  // One flight step over the time elapsed since the previous one.
  virtual void step();

  ScnNavigHandler* setMaxSpeed(float speed);
  ScnNavigHandler* setAcceleration(float acceleration);
  float getMaxSpeed() const;
  float getAcceleration() const;
  void setUpAxis(const ScnVec3& axis);
  void setUpAxis(float x, float y, float z);
  void clearUpAxis();
  void setMouseLook(bool on);
  bool isMouseLook() const;
  bool isMoving() const;
  bool isPointerCentred() const;
  char getAxisLock() const;
  // vx (sideways), vy (vertical), vz (forward is negative), in eye coordinates.
  ScnVec3 getVelocity() const;

  // The idle tasks: the flight (every idle pass while flying) and the coalesced redraw of the
  // motions. Each task's data is the handler.
  static int flightTask(void* handler);
  static int redrawTask(void* handler);

private:
  void startFlight();
  void stopFlight();
  void readKeys();
  void lastPosition(float* x, float* y) const;

  bool noRedraw;
  bool mouseLook;
  bool pointerCentred;
  bool moving;
  bool forwardActive;
  bool springPitch;
  bool crosshair;
  char axisLock;
  float maxSpeed;
  float acceleration;
  double lastTime;
  bool keyForward, keyBackward, keyLeft, keyRight, keyUp, keyDown;
  float velocity[3];
  ScnUpAxis upAxis;
  Stopwatch clock;
  ScnCanvas* pointerCanvas;
  ScnCanvas* canvas;
};

#endif
