#include "ScnAABBManipulator.h"

#include "ScnCamera.h"
#include "ScnCanvas.h"
#include "ScnFrustum.h"
#include "ScnManipulatable.h"
#include "ScnView.h"
#include "scngl.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace {

// The unit box's vertices, numbered 1 to 8 (index 0 to 7).
const double kVertices[8][3] = {{0.5, -0.5, -0.5}, {0.5, 0.5, -0.5}, {-0.5, 0.5, -0.5}, {-0.5, -0.5, -0.5},
                                {0.5, -0.5, 0.5},  {0.5, 0.5, 0.5},  {-0.5, 0.5, 0.5},  {-0.5, -0.5, 0.5}};
// Faces 1 to 6 (+x, -x, +y, -y, +z, -z) by vertex number.
const int kFaces[6][4] = {{1, 2, 6, 5}, {4, 3, 7, 8}, {2, 3, 7, 6}, {1, 4, 8, 5}, {5, 6, 7, 8}, {1, 2, 3, 4}};
const int kEdges[12][2] = {{1, 2}, {2, 3}, {3, 4}, {1, 4}, {6, 7}, {7, 8},
                           {5, 8}, {5, 6}, {4, 8}, {1, 5}, {2, 6}, {3, 7}};

// What a drag of a face does: the corner of the box through which the drag plane passes (per
// axis, 0 its minimum, 1 its maximum; only the axis the plane does not span matters), the two
// axes that span the plane, and the axes along which the drag acts.
struct DragEntry {
  int corner[3];
  int span[2];
  bool axes[3];
};

// Modes 0, 2, 3 and 4: along the face's axis, in a plane through the box's lowest z (the z faces:
// its lowest x).
const DragEntry kAlongAxis[6] = {
  {{1, 1, 0}, {0, 1}, {true, false, false}}, {{0, 0, 0}, {0, 1}, {true, false, false}},
  {{0, 0, 0}, {0, 1}, {false, true, false}}, {{0, 0, 0}, {0, 1}, {false, true, false}},
  {{0, 0, 0}, {1, 2}, {false, false, true}}, {{0, 0, 0}, {1, 2}, {false, false, true}},
};
// Mode 1: in the plane of the face itself.
const DragEntry kInPlane[6] = {
  {{1, 1, 1}, {1, 2}, {false, true, true}}, {{0, 0, 0}, {1, 2}, {false, true, true}},
  {{1, 1, 1}, {0, 2}, {true, false, true}}, {{0, 0, 0}, {0, 2}, {true, false, true}},
  {{1, 1, 1}, {0, 1}, {true, true, false}}, {{0, 0, 0}, {0, 1}, {true, true, false}},
};

// The entry of a mode and face; null outside modes 0 to 4 and faces 1 to 6.
const DragEntry* dragEntry(int mode, int face)
{
  if (face < 1 || face > 6 || mode < 0 || mode > 4)
    return nullptr;
  return mode == 1 ? &kInPlane[face - 1] : &kAlongAxis[face - 1];
}

bool onFace(int edge, int face)
{
  if (face < 1 || face > 6)
    return false;
  const int* f = kFaces[face - 1];
  auto has = [f](int v) { return std::find(f, f + 4, v) != f + 4; };
  return has(kEdges[edge][0]) && has(kEdges[edge][1]);
}

void vertex(int number)
{
  glVertex3dv(kVertices[number - 1]);
}

void quadOfFace(int face)
{
  glBegin(GL_QUADS);
  for (int v : kFaces[face - 1])
    vertex(v);
  glEnd();
}

// The object's box, starting from zeros for an object that leaves values unset.
void boxOf(ScnManipulatable* m, double* mn, double* mx)
{
  mn[0] = mn[1] = mn[2] = mx[0] = mx[1] = mx[2] = 0.0;
  m->getBox(&mn[0], &mn[1], &mn[2], &mx[0], &mx[1], &mx[2]);
}

void multiplyTransform(ScnManipulatable* m)
{
  ScnMatrix4 t = ScnMatrix4::identity();
  m->getTransform(&t);
  glMultMatrixf(t.m);
}

} // namespace

ScnAABBManipulator::ScnAABBManipulator(ScnCanvas* c, int size, double w, double h)
  : ScnSelectionHandler(c, size, w, h), mode(0), current(nullptr), dragging(false), firstMotion(true),
    last{0, 0, 0}, anchor{0, 0, 0}, labels{"X", "Y", "Z"}, plane{}, axisEnabled{false, false, false}, snap(false),
    snapStep{1.0, 1.0, 1.0}, face(0), nearest(-1), getter(nullptr), getterData(nullptr),
    transform(ScnMatrix4::identity()), showPlaneGrid(false), redrawOnChangeOnly(false), label(-0.9f, 0.9f, 0.9f)
{
  label.setScreenSpace(false);
}

