/*
 * Lets the user select a box-shaped object in an OpenGL view and move or resize it by dragging its
 * faces and the small squares drawn on them. With nothing selected, a press of button 1 picks an
 * object; a later press picks a handle or face of it, fixes a plane through the grabbed point and
 * starts a drag. Motions then intersect the pointer's ray with that plane and turn the point into
 * new limits or a translation, until the release returns to the selected state. The state decides
 * how hits and motions are read. The box read at the grab stays the reference for the whole drag,
 * while the object is looked up again by its id through the getter, which must be set before a
 * press can select.
 */
#include "ScnAABBHandleManipulator.h"

#include "ScnCamera.h"
#include "ScnCanvas.h"
#include "ScnManipulatable.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Box limits as bits, in the order of setBox.
enum { XN = 1, YN = 2, ZN = 4, XX = 8, YX = 16, ZX = 32 };

// Handle mode 0: the limits each handle of each face moves (handle 3i + j, i along the face's
// first in-plane axis, j along its second).
const int kTabelaA[6][9] = {
  {YN | ZN, YN, YN | ZX, ZN, YN | ZN | YX | ZX, ZX, ZN | YX, YX, YX | ZX},
  {YN | ZN, ZN, ZN | YX, YN, YN | ZN | YX | ZX, YX, YN | ZX, ZX, YX | ZX},
  {XN | ZN, ZN, ZN | XX, XN, XN | ZN | XX | ZX, XX, XN | ZX, ZX, XX | ZX},
  {XN | ZN, XN, XN | ZX, ZN, XN | ZN | XX | ZX, ZX, ZN | XX, XX, XX | ZX},
  {XN | YN, XN, XN | YX, YN, XN | YN | XX | YX, YX, YN | XX, XX, XX | YX},
  {XN | YN, YN, YN | XX, XN, XN | YN | XX | YX, XX, XN | YX, YX, XX | YX},
};
// Handle mode 1 with Ctrl: the edge handles move the face itself, the centre moves across it.
const int kTabelaB[6][9] = {
  {YN | ZN, XX, YN | ZX, XX, XN | XX, XX, ZN | YX, XX, YX | ZX},
  {YN | ZN, XN, ZN | YX, XN, XN | XX, XN, YN | ZX, XN, YX | ZX},
  {XN | ZN, YX, ZN | XX, YX, YN | YX, YX, XN | ZX, YX, XX | ZX},
  {XN | ZN, YN, XN | ZX, YN, YN | YX, YN, ZN | XX, YN, XX | ZX},
  {XN | YN, ZX, XN | YX, ZX, ZN | ZX, ZX, YN | XX, ZX, XX | YX},
  {XN | YN, ZN, YN | XX, ZN, ZN | ZX, ZN, XN | YX, ZN, XX | YX},
};

// The unit cube's corners 1 to 8, its faces by corner and its edges.
const double kCantos[8][3] = {{0.5, -0.5, -0.5}, {0.5, 0.5, -0.5}, {-0.5, 0.5, -0.5}, {-0.5, -0.5, -0.5},
                              {0.5, -0.5, 0.5},  {0.5, 0.5, 0.5},  {-0.5, 0.5, 0.5},  {-0.5, -0.5, 0.5}};
// Faces run +x, -x, +y, -y, +z, -z, and the per-face tables, normal and the GL names all rely on
// that order. Corner numbers start at 1, so users subtract 1.
const int kFacesHandle[6][4] = {{1, 2, 6, 5}, {4, 3, 7, 8}, {2, 3, 7, 6}, {1, 4, 8, 5}, {5, 6, 7, 8}, {1, 2, 3, 4}};
const int kArestas[12][2] = {{1, 2}, {2, 3}, {3, 4}, {1, 4}, {6, 7}, {7, 8},
                             {5, 8}, {5, 6}, {4, 8}, {1, 5}, {2, 6}, {3, 7}};
// Per face: the axis across it, its side, and the axes of u and v on it.
const int kEixo[6] = {0, 0, 1, 1, 2, 2};
const double kLado[6] = {0.5, -0.5, 0.5, -0.5, 0.5, -0.5};
// The u axis crossed with the v axis gives the outward direction on every face, for example y
// cross z = +x on face 1 and z cross y = -x on face 2. The squares are therefore wound
// counterclockwise seen from outside, which the back-face culling in drawAfter depends on.
const int kU[6] = {1, 2, 2, 0, 0, 1};
const int kV[6] = {2, 1, 0, 2, 1, 0};
const double kMeioLado = 0.08;

