// Moves, resizes or scales a scene object by the faces of its axis-aligned bounding box. When
// the pointer passes over an object the view can pick, the face of its box under the pointer
// becomes current and the box, enlarged by 1.3, is drawn over the picture in exclusive-or with
// that face filled and arrows, labelled with the axis names, along the directions in which the
// face can be dragged. A left drag projects the pointer onto an invisible rectangle through the
// box (the drag plane), and each change of the projected point, optionally snapped to fixed
// steps, reaches the object as a translation, a new box or a scale.
//
// Modes: 0 translate along the face's axis; 1 translate in the plane of the face; 2 move the
// face; 3 scale along the face's axis; 4 scale uniformly.
#ifndef SCN_AABB_MANIPULATOR_H
#define SCN_AABB_MANIPULATOR_H

#include "ScnLabel.h"
#include "ScnMatrix4.h"
#include "ScnObjectHandler.h"
#include "ScnSelectionHandler.h"

#include <string>

class ScnManipulatable;

class ScnAABBManipulator : public ScnSelectionHandler {
public:
  // The pick-draw callback (setPickDrawCallback) must draw every pickable object with its
  // manipulatable id as the first selection name, and the getter resolves those ids.
  ScnAABBManipulator(ScnCanvas* canvas, int bufferSize, double pickWidth, double pickHeight);
  ~ScnAABBManipulator() override;

  void attach() override;
  void detach() override;
  int button(int button, int pressed, float x, float y) override;
  int motion(int button, float x, float y) override;
  int drawAfter() override;
  // Keeps the nearest hit (the first of the smallest minimum depth).
  int processHits(ScnHit* hits, int count) override;
  virtual const char* manipulatorName() const; // "AABBManipulator"

  void setManipulatableGetter(ScnManipulatableGetter getter, void* data);
  // Stores the mode, ends any drag and redraws at once.
  void setMode(int mode);
  int getMode() const;
  // Axis 0, 1 or 2; other numbers are ignored.
  void setAxisLabel(int axis, const char* text);
  const char* getAxisLabel(int axis) const;
  void setSnap(bool on);
  // Absolute values are kept.
  void setSnapStep(double x, double y, double z);
  void setLabelColor(float r, float g, float b);
  // A GLUT bitmap font handle.
  void setLabelFont(void* font);
  void drawText(float x, float y, float z, const char* text);

  ScnManipulatable* getCurrent() const;
  // The hovered face, 1 to 6 (+x, -x, +y, -y, +z, -z); 0 for none.
  int getFace() const;
  bool isDragging() const;
  // The snapped drag position, in the object's coordinates.
  void getAnchor(double* xyz) const;

private:
  // Picks the scene, then the faces of the nearest object's box; true when a face was hit (the
  // nearest hit then names the object and the face).
  bool pickHandle(float x, float y);
  // The face's drag plane and axes, from the face hit.
  void setUpDrag(const ScnHit& hit);
  void dragTo(float x, float y);
  // One drag step from q to p; true when the object changed.
  bool applyStep(const double* q, const double* p);
  void drawHandles();
  void drawArrows(const double* mn, const double* mx, bool accepted);
  void drawPlaneGrid() const;
  int faceOfHit() const;

  int mode;
  ScnManipulatable* current;
  bool dragging;
  bool firstMotion;
  double last[3];
  double anchor[3];
  std::string labels[3];
  double plane[4][3];
  bool axisEnabled[3];
  bool snap;
  double snapStep[3];
  int face;
  int nearest;
  ScnManipulatableGetter getter;
  void* getterData;
  ScnMatrix4 transform;
  bool showPlaneGrid;
  bool redrawOnChangeOnly;
  ScnLabel label;
};

#endif
