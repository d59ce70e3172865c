// A handler that picks with the OpenGL selection buffer: the pick-draw callback draws the
// scene with selection names, and each pick fills the hit records from the buffer and hands
// them to processHits. Every pick restores both matrices and the render mode before it returns.
#ifndef SCN_SELECTION_HANDLER_H
#define SCN_SELECTION_HANDLER_H

#include "ScnHandler.h"
#include "ScnHit.h"
#include "ScnVec3.h"

class ScnCanvas;

typedef void (*ScnPickDrawCallback)(void* data);

class ScnSelectionHandler : public ScnHandler {
public:
  // A selection buffer and as many hit records of bufferSize entries; picks look at a region
  // of pickWidth x pickHeight pixels. The canvas gives the camera (it may be null).
  ScnSelectionHandler(ScnCanvas* canvas, int bufferSize, double pickWidth, double pickHeight);
  ScnSelectionHandler(const ScnSelectionHandler&) = delete;
  ScnSelectionHandler& operator=(const ScnSelectionHandler&) = delete;
  ~ScnSelectionHandler() override;

  const char* className() const override; // "SelectionHandler"
  // The hits of a pick; count is negative when the buffer overflowed.
  virtual int processHits(ScnHit* hits, int count) = 0;
  // Everything within the box of half width, half height and depth along the ray.
  virtual int pickRay(const ScnVec3& origin, const ScnVec3& direction, float halfWidth, float halfHeight,
                      float depth);
  // What is drawn around the window point (0 to 1 on each axis, y up).
  virtual void pickAt(float x, float y);
  // Everything inside the camera's view volume.
  virtual int pickAll();

  void setPickDrawCallback(ScnPickDrawCallback callback, void* data);
  ScnCanvas* getCanvas() const;
  ScnHit* getHits() const;

  // Picking building blocks for derived handlers.
  void beginPick(float x, float y, double width, double height);
  int endPick();
  // The object-space point of the window point at the hit's nearest depth.
  bool unprojectHit(const ScnHit& hit, float x, float y, double* point) const;
  // The object-space point of a window point (0 to 1) at a depth; false when OpenGL cannot
  // invert the matrices.
  bool unproject(float x, float y, double depth, double* point) const;
  // Window coordinates of a point with the current matrices.
  bool project(double x, double y, double z, double* window) const;
  // Saves both matrices and loads the camera's (left as they were without a camera), for
  // unprojecting in scene coordinates; popMatrices gives the saved ones back.
  void pushCameraMatrices();
  void popMatrices();

protected:
  // Index of the nearest hit (the first of the smallest zmin), -1 when there is none.
  static int nearestHit(const ScnHit* hits, int count);
  // Leaves selection mode and fills the hits; the result of processHits.
  int processBuffer();
  void enterSelection();

  double pickWidth, pickHeight;
  ScnPickDrawCallback pickDraw;
  void* pickDrawData;
  int bufferSize;
  unsigned* buffer;
  ScnHit* hits;
  ScnCanvas* canvas;
};

#endif