// Takes faces 1 to 6; odd numbers are the positive sides, so face 4 gives (0, -1, 0).
void normal(int face, double* n)
{
  n[0] = n[1] = n[2] = 0.0;
  n[kEixo[face - 1]] = face % 2 == 1 ? 1.0 : -1.0;
}

double dot(const double* a, const double* b)
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

bool finite3(const double* v)
{
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

void readBox(ScnManipulatable* m, double* b)
{
  // Zeros first, so that a value getBox leaves unwritten is still defined.
  std::fill(b, b + 6, 0.0);
  m->getBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
}

} // namespace

ScnAABBHandleManipulator::ScnAABBHandleManipulator(ScnCanvas* c, int size, double w, double h)
  : ScnSelectionHandler(c, size, w, h), state(NADA), selectedId(-1), getter(nullptr), getterData(nullptr),
    outline{1, 1, 1}, handleColor{0, 1, 0}, highlight{1, 1, 0}, limites{0, 0, 0, 0, 0, 0}, grabBox{0, 0, 0, 0, 0, 0},
    grabSize{0, 0, 0}, plane{0, 0, 0, 0}, epsilon(1e-5), squares{}, faceVisible{}, chosenHit(-1), selFace(0),
    selHandle(4), grabFirstMotion(false), press{0, 0}, offsets{}, factors{}, handleMode(0), ctrlAtPress(false)
{
  // Each handle's square: half-size 0.08 around its centre, cut to the face.
  for (int f = 0; f < 6; ++f)
    for (int h = 0; h < 9; ++h) {
      // Handle 3i + j is centred at -0.5, 0 or 0.5 on u by i and on v by j. Handle 1 has i = 0 and
      // j = 1: u is cut to -0.5..-0.42 and v runs -0.08..0.08, so edge handles are half squares
      // and corner handles quarter squares.
      const double cu = (h / 3 - 1) / 2.0, cv = (h % 3 - 1) / 2.0;
      const double u0 = std::max(-0.5, cu - kMeioLado), u1 = std::min(0.5, cu + kMeioLado);
      const double v0 = std::max(-0.5, cv - kMeioLado), v1 = std::min(0.5, cv + kMeioLado);
      const double us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
      for (int k = 0; k < 4; ++k) {
        squares[f][h][kEixo[f]][k] = kLado[f];
        squares[f][h][kU[f]][k] = us[k];
        squares[f][h][kV[f]][k] = vs[k];
      }
    }
}

ScnAABBHandleManipulator::~ScnAABBHandleManipulator() = default;

const char* ScnAABBHandleManipulator::manipulatorName() const
{
  return "AABBHandleManipulator";
}

// Returns the limit bits a drag moves, 0 for a face or handle out of range. In mode 1 Ctrl matters
// only for the centre: on face 1 it moves both y and both z limits without Ctrl, and both x limits
// with it. Edge handle 1 of that face moves the upper x limit in mode 1, but the lower y limit in
// mode 0.
int ScnAABBHandleManipulator::limitsMoved(int mode, bool ctrl, int face, int handle)
{
  if (face < 1 || face > 6 || handle < 0 || handle > 8)
    return 0;
  if (mode == 0 || (handle == 4 && !ctrl))
    return kTabelaA[face - 1][handle];
  return kTabelaB[face - 1][handle];
}

void ScnAABBHandleManipulator::setHandleMode(int mode)
{
  handleMode = mode == 1 ? 1 : 0;
}

int ScnAABBHandleManipulator::getHandleMode() const
{
  return handleMode;
}

void ScnAABBHandleManipulator::setManipulatableGetter(ScnManipulatableGetter g, void* data)
{
  getter = g;
  getterData = data;
}

void ScnAABBHandleManipulator::setCorContorno(double r, double g, double b)
{
  outline[0] = r;
  outline[1] = g;
  outline[2] = b;
}

void ScnAABBHandleManipulator::setCorManipulador(double r, double g, double b)
{
  handleColor[0] = r;
  handleColor[1] = g;
  handleColor[2] = b;
}

void ScnAABBHandleManipulator::setCorSelecao(double r, double g, double b)
{
  highlight[0] = r;
  highlight[1] = g;
  highlight[2] = b;
}