ScnAABBManipulator::~ScnAABBManipulator()
{
  if (view)
    view->removeHandler(this);
}

const char* ScnAABBManipulator::manipulatorName() const
{
  return "AABBManipulator";
}

void ScnAABBManipulator::setManipulatableGetter(ScnManipulatableGetter g, void* data)
{
  getter = g;
  getterData = data;
}

void ScnAABBManipulator::setMode(int m)
{
  mode = m;
  dragging = false;
  if (canvas)
    canvas->redraw();
}

int ScnAABBManipulator::getMode() const
{
  return mode;
}

void ScnAABBManipulator::setAxisLabel(int axis, const char* text)
{
  if (axis >= 0 && axis <= 2)
    labels[axis] = text ? text : "";
}

const char* ScnAABBManipulator::getAxisLabel(int axis) const
{
  return axis >= 0 && axis <= 2 ? labels[axis].c_str() : nullptr;
}

void ScnAABBManipulator::setSnap(bool on)
{
  snap = on;
}

void ScnAABBManipulator::setSnapStep(double x, double y, double z)
{
  snapStep[0] = std::fabs(x);
  snapStep[1] = std::fabs(y);
  snapStep[2] = std::fabs(z);
}

void ScnAABBManipulator::setLabelColor(float r, float g, float b)
{
  label.setColor(r, g, b);
}

void ScnAABBManipulator::setLabelFont(void* font)
{
  label.setFont(font);
}

void ScnAABBManipulator::drawText(float x, float y, float z, const char* text)
{
  label.setPosition(x, y, z);
  label.drawf("%s", text);
}

ScnManipulatable* ScnAABBManipulator::getCurrent() const
{
  return current;
}

int ScnAABBManipulator::getFace() const
{
  return current ? face : 0;
}

bool ScnAABBManipulator::isDragging() const
{
  return dragging;
}

void ScnAABBManipulator::getAnchor(double* xyz) const
{
  std::copy(anchor, anchor + 3, xyz);
}

int ScnAABBManipulator::processHits(ScnHit* h, int count)
{
  nearest = nearestHit(h, count);
  return count > 0 ? count : 0;
}

int ScnAABBManipulator::faceOfHit() const
{
  // A hit needs the object's id and the face's number to name a face.
  return nearest >= 0 && hits[nearest].getNameCount() >= 2 ? static_cast<int>(hits[nearest].getNames()[1]) : 0;
}

bool ScnAABBManipulator::pickHandle(float x, float y)
{
  if (!pickDraw || !getter)
    return false;
  pickAt(x, y);
  if (nearest < 0 || hits[nearest].getNameCount() < 1)
    return false;
  ScnManipulatable* m = getter(hits[nearest].getNames()[0], getterData);
  beginPick(x, y, pickWidth, pickHeight);
  if (m) {
    double mn[3], mx[3];
    boxOf(m, mn, mx);
    glPushMatrix();
    multiplyTransform(m);
    glTranslated((mn[0] + mx[0]) / 2, (mn[1] + mx[1]) / 2, (mn[2] + mx[2]) / 2);
    glScaled(mx[0] - mn[0], mx[1] - mn[1], mx[2] - mn[2]);
    glPushName(static_cast<unsigned>(m->getId()));
    for (int f = 1; f <= 6; ++f) {
      glPushName(static_cast<unsigned>(f));
      quadOfFace(f);
      glPopName();
    }
    glPopName();
    glPopMatrix();
  }
  endPick();
  const int f = faceOfHit();
  return f >= 1 && f <= 6;
}

void ScnAABBManipulator::setUpDrag(const ScnHit& hit)
{
  face = static_cast<int>(hit.getNames()[1]);
  transform = ScnMatrix4::identity();
  current->getTransform(&transform);
  ScnCamera* camera = canvas ? canvas->getCamera() : nullptr;
  // The frustum in the object's coordinates bounds the drag plane, so that the pointer stays on
  // it wherever it goes in the window.
  double lo[3] = {-1, -1, -1}, hi[3] = {1, 1, 1};
  if (camera) {
    ScnMatrix4 mv = camera->getModelviewMatrix();
    mv.multiply(transform);
    const ScnFrustum frustum(mv, camera->getProjectionMatrix());
    ScnVec3 c[8];
    frustum.corners(c);
    for (int i = 0; i < 8; ++i) {
      const double v[3] = {c[i].x, c[i].y, c[i].z};
      for (int a = 0; a < 3; ++a) {
        lo[a] = i == 0 ? v[a] : std::min(lo[a], v[a]);
        hi[a] = i == 0 ? v[a] : std::max(hi[a], v[a]);
      }
    }
  }
  const DragEntry* e = dragEntry(mode, face);
  if (!e) {
    axisEnabled[0] = axisEnabled[1] = axisEnabled[2] = false;
    return;
  }
  double mn[3], mx[3];
  boxOf(current, mn, mx);
  const int a = e->span[0], b = e->span[1], k = 3 - a - b;
  const double at = e->corner[k] ? mx[k] : mn[k];
  const double corners[4][2] = {{lo[a], lo[b]}, {hi[a], lo[b]}, {hi[a], hi[b]}, {lo[a], hi[b]}};
  for (int i = 0; i < 4; ++i) {
    plane[i][a] = corners[i][0];
    plane[i][b] = corners[i][1];
    plane[i][k] = at;
  }
  std::copy(e->axes, e->axes + 3, axisEnabled);
}

