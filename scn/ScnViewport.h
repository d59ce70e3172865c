// A 3D drawing surface seen through a camera (not owned).
#ifndef SCN_VIEWPORT_H
#define SCN_VIEWPORT_H

class ScnCamera;

// A function that draws the scene (or anything else) with OpenGL.
typedef void (*ScnDrawFunction)(void* data);

class ScnViewport {
public:
  explicit ScnViewport(ScnCamera* camera);
  ScnViewport(const ScnViewport&) = delete;
  ScnViewport& operator=(const ScnViewport&) = delete;
  virtual ~ScnViewport();

  virtual ScnCamera* getCamera() const;
  virtual void setCamera(ScnCamera* camera);
  virtual void showCursor(bool show) = 0;
  virtual int swapBuffers() = 0;
  // Draws at once.
  virtual int redraw() = 0;
  // Draws at the next idle pass; requests before it make one drawing.
  virtual void postRedraw() = 0;
  // Draws the function through the camera (both eyes on a stereo surface), without overlays
  // or a swap.
  virtual void render(ScnDrawFunction draw, void* data) = 0;

protected:
  ScnCamera* camera;
};

#endif