void ScnAABBHandleManipulator::setLimites(double x0, double y0, double z0, double x1, double y1, double z1)
{
  const double l[6] = {x0, y0, z0, x1, y1, z1};
  std::copy(l, l + 6, limites);
}

void ScnAABBHandleManipulator::imprimeHits(ScnHit* h, int count)
{
  std::printf("hits:\n");
  for (int i = 0; i < count; ++i)
    h[i].print();
}

int ScnAABBHandleManipulator::getState() const
{
  return state;
}

int ScnAABBHandleManipulator::getSelectedFace() const
{
  return selFace;
}

int ScnAABBHandleManipulator::getSelectedHandle() const
{
  return selHandle;
}

// Copies four values a, b, c, d with ax + by + cz + d = 0 on the plane; p needs room for all four.
void ScnAABBHandleManipulator::getDragPlane(double* p) const
{
  std::copy(plane, plane + 4, p);
}

void ScnAABBHandleManipulator::postRedraw()
{
  if (canvas)
    canvas->postRedraw();
}

void ScnAABBHandleManipulator::setState(int s)
{
  state = s;
  if (s == NADA) {
    selectedId = -1;
    chosenHit = -1;
  } else if (s == SELECIONADO) {
    // Face 0 means none and handle 4 is the centre, so a finished drag leaves no face selected.
    // Selecting keeps selectedId and chosenHit, which selectObject sets just before.
    selFace = 0;
    selHandle = 4;
  }
}

// Can change the state: when the getter no longer finds the id the selection is dropped, so
// callers must test for null even if they have just checked the state.
ScnManipulatable* ScnAABBHandleManipulator::getSelected()
{
  if (state == NADA || selectedId < 0)
    return nullptr;
  ScnManipulatable* m = getter ? getter(static_cast<unsigned>(selectedId), getterData) : nullptr;
  // The object was removed while it was selected: nothing is selected any more.
  if (!m)
    setState(NADA);
  return m;
}

void ScnAABBHandleManipulator::attach()
{
  setState(NADA);
  postRedraw();
}

void ScnAABBHandleManipulator::detach()
{
  setState(NADA);
  postRedraw();
}

int ScnAABBHandleManipulator::button(int b, int pressed, float x, float y)
{
  if (b != 1)
    return 1;
  if (!pressed) {
    if (state == ARRASTANDO) {
      setState(SELECIONADO);
      postRedraw();
    }
    return 1;
  }
  press[0] = x;
  press[1] = y;
  // Ctrl is sampled once here and kept for the drag, so pressing or releasing it midway does not
  // switch the limits being moved.
  ctrlAtPress = isControlDown();
  // The release of the last drag never came (it happened outside the canvas): that drag ends
  // here, and the press counts as one on the selected box.
  if (state == ARRASTANDO) {
    setState(SELECIONADO);
    postRedraw();
  }
  if (state == NADA) {
    if (pickDraw && getter)
      pickAt(x, y);
  } else {
    pickHandle();
  }
  return 1;
}

int ScnAABBHandleManipulator::processHits(ScnHit* h, int count)
{
  // The else matters: selectObject may move the state to SELECIONADO, and the same hits, which
  // name objects, must not then be read as faces and handles.
  if (state == NADA)
    selectObject(h, count);
  else if (state == SELECIONADO)
    selectHandle(h, count);
  return count > 0 ? count : 0;
}

void ScnAABBHandleManipulator::selectObject(ScnHit* h, int count)
{
  const int n = nearestHit(h, count);
  if (n < 0 || h[n].getNameCount() < 1 || !getter)
    return;
  ScnManipulatable* m = getter(h[n].getNames()[0], getterData);
  if (!m)
    return;
  selectedId = m->getId();
  chosenHit = n;
  setState(SELECIONADO);
  postRedraw();
}

void ScnAABBHandleManipulator::viewDirection(double* dir) const
{
  dir[0] = dir[1] = 0.0;
  dir[2] = -1.0;
  ScnCamera* cam = canvas ? canvas->getCamera() : nullptr;
  if (!cam)
    return;
  // The inverse of the modelview's rotation (its transpose) applied to (0, 0, -1).
  const ScnMatrix4 mv = cam->getModelviewMatrix();
  // These are the elements of the matrix's third row in column-major order. With an identity
  // modelview the result is (0, 0, -1).
  dir[0] = -mv.m[2];
  dir[1] = -mv.m[6];
  dir[2] = -mv.m[10];
  const double len = std::sqrt(dot(dir, dir));
  if (len > 1e-7)
    for (int a = 0; a < 3; ++a)
      dir[a] /= len;
}