int ScnAABBManipulator::button(int b, int pressed, float x, float y)
{
  if (b == 1 && pressed) {
    ScnManipulatable* m = pickHandle(x, y) && getter ? getter(hits[nearest].getNames()[0], getterData) : nullptr;
    if (m) {
      // The drag starts from the face pressed, in the mode now in force, even when no motion
      // came between a change of mode, or of object, and the press.
      current = m;
      setUpDrag(hits[nearest]);
      dragging = true;
    } else {
      dragging = false;
      if (current && canvas)
        canvas->postRedraw();
      current = nullptr;
    }
  } else if (b == 1) {
    dragging = false;
  }
  firstMotion = true;
  return 1;
}

int ScnAABBManipulator::motion(int, float x, float y)
{
  if (dragging) {
    dragTo(x, y);
    return 1;
  }
  ScnManipulatable* before = current;
  const int faceBefore = face;
  current = nullptr;
  if (pickHandle(x, y)) {
    current = getter(hits[nearest].getNames()[0], getterData);
    if (current)
      setUpDrag(hits[nearest]);
  }
  // The handles are drawn with the redraws: one is needed when what they show changes.
  if ((current != before || (current && face != faceBefore)) && canvas)
    canvas->postRedraw();
  return 1;
}

void ScnAABBManipulator::dragTo(float x, float y)
{
  beginPick(x, y, pickWidth, pickHeight);
  glMultMatrixf(transform.m);
  glPushName(current ? static_cast<unsigned>(current->getId()) : 0u);
  glBegin(GL_QUADS);
  for (const double* v : plane)
    glVertex3dv(v);
  glEnd();
  glPopName();
  endPick();
  if (nearest < 0)
    return;
  // The point under the pointer on the plane, in the object's coordinates.
  double p[3] = {0, 0, 0};
  pushCameraMatrices();
  glMultMatrixf(transform.m);
  const bool ok = unprojectHit(hits[nearest], x, y, p);
  popMatrices();
  if (!ok)
    return;
  if (firstMotion) {
    std::copy(p, p + 3, last);
    std::copy(p, p + 3, anchor);
    firstMotion = false;
    return;
  }
  if (current && current->accepts(mode, axisEnabled[0], axisEnabled[1], axisEnabled[2])) {
    const bool changed = applyStep(last, p);
    if ((changed || !redrawOnChangeOnly) && canvas)
      canvas->postRedraw();
  }
  std::copy(p, p + 3, last);
}

bool ScnAABBManipulator::applyStep(const double* q, const double* p)
{
  double d[3];
  for (int a = 0; a < 3; ++a) {
    if (snap) {
      // At most one step per motion: a long jump is caught up by the motions that follow.
      const double e = p[a] - anchor[a];
      d[a] = e > snapStep[a] / 2 ? snapStep[a] : (e < -snapStep[a] / 2 ? -snapStep[a] : 0.0);
    } else {
      d[a] = p[a] - q[a];
    }
    if (!axisEnabled[a])
      d[a] = 0.0;
    if (snap)
      anchor[a] += d[a];
  }
  if (d[0] == 0.0 && d[1] == 0.0 && d[2] == 0.0)
    return false;
  const DragEntry* e = dragEntry(mode, face);
  if (!e)
    return false;
  if (mode == 0 || mode == 1)
    return current->translate(d[0], d[1], d[2]);
  double mn[3], mx[3];
  boxOf(current, mn, mx);
  if (mode == 2) {
    if (face % 2 == 1)
      return current->setBox(mn[0], mn[1], mn[2], mx[0] + d[0], mx[1] + d[1], mx[2] + d[2]);
    return current->setBox(mn[0] + d[0], mn[1] + d[1], mn[2] + d[2], mx[0], mx[1], mx[2]);
  }
  const int axis = e->axes[0] ? 0 : (e->axes[1] ? 1 : 2);
  const double size = mx[axis] - mn[axis];
  // A flat box has no size to scale from.
  if (size == 0.0)
    return false;
  const double s = (size + 2 * d[axis]) / size;
  if (mode == 3) {
    double f[3] = {1.0, 1.0, 1.0};
    f[axis] = s;
    return current->scale(f[0], f[1], f[2]);
  }
  return current->scale(s, s, s);
}

