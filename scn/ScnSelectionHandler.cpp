/*
 * Runs picks through OpenGL selection mode. Each pick saves the matrices, loads its own, enters
 * selection mode and calls the draw callback; endPick then leaves the mode, parses the buffer into
 * the hits array, calls processHits and restores the matrices. The buffer and the hits are shared
 * by all picks of a handler, so each pick overwrites the results of the one before.
 */
#include "ScnSelectionHandler.h"

#include "ScnCamera.h"
#include "ScnCanvas.h"
#include "scngl.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

// Each call needs one matching desempilhaMatrizes. OpenGL guarantees a projection stack of only
// two entries, so these pairs should not be nested.
void empilhaMatrizes()
{
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
}

void desempilhaMatrizes()
{
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

ScnCamera* cameraDe(ScnCanvas* c)
{
  return c ? c->getCamera() : nullptr;
}

} // namespace

ScnSelectionHandler::ScnSelectionHandler(ScnCanvas* c, int size, double w, double h)
  : pickWidth(w), pickHeight(h), pickDraw(nullptr), pickDrawData(nullptr), bufferSize(size > 0 ? size : 0),
    buffer(new unsigned[size > 0 ? size : 0]), hits(new ScnHit[size > 0 ? size : 0]), canvas(c)
{
}

ScnSelectionHandler::~ScnSelectionHandler()
{
  delete[] buffer;
  delete[] hits;
}

const char* ScnSelectionHandler::className() const
{
  return "SelectionHandler";
}

void ScnSelectionHandler::setPickDrawCallback(ScnPickDrawCallback callback, void* data)
{
  pickDraw = callback;
  pickDrawData = data;
}

ScnCanvas* ScnSelectionHandler::getCanvas() const
{
  return canvas;
}

ScnHit* ScnSelectionHandler::getHits() const
{
  return hits;
}

// The strict comparison keeps the first of equal depths: zmin values 50, 20, 20 give index 1. A
// hit whose zmin is the largest unsigned value is not chosen.
int ScnSelectionHandler::nearestHit(const ScnHit* h, int count)
{
  int nearest = -1;
  unsigned menor = 4294967295u;
  for (int i = 0; i < count; ++i) {
    if (h[i].getZmin() < menor) {
      menor = h[i].getZmin();
      nearest = i;
    }
  }
  return nearest;
}

void ScnSelectionHandler::enterSelection()
{
  // OpenGL needs the buffer before it enters selection mode, and it ignores name-stack calls
  // outside that mode.
  glSelectBuffer(bufferSize, buffer);
  glRenderMode(GL_SELECT);
  glInitNames();
}

void ScnSelectionHandler::beginPick(float x, float y, double width, double height)
{
  // Events may come while another canvas's context is current.
  if (canvas)
    canvas->makeCurrent();
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  // With the origin at zero, the pick centre is relative to the viewport's corner: x = 0.25 in a
  // viewport 800 wide gives 200.
  vp[0] = vp[1] = 0;
  const int px = static_cast<int>(vp[2] * x), py = static_cast<int>(vp[3] * y);
  empilhaMatrizes();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The pick matrix goes in before the projection, so it acts last on a vertex and enlarges the
  // region around the point to fill the view. Without a camera it is the whole projection, and the
  // model-view stays as it was.
  gluPickMatrix(px, py, width, height, vp);
  if (ScnCamera* cam = cameraDe(canvas)) {
    const ScnMatrix4 p = cam->getProjectionMatrix();
    glMultMatrixf(p.m);
    const ScnMatrix4 m = cam->getModelviewMatrix();
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m.m);
  }
  glMatrixMode(GL_MODELVIEW);
  enterSelection();
}

int ScnSelectionHandler::processBuffer()
{
  // Leaving selection mode yields the number of hit records, or a negative value if the buffer
  // overflowed.
  const int n = glRenderMode(GL_RENDER);
  int count = 0;
  int p = 0;
  // A record is taken only when it lies whole inside the buffer.
  for (int i = 0; i < n; ++i) {
    // A record is a name count, zmin, zmax and then the names. It takes at least three entries, so
    // i stays inside hits, which has bufferSize elements.
    if (p + 3 > bufferSize)
      break;
    const int k = static_cast<int>(buffer[p]);
    // Comparing k with the space left avoids the overflow that adding a huge k to p could cause.
    if (k < 0 || k > bufferSize - p - 3)
      break;
    hits[i].set(buffer[p + 1], buffer[p + 2], k, buffer + p + 3);
    p += 3 + k;
    ++count;
  }
  return processHits(hits, n <= 0 ? n : count);
}

