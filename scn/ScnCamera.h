// The view library's camera: turns a scene box, a viewing direction and the accumulated
// navigation into the OpenGL projection and model-view, for one view or either eye of a stereo
// pair. It fits itself to the box (autofit), keeps a stack of eye-space transforms that the
// handlers multiply into, a history of zoom windows, the stereo separation and image shift, and
// a text form of itself (the table "scn.Camera").
#ifndef SCN_CAMERA_H
#define SCN_CAMERA_H

#include "DsArray.h"
#include "ScnMatrix4.h"
#include "ScnVec3.h"

#include <cstdio>

class ScnWriter;

// Answers 0 to refuse a change of the view transform.
typedef int (*ScnCameraValidator)(void* data);

class ScnCamera {
public:
  ScnCamera();
  virtual const char* className() const; // "Camera"
  virtual ~ScnCamera();
  // The view transform of the current eye: eye offset, rotation, stack top, then the look-at.
  virtual ScnMatrix4 getModelviewMatrix();

  // Inputs of the projection: each change makes the derived values stale.
  void setOrtho(bool ortho);
  void setAngle(float angle);
  void setAspect(float aspect);
  void setNearFar(float znear, float zfar);
  void setShift(float x, float y);
  void setUp(float x, float y, float z);
  void setPosition(float x, float y, float z);
  void setTarget(float x, float y, float z);
  // Switching it off keeps the fitted near and far.
  void setAutofit(bool autofit);
  // Ignored when all three are 0; stored normalised.
  void setDop(float x, float y, float z);
  // Ignored when 0 or unchanged.
  void setFitFactor(float f);
  void setParallax(float pmin, float pmax);
  void setZps(float zps);
  void setSeparationLimit(bool on);
  void setFrustum(float left, float bottom, float znear, float right, float top, float zfar);

  void setWidthDistance(float width, float distance);
  void setHeadlight(int light);
  void setCurrentEye(int eye);
  void setRotation(const ScnMatrix4& rotation);
  void setRotation(float angle, float ax, float ay, float az);
  void setValidator(ScnCameraValidator validator, void* data);

  bool isOrtho() const;
  bool isAutofit() const;
  bool isUpdated() const;
  bool isBoxSet() const;
  int getCurrentEye() const;
  int getHeadlight() const;
  float getAngle() const;
  float getAspect() const;
  float getNear() const;
  float getFar() const;
  float getFitFactor() const;
  float getFocalDistance() const;
  float getZeroParallaxDistance() const;
  float getSeparation() const; // tc
  float getImageShift() const; // hit
  ScnVec3 getPosition() const;
  ScnVec3 getTarget() const;
  ScnVec3 getUp() const;
  ScnVec3 getDop() const;
  void getShift(float* x, float* y) const;
  void getParallax(float* pmin, float* pmax) const;
  float getZps() const;
  void getBox(float* xmin, float* xmax, float* ymin, float* ymax, float* zmin, float* zmax) const;
  const ScnVec3* getBoxCorners() const; // eight corners
  ScnVec3 getBoxCentre() const;
  // Recomputed first when stale.
  void getFrustum(float* left, float* bottom, float* znear, float* right, float* top, float* zfar);
  const ScnMatrix4& getMatrix() const; // the top of the stack
  const ScnMatrix4& getRotation() const;
  int getStackDepth() const;
  int getZoomIndex() const;
  int getZoomCount() const;
  ScnVec3 getZoom(int i) const; // {scale, centre x, centre y}

  // Unchanged when a box is set and all six values are the same.
  void setBox(float xmin, float xmax, float ymin, float ymax, float zmin, float zmax);

  ScnMatrix4 getProjectionMatrix();
  // Loads the projection and the model-view into OpenGL (with the headlight when set).
  void apply();

  // The stack of view transforms.
  void multiply(const ScnMatrix4& m);
  void pushMatrix();
  // The first matrix is never removed.
  void popMatrix();
  void resetMatrix();
  void undo();
  void repeatLast();
  void reset();

  // Navigation.
  void translate(float x, float y, float z);
  void translateWorld(float x, float y, float z);
  void rotate(float angle, const ScnVec3& axis);
  void rotateAboutFocus(float angle, const ScnVec3& axis);
  void scaleAboutFocus(float sx, float sy, float sz);
  void pan(float fx, float fy, float fz);
  void panView(float fx, float fy);
  void zoomView(float factor);

  // Zoom windows: x, y the window point (0 to 1) to centre on.
  void pushZoom(float scale, float x, float y);
  bool zoomBack();
  bool zoomForward();

  void centre();
  void fit();
  void viewSize(float* width, float* height, float* depth);

  // The text form.
  int save(ScnWriter& writer);
  bool saveToStream(FILE* stream);
  bool saveToFile(const char* path);
  // Changes the camera only when the whole table reads.
  bool load(FILE* stream);
  bool loadFile(const char* path);
  // Reads past one camera table.
  static bool skip(FILE* stream);

protected:
  void computeFrustum();
  void computeStereo();
  float separationLimit(float s, float a, float b) const;
  ScnMatrix4& top();

  bool updated;
  bool ortho;
  bool autofit;
  bool boxSet;
  bool limitSeparation;
  int currentEye;
  int headlight;
  float angle;
  float aspect;
  float znear, zfar;
  float fitFactor;
  float shiftX, shiftY;
  float focalDistance;
  float pmin, pmax;
  float width, distance;
  float zps;
  float zeroParallax;
  float tc;
  float hit;
  ScnVec3 pos, target, up;
  ScnVec3 dop;
  ScnVec3 boxCentre;
  ScnVec3 corners[8];
  DsArray<ScnMatrix4> stack;
  ScnMatrix4 previous;
  ScnMatrix4 lastDelta;
  ScnMatrix4 rotation;
  float frustum[6]; // left, bottom, near, right, top, far
  float offsetX, offsetY;
  ScnCameraValidator validator;
  void* validatorData;
  int zoomIndex;
  DsArray<ScnVec3> zooms;
};

#endif