void ScnAABBManipulator::drawArrows(const double* mn, const double* mx, bool accepted)
{
  const DragEntry* e = dragEntry(mode, face);
  if (!e || !accepted)
    return;
  const int axis = (face - 1) / 2;
  const double side = face % 2 == 1 ? 0.5 : -0.5;
  double at[3];
  for (int a = 0; a < 3; ++a)
    at[a] = (mn[a] + mx[a]) / 2 + (a == axis ? 1.3 * (mx[a] - mn[a]) * side : 0.0);
  glPushMatrix();
  glTranslated(at[0], at[1], at[2]);
  glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
  glColor3f(0.0f, 1.0f, 1.0f);
  // The arrows keep a length on screen: 500 pixels measured at the near plane.
  GLdouble mv[16], pr[16];
  GLint vp[4];
  scnCurrentMatrices(mv, pr, vp);
  double o[3] = {0, 0, 0}, f[3] = {0, 0, 0};
  gluUnProject(0, 0, 0, mv, pr, vp, &o[0], &o[1], &o[2]);
  gluUnProject(500, 0, 0, mv, pr, vp, &f[0], &f[1], &f[2]);
  const double L = std::sqrt((f[0] - o[0]) * (f[0] - o[0]) + (f[1] - o[1]) * (f[1] - o[1]) +
                             (f[2] - o[2]) * (f[2] - o[2]));
  // Along the negative axis for a negative face, except when dragging in the face's plane.
  const double sign = mode != 1 && face % 2 == 0 ? -1.0 : 1.0;
  for (int a = 0; a < 3; ++a) {
    if (!e->axes[a])
      continue;
    double tip[3] = {0, 0, 0};
    tip[a] = sign * L / 2;
    glBegin(GL_LINES);
    glVertex3d(0, 0, 0);
    glVertex3dv(tip);
    glEnd();
    double where[3] = {0, 0, 0};
    where[a] = sign * 2 * L / 3;
    drawText(static_cast<float>(where[0]), static_cast<float>(where[1]), static_cast<float>(where[2]),
             labels[a].c_str());
  }
  glPopAttrib();
  glPopMatrix();
}

void ScnAABBManipulator::drawHandles()
{
  double mn[3], mx[3];
  boxOf(current, mn, mx);
  glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT);
  glDepthMask(GL_FALSE);
  glEnable(GL_COLOR_LOGIC_OP);
  glLogicOp(GL_XOR);
  glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT);
  glDisable(GL_LIGHTING);
  glColor3f(1.0f, 1.0f, 1.0f);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  multiplyTransform(current);
  glPushMatrix();
  glTranslated((mn[0] + mx[0]) / 2, (mn[1] + mx[1]) / 2, (mn[2] + mx[2]) / 2);
  glScaled(1.3 * (mx[0] - mn[0]), 1.3 * (mx[1] - mn[1]), 1.3 * (mx[2] - mn[2]));
  const bool accepted = current->accepts(mode, axisEnabled[0], axisEnabled[1], axisEnabled[2]);
  const int shown = accepted ? face : 0;
  glBegin(GL_LINES);
  for (int e = 0; e < 12; ++e) {
    if (onFace(e, shown))
      continue;
    vertex(kEdges[e][0]);
    vertex(kEdges[e][1]);
  }
  glEnd();
  if (shown >= 1 && shown <= 6) {
    glDisable(GL_BLEND);
    glColor3f(1.0f, 1.0f, 1.0f);
    quadOfFace(shown);
  }
  glPopMatrix();
  drawArrows(mn, mx, accepted);
  glPopMatrix();
  glPopAttrib();
  glPopAttrib();
}

void ScnAABBManipulator::drawPlaneGrid() const
{
  glPushMatrix();
  glMultMatrixf(transform.m);
  glBegin(GL_POINTS);
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) {
      const double u = i / 10.0, v = j / 10.0;
      double p[3];
      for (int a = 0; a < 3; ++a)
        p[a] = plane[0][a] + u * (plane[1][a] - plane[0][a]) + v * (plane[3][a] - plane[0][a]);
      glVertex3dv(p);
    }
  glEnd();
  glPopMatrix();
}

int ScnAABBManipulator::drawAfter()
{
  if (current)
    drawHandles();
  if (showPlaneGrid)
    drawPlaneGrid();
  return 1;
}

void ScnAABBManipulator::attach()
{
  current = nullptr;
  dragging = false;
  firstMotion = true;
  if (!redrawOnChangeOnly && canvas)
    canvas->postRedraw();
}

void ScnAABBManipulator::detach()
{
  attach();
}