int ScnSelectionHandler::endPick()
{
  // processHits runs while the pick's matrices are still loaded, but already back in render mode.
  const int r = processBuffer();
  desempilhaMatrizes();
  return r;
}

void ScnSelectionHandler::pickAt(float x, float y)
{
  beginPick(x, y, pickWidth, pickHeight);
  if (pickDraw)
    pickDraw(pickDrawData);
  endPick();
}

int ScnSelectionHandler::pickAll()
{
  if (canvas)
    canvas->makeCurrent();
  empilhaMatrizes();
  glMatrixMode(GL_PROJECTION);
  if (ScnCamera* cam = cameraDe(canvas)) {
    const ScnMatrix4 p = cam->getProjectionMatrix();
    glLoadMatrixf(p.m);
    const ScnMatrix4 m = cam->getModelviewMatrix();
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m.m);
  } else {
    // Only the projection is reset; without a camera the model-view in force is kept.
    glLoadIdentity();
  }
  glMatrixMode(GL_MODELVIEW);
  enterSelection();
  if (pickDraw)
    pickDraw(pickDrawData);
  return endPick();
}

int ScnSelectionHandler::pickRay(const ScnVec3& origin, const ScnVec3& direction, float halfWidth, float halfHeight,
                                 float depth)
{
  if (canvas)
    canvas->makeCurrent();
  ScnVec3 d = direction;
  d.normalize();
  ScnVec3 side, up;
  side.cross(d, ScnVec3(0, 0, 1));
  up.cross(side, d);
  // A ray along z has no cross product with the z axis, so y is used instead: d = (0, 0, 1) gives
  // side (-1, 0, 0) and up (0, 1, 0).
  if (up.x == 0.0f && up.y == 0.0f && up.z == 0.0f) {
    side.cross(d, ScnVec3(0, 1, 0));
    up.cross(side, d);
  }
  ScnMatrix4 p = ScnMatrix4::identity();
  p.ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, 0.0f, depth);
  // The viewing transform goes into the projection matrix, which is why the model-view is loaded
  // with the identity below.
  p.lookAt(origin, ScnVec3::sum(origin, d), up);
  empilhaMatrizes();
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(p.m);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  enterSelection();
  if (pickDraw)
    pickDraw(pickDrawData);
  return endPick();
}

bool ScnSelectionHandler::unprojectHit(const ScnHit& hit, float x, float y, double* point) const
{
  // Selection depths span the whole unsigned range, so a zmin of 2147483648 becomes a depth of
  // about 0.5.
  return unproject(x, y, static_cast<double>(hit.getZmin()) / 4294967295.0, point);
}

bool ScnSelectionHandler::unproject(float x, float y, double depth, double* point) const
{
  GLdouble mv[16], pr[16];
  GLint vp[4];
  scnCurrentMatrices(mv, pr, vp);
  return gluUnProject(vp[2] * static_cast<double>(x), vp[3] * static_cast<double>(y), depth, mv, pr, vp, &point[0],
                      &point[1], &point[2]) == GL_TRUE;
}

bool ScnSelectionHandler::project(double x, double y, double z, double* window) const
{
  GLdouble mv[16], pr[16];
  GLint vp[4];
  scnCurrentMatrices(mv, pr, vp);
  return gluProject(x, y, z, mv, pr, vp, &window[0], &window[1], &window[2]) == GL_TRUE;
}

void ScnSelectionHandler::pushCameraMatrices()
{
  if (canvas)
    canvas->makeCurrent();
  // Pushed even without a camera, so that popMatrices always has a matching pair to pop.
  empilhaMatrizes();
  if (ScnCamera* cam = cameraDe(canvas)) {
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(cam->getProjectionMatrix().m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(cam->getModelviewMatrix().m);
  }
}

void ScnSelectionHandler::popMatrices()
{
  desempilhaMatrizes();
}
