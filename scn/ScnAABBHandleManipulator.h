// Reshapes and moves an axis-aligned box by handles on its faces. A first press picks an object;
// its box is then drawn with its edges and, on every face, eight small squares: the corners and
// the edge midpoints (the face's centre is reached by pressing the face itself). Dragging a
// square moves the box limits it stands for; dragging a face translates the box. The pointer is
// followed on a drag plane through the grabbed point.
//
// Handle mode 0: every handle drags in the plane of its face. Handle mode 1: corner handles drag
// in the face's plane, edge handles move the face itself out or in, and the face's centre moves
// the box in the face's plane, or across it while Ctrl was held at the press.
//
// The selected object is known by its id and found again through the getter at every use, so an
// object removed meanwhile simply ends the selection.
#ifndef SCN_AABB_HANDLE_MANIPULATOR_H
#define SCN_AABB_HANDLE_MANIPULATOR_H

#include "ScnObjectHandler.h"
#include "ScnSelectionHandler.h"

class ScnManipulatable;

class ScnAABBHandleManipulator : public ScnSelectionHandler {
public:
  // States: nothing selected, an object selected with its handles shown, a handle dragged.
  enum { NADA = 0, SELECIONADO = 1, ARRASTANDO = 2 };

  ScnAABBHandleManipulator(ScnCanvas* canvas, int bufferSize, double pickWidth, double pickHeight);
  ~ScnAABBHandleManipulator() override;

  void attach() override;
  void detach() override;
  int button(int button, int pressed, float x, float y) override;
  int motion(int button, float x, float y) override;
  int drawAfter() override;
  int processHits(ScnHit* hits, int count) override;
  virtual const char* manipulatorName() const; // "AABBHandleManipulator"

  void setHandleMode(int mode);
  int getHandleMode() const;
  void setManipulatableGetter(ScnManipulatableGetter getter, void* data);
  void setCorContorno(double r, double g, double b);
  void setCorManipulador(double r, double g, double b);
  void setCorSelecao(double r, double g, double b);
  // Stored only: drags are not clamped.
  void setLimites(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax);
  // "hits:" and each hit record on the standard output.
  void imprimeHits(ScnHit* hits, int count);

  int getState() const;
  // The selected object as the getter knows it now; null when none.
  ScnManipulatable* getSelected();
  // The face (1 to 6: +x, -x, +y, -y, +z, -z; 0 none) and handle (0 to 8; 4 the face) dragged.
  int getSelectedFace() const;
  int getSelectedHandle() const;
  // The drag plane a x + b y + c z + d = 0.
  void getDragPlane(double* plane) const;

  // The box limits (xmin, ymin, zmin, xmax, ymax, zmax as bits 0 to 5) that a handle of a face
  // moves in a handle mode, with or without Ctrl; 0 for a face or handle out of range.
  static int limitsMoved(int mode, bool ctrl, int face, int handle);

private:
  void setState(int s);
  void pickHandle();
  void selectObject(ScnHit* hits, int count);
  void selectHandle(ScnHit* hits, int count);
  // The point of the window position on the drag plane, in scene coordinates.
  bool pointOnPlane(float x, float y, double* p);
  void grab(const double* p);
  void resize(const double* p);
  void translateTo(const double* p);
  // The viewing direction in scene coordinates.
  void viewDirection(double* dir) const;
  void postRedraw();
  // The square of a handle in the unit cube, with the normal when one is given.
  void drawSquare(int face, int handle, const double* normal) const;

  int state;
  int selectedId;
  ScnManipulatableGetter getter;
  void* getterData;
  double outline[3];
  double handleColor[3];
  double highlight[3];
  double limites[6];
  double grabBox[6];
  double grabSize[3];
  double plane[4];
  double epsilon;
  // The corners of each handle's square in the unit cube: face, handle, axis, corner.
  double squares[6][9][3][4];
  bool faceVisible[6];
  int chosenHit;
  int selFace;
  int selHandle;
  bool grabFirstMotion;
  double press[2];
  double offsets[6];
  double factors[6];
  int handleMode;
  bool ctrlAtPress;
};

#endif
