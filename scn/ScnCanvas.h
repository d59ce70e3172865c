// The view library's canvas: holds the camera and the event view, redraws the scene through
// the owner's redraw callback between the handlers' drawings, draws both eyes of a stereo pair
// (or a red/cyan anaglyph), keeps the camera's aspect with the window, and hands the handler,
// idle-task and event-callback operations to its view.
#ifndef SCN_CANVAS_H
#define SCN_CANVAS_H

#include "ScnMatrix4.h"
#include "ScnView.h"
#include "ScnViewport.h"

typedef int (*ScnResizeCallback)(int width, int height, void* data);
typedef ScnDrawFunction ScnRedrawCallback;

class ScnCanvas : public ScnViewport {
public:
  ScnCanvas(ScnCamera* camera, ScnView* view);

  // With a camera, gives it the canvas's aspect first (unchanged while the height is 0).
  void setCamera(ScnCamera* camera) override;
  int redraw() override;
  void postRedraw() override;
  void render(ScnDrawFunction draw, void* data) override;

  virtual void setView(ScnView* view);
  virtual ScnView* getView() const;
  virtual bool addHandler(ScnHandler* handler);
  virtual bool removeHandler(ScnHandler* handler);
  virtual DsListNode<ScnHandler*>* getFirstHandler() const;
  virtual void removeAllHandlers();
  virtual bool addIdleTask(ScnIdleCallback callback, void* data, int mode);
  virtual bool removeIdleTask(ScnIdleCallback callback, void* data);
  virtual void setResizeCallback(ScnResizeCallback callback, void* data);
  virtual void setRedrawCallback(ScnRedrawCallback callback, void* data);
  virtual ScnRedrawCallback getRedrawCallback() const;
  virtual void* getRedrawData() const;
  virtual ScnResizeCallback getResizeCallback() const;
  virtual void* getResizeData() const;
  virtual void setKeyboardCallback(ScnKeyboardCallback callback, void* data);
  virtual void setButtonCallback(ScnButtonCallback callback, void* data);
  virtual void setMotionCallback(ScnMotionCallback callback, void* data);
  virtual void setEnterLeaveCallback(ScnEnterLeaveCallback callback, void* data);
  virtual void makeCurrent() = 0;
  virtual int getWidth() = 0;
  virtual int getHeight() = 0;
  virtual bool isStereo() = 0;
  virtual void warpPointerToCentre() = 0;
  virtual void setViewerDistance(float distance);
  virtual float getViewerDistance() const;
  virtual void setScreenSize(float width, float height);
  virtual void setScreenOffset(float x, float y);
  // The screen's rotation: the identity rotated by -angle about the axis.
  virtual void setScreenRotation(float angle, float ax, float ay, float az);
  // The camera follows the physical screen: its field of view from the screen's height and
  // the viewer's distance (times scale), its rotation and shift from the screen's.
  virtual void enableScreenMode(float scale);
  virtual void disableScreenMode();
  // Camera from the screen (in screen mode), then its matrices into OpenGL.
  virtual void updateCamera();

  bool isAnaglyph() const;
  bool isScreenMode() const;

  // The redraw: overlays before, the scene (once per eye), overlays after, swap. Also the idle
  // task of postRedraw, keyed by this function and the canvas.
  static int redrawRoutine(void* canvas);
  // The resize: viewport and camera aspect, then the owner's callback (its result, else 0).
  static int resizeRoutine(ScnCanvas* canvas, int width, int height);

protected:
  void drawEyes(ScnDrawFunction draw, void* data);
  void drawAnaglyph(ScnDrawFunction draw, void* data);

  ScnView* view;
  ScnResizeCallback resizeCallback;
  void* resizeData;
  ScnRedrawCallback redrawCallback;
  void* redrawData;
  bool screenMode;
  float screenScale;
  float viewerDistance;
  float screenWidth, screenHeight;
  float screenOffsetX, screenOffsetY;
  bool anaglyph;
  float scaleRed, biasRed, scaleGreen, biasGreen, scaleBlue, biasBlue;
  ScnMatrix4 screenRotation;
};

#endif