// Draws the selected box's faces and handles in pick mode with the names object id, face and, for
// a handle, handle number. selectHandle reads the names by these positions, so both must change
// together.
void ScnAABBHandleManipulator::pickHandle()
{
  ScnManipulatable* m = getSelected();
  if (!m)
    return;
  double box[6];
  readBox(m, box);
  double dir[3];
  viewDirection(dir);
  for (int f = 1; f <= 6; ++f) {
    double n[3];
    normal(f, n);
    // A face seen edge-on gives 0 and counts as hidden. Looking straight down -z, only face 5
    // passes, with a dot product of -1.
    faceVisible[f - 1] = dot(dir, n) < 0.0;
  }
  beginPick(static_cast<float>(press[0]), static_cast<float>(press[1]), pickWidth, pickHeight);
  glPushAttrib(GL_ENABLE_BIT | GL_TRANSFORM_BIT);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glTranslated((box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2);
  const double size[3] = {box[3] - box[0], box[4] - box[1], box[5] - box[2]};
  glPushName(static_cast<unsigned>(selectedId));
  // Reserves the second name; glLoadName replaces only the top of the stack, so the object id
  // below it stays.
  glPushName(0);
  // The faces sit just inside the box, so that a handle is nearer than the face behind it.
  glPushMatrix();
  // For a box 10 wide centred on 0, the +x face is drawn at 4.75 and its handles at 5.
  glScaled(0.95 * size[0], 0.95 * size[1], 0.95 * size[2]);
  for (int f = 1; f <= 6; ++f) {
    if (!faceVisible[f - 1])
      continue;
    glLoadName(static_cast<unsigned>(f));
    glBegin(GL_QUADS);
    for (int v : kFacesHandle[f - 1])
      glVertex3dv(kCantos[v - 1]);
    glEnd();
  }
  glPopMatrix();
  glPushMatrix();
  glScaled(size[0], size[1], size[2]);
  for (int f = 1; f <= 6; ++f) {
    if (!faceVisible[f - 1])
      continue;
    glLoadName(static_cast<unsigned>(f));
    glPushName(0);
    for (int hd = 0; hd < 9; ++hd) {
      // The centre has no square: a hit on the bare face, with two names, stands for handle 4.
      if (hd == 4)
        continue;
      glLoadName(static_cast<unsigned>(hd));
      drawSquare(f, hd, nullptr);
    }
    glPopName();
  }
  glPopMatrix();
  glPopName();
  glPopName();
  // The pop comes before glPopAttrib, while the modelview stack is still current; the attributes
  // then bring back the caller's matrix mode.
  glPopMatrix();
  glPopAttrib();
  endPick();
}

// Starts a drag from the hits of pickHandle. A press that meets neither a face nor a handle drops
// the selection, and so does a grabbed point that cannot be computed.
void ScnAABBHandleManipulator::selectHandle(ScnHit* h, int count)
{
  // The nearest hit; at equal depth the one with more names (a handle before its face).
  int best = -1;
  for (int i = 0; i < count; ++i) {
    if (h[i].getNameCount() < 2)
      continue;
    if (best < 0 || h[i].getZmin() < h[best].getZmin() ||
        (h[i].getZmin() == h[best].getZmin() && h[i].getNameCount() > h[best].getNameCount()))
      best = i;
  }
  const unsigned* names = best >= 0 ? h[best].getNames() : nullptr;
  const int face = names ? static_cast<int>(names[1]) : 0;
  const int handle = names && h[best].getNameCount() >= 3 ? static_cast<int>(names[2]) : 4;
  ScnManipulatable* m = names && getter ? getter(names[0], getterData) : nullptr;
  if (!m || face < 1 || face > 6 || handle < 0 || handle > 8) {
    setState(NADA);
    postRedraw();
    return;
  }
  chosenHit = best;
  selectedId = m->getId();
  selFace = face;
  selHandle = handle;
  readBox(m, grabBox);

  // The grabbed point, on the face's own plane.
  double g[3] = {0, 0, 0};
  pushCameraMatrices();
  const bool ok = unprojectHit(h[best], static_cast<float>(press[0]), static_cast<float>(press[1]), g);
  popMatrices();
  const int eixo = kEixo[face - 1];
  // The hit's depth is rounded and a face hit lies on the shrunken face, so the coordinate across
  // the face is replaced by the box's real limit.
  g[eixo] = face % 2 == 1 ? grabBox[eixo + 3] : grabBox[eixo];
  double n[3] = {0, 0, 0};
  if (handleMode == 0) {
    normal(face, n);
  } else {
    // One candidate across the face, or a choice of the two in-plane axes.
    const bool corner = handle == 0 || handle == 2 || handle == 6 || handle == 8;
    const bool across = corner || (handle == 4 && !ctrlAtPress);
    if (across) {
      // Corners and the plain centre move within the face, so the drag plane is the face's own
      // plane.
      n[eixo] = 1.0;
    } else {
      double dir[3];
      viewDirection(dir);
      const int a = eixo == 0 ? 1 : 0, b = eixo == 2 ? 1 : 2;
      // These drags move along the face's axis, so the plane must contain it. Of the two such
      // planes, the one turned more towards the viewer is taken: for face 1 and view (-0.5, -0.2,
      // -0.84) the normal is z, which leaves x free. Ties take b.
      n[std::fabs(dir[a]) > std::fabs(dir[b]) ? a : b] = 1.0;
    }
  }
  if (!ok || !finite3(g)) {
    setState(NADA);
    postRedraw();
    return;
  }
  std::copy(n, n + 3, plane);
  plane[3] = -dot(n, g);
  setState(ARRASTANDO);
  grabFirstMotion = true;
  postRedraw();
}

// Meets the ray through the window point, from depth 0 to depth 1, with the drag plane. False
// leaves the drag as it is, so a motion without a usable point is skipped.
bool ScnAABBHandleManipulator::pointOnPlane(float x, float y, double* p)
{
  double p0[3], p1[3];
  pushCameraMatrices();
  const bool ok = unproject(x, y, 0.0, p0) && unproject(x, y, 1.0, p1);
  popMatrices();
  if (!ok)
    return false;
  const double d[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
  const double den = dot(plane, d);
  // A ray parallel to the plane (to the precision of the camera's matrices) never meets it.
  if (!(std::fabs(den) > 1e-6 * std::sqrt(dot(d, d)) * std::sqrt(dot(plane, plane))))
    return false;
  const double t = -(dot(plane, p0) + plane[3]) / den;
  for (int a = 0; a < 3; ++a)
    p[a] = p0[a] + t * d[a];
  return finite3(p);
}

int ScnAABBHandleManipulator::motion(int, float x, float y)
{
  if (state != ARRASTANDO || !getSelected())
    return 1;
  double p[3];
  // The first motion only records the grab, from the press position and with the same ray
  // calculation later motions use, so the box does not jump. If that point cannot be found the
  // flag stays set and the next motion tries again.
  if (grabFirstMotion) {
    if (pointOnPlane(static_cast<float>(press[0]), static_cast<float>(press[1]), p))
      grab(p);
    return 1;
  }
  if (!pointOnPlane(x, y, p))
    return 1;
  if (selHandle == 4)
    translateTo(p);
  else
    resize(p);
  postRedraw();
  return 1;
}

void ScnAABBHandleManipulator::grab(const double* g)
{
  for (int i = 0; i < 6; ++i) {
    const int a = i % 3;
    offsets[i] = grabBox[i] - g[a];
    // With x limits 0 and 10 and the grab at 8, the upper limit's factor is 10 / 8 = 1.25; with
    // the grab at 2, the lower limit's is -10 / -8 = 1.25.
    const double mn = grabBox[a], mx = grabBox[a + 3];
    // The grabbed point keeps its relative place between the fixed opposite limit and the moved one.
    factors[i] = i < 3 ? (mn - mx) / (g[a] - mx) : (mx - mn) / (g[a] - mn);
  }
  for (int a = 0; a < 3; ++a)
    grabSize[a] = grabBox[a + 3] - grabBox[a];
  grabFirstMotion = false;
}

// Computes each moved limit from the box at the grab, so rounding does not build up over the
// motions. Only edge and corner handles come here, and they never move both limits of one axis, so
// the opposite limit is a fixed anchor.
void ScnAABBHandleManipulator::resize(const double* p)
{
  const int moved = limitsMoved(handleMode, ctrlAtPress, selFace, selHandle);
  double b[6];
  for (int i = 0; i < 6; ++i) {
    const int a = i % 3;
    if (!(moved & (1 << i))) {
      b[i] = grabBox[i];
      continue;
    }
    double v = p[a];
    // With limits 0 and 10 and factor 1.25, a pointer at 12 puts the upper limit at 0 + 1.25 * 12
    // = 15. An axis flat at the grab has a factor of 0 or NaN, fails this test, and its limit
    // follows the pointer directly.
    if (factors[i] >= epsilon) {
      const double opposite = i < 3 ? grabBox[i + 3] : grabBox[i - 3];
      v = opposite + factors[i] * (p[a] - opposite);
    }
    // A limit dragged past the opposite one stops there: the box can become flat but not inverted.
    if (i < 3)
      v = std::min(v, grabBox[i + 3]);
    else
      v = std::max(v, grabBox[i - 3]);
    b[i] = v;
  }
  // A grab exactly on the opposite limit divides by zero and can give infinite or NaN limits; such
  // a step is dropped whole and the object keeps its box.
  if (!finite3(b) || !finite3(b + 3))
    return;
  if (ScnManipulatable* m = getSelected())
    m->setBox(b[0], b[1], b[2], b[3], b[4], b[5]);
}

// Moves the object by the difference between the wanted lower corner and its present one, since
// translate takes a step and not a position. A lower limit of 0 grabbed at 4 has offset -4; with
// the pointer at 9 it should be 5, so an object now at 2 moves by 3.
void ScnAABBHandleManipulator::translateTo(const double* p)
{
  const int moved = limitsMoved(handleMode, ctrlAtPress, selFace, selHandle);
  ScnManipulatable* m = getSelected();
  if (!m)
    return;
  double agora[6];
  readBox(m, agora);
  double d[3];
  for (int a = 0; a < 3; ++a) {
    // Testing the lower-limit bit is enough, because the centre entries of both tables move the
    // two limits of an axis together. Axes that are not moved return to their place at the grab.
    const double novo = (moved & (1 << a)) ? p[a] + offsets[a] : grabBox[a];
    d[a] = novo - agora[a];
  }
  if (finite3(d))
    m->translate(d[0], d[1], d[2]);
}

// Emits the square in unit-cube coordinates, so the caller must already have scaled the matrix to
// the box. A null normal is for picking, where lighting plays no part.
void ScnAABBHandleManipulator::drawSquare(int face, int handle, const double* n) const
{
  const double(*q)[4] = squares[face - 1][handle];
  glBegin(GL_QUADS);
  if (n)
    glNormal3dv(n);
  for (int k = 0; k < 4; ++k)
    glVertex3d(q[0][k], q[1][k], q[2][k]);
  glEnd();
}

int ScnAABBHandleManipulator::drawAfter()
{
  if (state == NADA)
    return 1;
  ScnManipulatable* m = getSelected();
  if (!m)
    return 1;
  double box[6];
  readBox(m, box);
  glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_TRANSFORM_BIT | GL_POLYGON_BIT | GL_LIGHTING_BIT);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glTranslated((box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2);
  // From here on the unit cube fills the box, so handles stretch with it.
  glScaled(box[3] - box[0], box[4] - box[1], box[5] - box[2]);

  // The outline has no normals, so it is drawn unlit; culling affects polygons only, and the rear
  // edges stay visible.
  glDisable(GL_LIGHTING);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glColor3dv(outline);
  glBegin(GL_LINES);
  for (const auto& e : kArestas) {
    glVertex3dv(kCantos[e[0] - 1]);
    glVertex3dv(kCantos[e[1] - 1]);
  }
  glEnd();

  glEnable(GL_LIGHTING);
  // The box scaling also changes the length of the normals; without renormalising, the lighting
  // would vary with the box size.
  glEnable(GL_NORMALIZE);
  // Lets glColor set the material, as the handle colour would otherwise be ignored under lighting.
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, 1.0f);
  for (int f = 1; f <= 6; ++f) {
    double n[3];
    normal(f, n);
    for (int hd = 0; hd < 9; ++hd) {
      if (hd == 4)
        continue;
      // Dragging by the centre highlights nothing, since handle 4 is skipped above.
      const bool dragged = state == ARRASTANDO && f == selFace && hd == selHandle;
      if (dragged) {
        glDisable(GL_LIGHTING);
        glColor3dv(highlight);
      } else {
        glEnable(GL_LIGHTING);
        glColor3dv(handleColor);
      }
      drawSquare(f, hd, n);
    }
  }
  glPopMatrix();
  glPopAttrib();
  return 1;
}
