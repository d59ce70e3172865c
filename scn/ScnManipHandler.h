// Examines the scene of a canvas: the left button turns it about the focal point, the middle
// button pans, the right button rolls or, with Control, scales; Control also keeps a turn or a
// pan to one axis. Releasing a button with Shift held leaves the scene spinning: the last step
// is repeated at every idle pass until the next button or key press. Every event goes on to the
// other handlers.
#ifndef SCN_MANIP_HANDLER_H
#define SCN_MANIP_HANDLER_H

#include "ScnHandler.h"
#include "ScnUpAxis.h"
#include "ScnVec3.h"

class ScnCanvas;

class ScnManipHandler : public ScnHandler {
public:
  explicit ScnManipHandler(ScnCanvas* canvas);
  ScnManipHandler(const ScnManipHandler&) = delete;
  ScnManipHandler& operator=(const ScnManipHandler&) = delete;
  // Leaves the view and stops the spin.
  ~ScnManipHandler() override;

  const char* className() const override; // "ManipHandler"
  void detach() override;
  int keyboard(int key, int pressed, float x, float y) override;
  int button(int button, int pressed, float x, float y) override;
  int motion(int button, float x, float y) override;
  int drawAfter() override;

  // 2: a redraw after each step; 1: the outline box, drawn inverted over the picture while a
  // button is held, and a redraw after each step; other values: neither.
  void setFeedback(int mode);
  // Eight corners of three floats (0 to 3 one face in order, 4 to 7 the opposite face in the
  // same order); the caller keeps them alive while feedback 1 is in use.
  void setOutline(const float (*corners)[3]);
  void setUpAxis(const ScnVec3& axis);
  void setUpAxis(float x, float y, float z);
  void clearUpAxis();
  char getAxisLock() const;

  // The spin: the camera repeats its last step. Its data is the handler.
  static int spinTask(void* handler);

private:
  void requestRedraw();
  static void drawOutline(void* handler);

  char axisLock;
  int feedback;
  const float (*outline)[3];
  ScnCanvas* canvas;
  ScnUpAxis upAxis;
  bool noRedraw;
};

#endif
