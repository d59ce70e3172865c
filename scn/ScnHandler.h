// An interaction handler: receives the events of the view it is attached to, newest handler
// first, and may draw before and after the scene. Every event operation answers 0 to consume
// the event (no further handler sees it) and anything else to let it go on.
//
// Positions are normalised: x from 0 at the left pixel column to 1 at the right one, y from 0
// at the bottom row to 1 at the top row.
#ifndef SCN_HANDLER_H
#define SCN_HANDLER_H

class ScnView;

class ScnHandler {
public:
  ScnHandler();
  // A handler still attached leaves its view first, so that no view keeps a deleted handler.
  virtual ~ScnHandler();

  virtual const char* className() const = 0;
  virtual void attach();
  virtual void detach();
  virtual int keyboard(int key, int pressed, float x, float y);
  virtual int button(int button, int pressed, float x, float y);
  virtual int motion(int button, float x, float y);
  virtual int enterLeave(int entered);
  virtual int drawBefore();
  virtual int drawAfter();

  // Sets the enabled flag and calls attach (even when it was already enabled).
  void enable();
  // Clears the enabled flag and calls detach.
  void disable();
  bool isEnabled() const;
  // The view this handler is attached to; null while detached.
  ScnView* getView() const;
  void setView(ScnView* view);

  // What the view knows of the input; false and 0 while detached.
  bool isKeyDown(int key) const;
  bool isShiftDown() const;
  bool isControlDown() const;
  bool getPressPosition(float* x, float* y) const;

protected:
  ScnView* view;
  bool enabled;
};

#endif
