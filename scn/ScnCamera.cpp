/*
 * Turns eye, target, lens, navigation and stereo settings into OpenGL projection and modelview
 * matrices, and writes and reads them as text. Setters that affect the frustum clear a shared
 * updated flag; the next matrix request then recomputes the frustum, and getProjectionMatrix also
 * recomputes the stereo values before setting the flag again. Navigation calls build a small
 * matrix in eye coordinates and pass it through multiply, which lets a validator refuse it and
 * keeps one step for undo. Zooms are a separate history that narrows the frustum window and leaves
 * the matrix stack alone. Ask for the projection before the modelview, since the modelview uses
 * the eye separation found there.
 */
#include "ScnCamera.h"

#include "ScnFrustum.h"
#include "ScnTableWriter.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;

// Indices into frustum: the three lower limits come first and the three upper ones follow, so this
// is not the argument order of glFrustum.
enum { L = 0, B = 1, N = 2, R = 3, T = 4, F = 5 };

ScnMatrix4 translacao(float x, float y, float z)
{
  ScnMatrix4 m = ScnMatrix4::identity();
  m.translate(x, y, z);
  return m;
}

// n must be 3, 6 or 16: any other count takes the last branch, which reads all sixteen values of
// d.
void escreveVetor(ScnWriter& w, const char* chave, const float* v, int n)
{
  double d[16];
  for (int i = 0; i < n; ++i)
    d[i] = v[i];
  if (n == 3)
    w.writeFloatArray(chave, 3, d[0], d[1], d[2]);
  else if (n == 6)
    w.writeFloatArray(chave, 6, d[0], d[1], d[2], d[3], d[4], d[5]);
  else
    w.writeFloatArray(chave, 16, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], d[11], d[12],
                      d[13], d[14], d[15]);
}

void escreveVetor(ScnWriter& w, const char* chave, const ScnVec3& v)
{
  const float f[3] = {v.x, v.y, v.z};
  escreveVetor(w, chave, f, 3);
}

} // namespace

ScnCamera::ScnCamera()
  : updated(false), ortho(false), autofit(false), boxSet(false), limitSeparation(false), currentEye(0), headlight(0),
    angle(45.0f), aspect(1.0f), znear(1.0f), zfar(1000.0f), fitFactor(1.0f), shiftX(0.0f), shiftY(0.0f),
    focalDistance(0.0f), pmin(-1.5f), pmax(1.5f), width(1.0f), distance(1.0f), zps(-1.0f), zeroParallax(0.0f),
    tc(0.0f), hit(0.0f), pos(0, 0, 0), target(0, 0, -1), up(0, 1, 0), dop(0, 0, -1), boxCentre(0, 0, 0), stack(2.0f),
    previous(ScnMatrix4::identity()), lastDelta(ScnMatrix4::identity()), rotation(ScnMatrix4::identity()),
    frustum{-1.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1000.0f}, offsetX(0.0f), offsetY(0.0f), validator(nullptr),
    validatorData(nullptr), zoomIndex(-1), zooms(2.0f)
{
  stack.at(0) = ScnMatrix4::identity();
}

const char* ScnCamera::className() const
{
  return "Camera";
}

ScnCamera::~ScnCamera() = default;

// Needs a stack that is not empty: the constructor stores one identity and popMatrix refuses to
// remove the last level.
ScnMatrix4& ScnCamera::top()
{
  return stack[stack.getSize() - 1];
}

// Setters.

void ScnCamera::setOrtho(bool o)
{
  ortho = o;
  updated = false;
}

void ScnCamera::setAngle(float a)
{
  if (a != angle) {
    angle = a;
    updated = false;
  }
}

void ScnCamera::setAspect(float a)
{
  if (a != aspect) {
    aspect = a;
    updated = false;
  }
}

void ScnCamera::setNearFar(float n, float f)
{
  if (n != znear || f != zfar) {
    znear = n;
    zfar = f;
    updated = false;
  }
}

void ScnCamera::setShift(float x, float y)
{
  if (x != shiftX || y != shiftY) {
    shiftX = x;
    shiftY = y;
    updated = false;
  }
}

void ScnCamera::setUp(float x, float y, float z)
{
  up.set(x, y, z);
  up.normalize();
  updated = false;
}

void ScnCamera::setPosition(float x, float y, float z)
{
  pos.set(x, y, z);
  updated = false;
}

void ScnCamera::setTarget(float x, float y, float z)
{
  target.set(x, y, z);
  updated = false;
}

void ScnCamera::setAutofit(bool a)
{
  // Under autofit the wanted near and far are in frustum, spread wider than znear and zfar.
  // Switching it off adopts those last computed values, and the eye and target stay where the fit
  // put them.
  if (a == autofit)
    return;
  autofit = a;
  if (!a) {
    znear = frustum[N];
    zfar = frustum[F];
  }
  updated = false;
}

void ScnCamera::setDop(float x, float y, float z)
{
  // A null direction cannot be normalized, so the old one stays.
  if (x == 0.0f && y == 0.0f && z == 0.0f)
    return;
  dop.set(x, y, z);
  dop.normalize();
  updated = false;
}

void ScnCamera::setFitFactor(float f)
{
  // The factor divides the box radius in computeFrustum, hence no zero. Above 1 the fitted sphere
  // shrinks and the box fills more of the window; below 1 it leaves a margin.
  if (f == 0.0f || f == fitFactor)
    return;
  fitFactor = f;
  updated = false;
}

void ScnCamera::setParallax(float mn, float mx)
{
  pmin = mn;
  pmax = mx;
  updated = false;
}

void ScnCamera::setZps(float z)
{
  zps = z;
  updated = false;
}

void ScnCamera::setSeparationLimit(bool on)
{
  limitSeparation = on;
  updated = false;
}

void ScnCamera::setFrustum(float left, float bottom, float n, float right, float t, float f)
{
  // These limits last only for an orthographic camera without autofit; in the other cases
  // computeFrustum overwrites them from the angle or the box.
  frustum[L] = left;
  frustum[B] = bottom;
  frustum[N] = n;
  frustum[R] = right;
  frustum[T] = t;
  frustum[F] = f;
  updated = false;
}

void ScnCamera::setWidthDistance(float w, float d)
{
  width = w;
  distance = d;
}

void ScnCamera::setHeadlight(int light)
{
  headlight = light;
}

void ScnCamera::setCurrentEye(int eye)
{
  // The updated flag can stay as it is: both matrices read the eye number when they are built, and
  // the frustum and separation do not depend on it.
  currentEye = eye;
}

void ScnCamera::setRotation(const ScnMatrix4& r)
{
  // This rotation is kept outside the stack and applied after it, so reset, undo and popMatrix do
  // not touch it.
  rotation = r;
}

void ScnCamera::setRotation(float a, float ax, float ay, float az)
{
  rotation = ScnMatrix4::identity();
  rotation.rotate(a, ax, ay, az);
}

void ScnCamera::setValidator(ScnCameraValidator v, void* data)
{
  validator = v;
  validatorData = data;
}

// Getters.

bool ScnCamera::isOrtho() const { return ortho; }
bool ScnCamera::isAutofit() const { return autofit; }
bool ScnCamera::isUpdated() const { return updated; }
bool ScnCamera::isBoxSet() const { return boxSet; }
int ScnCamera::getCurrentEye() const { return currentEye; }
int ScnCamera::getHeadlight() const { return headlight; }
float ScnCamera::getAngle() const { return angle; }
float ScnCamera::getAspect() const { return aspect; }
float ScnCamera::getNear() const { return znear; }
float ScnCamera::getFar() const { return zfar; }
float ScnCamera::getFitFactor() const { return fitFactor; }
float ScnCamera::getFocalDistance() const { return focalDistance; }
// This, the separation and the image shift are results of the last computeStereo, so they follow a
// changed input only after getProjectionMatrix has run in perspective.
float ScnCamera::getZeroParallaxDistance() const { return zeroParallax; }
float ScnCamera::getSeparation() const { return tc; }
float ScnCamera::getImageShift() const { return hit; }
ScnVec3 ScnCamera::getPosition() const { return pos; }
ScnVec3 ScnCamera::getTarget() const { return target; }
ScnVec3 ScnCamera::getUp() const { return up; }
ScnVec3 ScnCamera::getDop() const { return dop; }
float ScnCamera::getZps() const { return zps; }
const ScnVec3* ScnCamera::getBoxCorners() const { return corners; }
ScnVec3 ScnCamera::getBoxCentre() const { return boxCentre; }
const ScnMatrix4& ScnCamera::getMatrix() const { return stack[stack.getSize() - 1]; }
const ScnMatrix4& ScnCamera::getRotation() const { return rotation; }
int ScnCamera::getStackDepth() const { return stack.getSize(); }
int ScnCamera::getZoomIndex() const { return zoomIndex; }
int ScnCamera::getZoomCount() const { return zooms.getSize(); }

ScnVec3 ScnCamera::getZoom(int i) const
{
  return i >= 0 && i < zooms.getSize() ? zooms[i] : ScnVec3();
}

void ScnCamera::getShift(float* x, float* y) const
{
  *x = shiftX;
  *y = shiftY;
}

void ScnCamera::getParallax(float* mn, float* mx) const
{
  *mn = pmin;
  *mx = pmax;
}

void ScnCamera::getBox(float* xmin, float* xmax, float* ymin, float* ymax, float* zmin, float* zmax) const
{
  *xmin = corners[0].x;
  *ymin = corners[0].y;
  *zmin = corners[0].z;
  *xmax = corners[6].x;
  *ymax = corners[6].y;
  *zmax = corners[6].z;
}

void ScnCamera::getFrustum(float* left, float* bottom, float* n, float* right, float* t, float* f)
{
  if (!updated)
    computeFrustum();
  *left = frustum[L];
  *bottom = frustum[B];
  *n = frustum[N];
  *right = frustum[R];
  *t = frustum[T];
  *f = frustum[F];
}

void ScnCamera::setBox(float xmin, float xmax, float ymin, float ymax, float zmin, float zmax)
{
  // Setting the same box again must not lose the user's navigation, because a new box resets the
  // top matrix and drops the zooms.
  if (boxSet && corners[0].x == xmin && corners[6].x == xmax && corners[0].y == ymin && corners[6].y == ymax &&
      corners[0].z == zmin && corners[6].z == zmax)
    return;
  boxCentre.set((xmin + xmax) * 0.5f, (ymin + ymax) * 0.5f, (zmin + zmax) * 0.5f);
  // Corner 0 holds the three minima and corner 6 the three maxima; getBox, fit, save and the
  // radius in computeFrustum rely on these two places.
  corners[0].set(xmin, ymin, zmin);
  corners[1].set(xmax, ymin, zmin);
  corners[2].set(xmax, ymax, zmin);
  corners[3].set(xmin, ymax, zmin);
  corners[4].set(xmin, ymin, zmax);
  corners[5].set(xmax, ymin, zmax);
  corners[6].set(xmax, ymax, zmax);
  corners[7].set(xmin, ymax, zmax);
  boxSet = true;
  resetMatrix();
  zooms.setSize(0);
  zoomIndex = -1;
  offsetX = offsetY = 0.0f;
  updated = false;
}

// The frustum, and under autofit the eye, target, near and far, from the inputs.
void ScnCamera::computeFrustum()
{
  if (autofit) {
    if (!boxSet)
      std::printf("SCN: The box must be set in order to compute the fitting correctly.\n");
    // Half the box's diagonal: a sphere of this radius holds the box from whatever direction it is
    // seen, so turning it does not change the fit.
    const float r = ScnVec3::difference(corners[6], corners[0]).length() / fitFactor * 0.5f;
    // In a window taller than wide the horizontal opening is the tighter one, so the sphere must
    // fit that angle.
    const float a = aspect < 1.0f ? angle * aspect : angle;
    // The distance at which the sphere just touches the sides of the view, from sin(half angle) =
    // r / dist. With r = 1 and 60 degrees, dist is 2, near 1 and far 3.
    const float dist = static_cast<float>(r / std::sin(a * kPi / 360.0));
    znear = dist - r;
    zfar = dist + r;
    target = boxCentre;
    // The eye is placed back from the box centre against the direction of projection, so under
    // autofit values given to setPosition and setTarget are replaced.
    pos = ScnVec3::difference(target, ScnVec3::scaled(dist, dop));
    focalDistance = (znear + zfar) * 0.5f;
    float w, h;
    if (aspect >= 1.0f) {
      h = ortho ? 2.0f * r : static_cast<float>(2.0 * std::tan(angle * kPi / 360.0) * znear);
      w = h * aspect;
    } else {
      w = ortho ? 2.0f * r : static_cast<float>(2.0 * std::tan(angle * aspect * kPi / 360.0) * znear);
      h = w / aspect;
    }
    // Near and far spread to a ratio of 500 about their geometric mean, so that the depth
    // buffer is not spent on a thin slab; in perspective the extents follow the near plane.
    float n = znear, f = zfar;
    // From near 1 and far 3, s is about 12.9, giving a near of about 0.077 and a far of about
    // 38.7. Only the frustum gets these: znear and zfar keep the tight slab, on which the stereo
    // computation depends.
    if (f / n < 500.0f) {
      const float s = std::sqrt(500.0f * n / f);
      n /= s;
      f *= s;
      if (!ortho) {
        w *= n / znear;
        h *= n / znear;
      }
    }
    frustum[L] = -w / 2;
    frustum[R] = w / 2;
    frustum[B] = -h / 2;
    frustum[T] = h / 2;
    frustum[N] = n;
    frustum[F] = f;
  } else {
    if (!ortho) {
      const float h = static_cast<float>(2.0 * std::tan(angle * kPi / 360.0) * znear);
      const float w = h * aspect;
      frustum[L] = -w / 2;
      frustum[B] = -h / 2;
      frustum[N] = znear;
      frustum[R] = w / 2;
      frustum[T] = h / 2;
      frustum[F] = zfar;
    }
    ScnVec3 view = ScnVec3::difference(target, pos);
    view.normalize();
    // Depth of the box centre along the line of sight, not its straight distance from the eye. It
    // is the depth about which the focus rotations and scales turn.
    focalDistance = ScnVec3::difference(boxCentre, pos).dot(view);
  }
  // Measured before the zoom narrows the window, so the shift added at the end is a fraction of
  // the full window at whatever zoom.
  const float w = frustum[R] - frustum[L], h = frustum[T] - frustum[B];
  if (zoomIndex >= 0) {
    // A zoom holds its scale in x and, in y and z, the offset of its centre as a fraction of the
    // full window. For a window from -1 to 1, scale 2 and offset 0.25 put the centre at 0.5 and
    // leave 0 to 1.
    const ScnVec3& z = zooms[zoomIndex];
    const float cx = (frustum[L] + frustum[R]) / 2 + w * z.y;
    const float cy = (frustum[B] + frustum[T]) / 2 + h * z.z;
    frustum[L] = cx - (w / z.x) / 2;
    frustum[R] = cx + (w / z.x) / 2;
    frustum[B] = cy - (h / z.x) / 2;
    frustum[T] = cy + (h / z.x) / 2;
  } else {
    frustum[L] += w * offsetX;
    frustum[R] += w * offsetX;
    frustum[B] += h * offsetY;
    frustum[T] += h * offsetY;
  }
  frustum[L] += w * shiftX;
  frustum[R] += w * shiftX;
  frustum[B] += h * shiftY;
  frustum[T] += h * shiftY;
}

// Eye separation and image shift from the parallax allowed in front of and behind the screen.
void ScnCamera::computeStereo()
{
  // Needs the frustum already computed. In what follows, a is the parallax allowed in front of the
  // screen and b the one behind it, both in scene units at znear.
  const float d = zfar - znear;
  const float fw = frustum[R] - frustum[L];
  const float nf = frustum[N];
  const float pn = static_cast<float>(-distance * std::tan(pmin * kPi / 360.0));
  const float pf = std::min(static_cast<float>(distance * std::tan(pmax * kPi / 360.0)), 0.0315f);
  // fw / width turns screen units into scene units on the frustum's near plane; znear / nf carries
  // them on to znear, which lies deeper when autofit has spread the range.
  const float k = (fw / width) * (znear / nf);
  float a = pn * k;
  const float b = pf * k;
  float s, z;
  // A negative zps leaves the screen depth free, so both allowances are used up. With near 1, far
  // 3 and a = b = 0.1, s is 0.3 and z is 1.5: the near plane then shows 0.1 in front and the far
  // plane 0.1 behind.
  if (zps < 0.0f) {
    s = (a + b) * zfar / d;
    z = s * znear / (s - a);
  } else {
    // From zero up, zps fixes the screen depth as a fraction of the way from near to far.
    z = znear + zps * d;
    // With the screen on the near plane nothing lies in front of it, and the general formula would
    // divide by zero; the allowance behind alone gives the separation.
    if (std::fabs(z - znear) < 0.00001f) {
      s = b * zfar / d;
      a = 0.0f;
    } else {
      s = z * a / (z - znear);
      // s uses all the parallax in front; s * d / zfar - a is what the far plane then gets. Beyond
      // b, the separation is worked out again from the far side, and the front gets less than it
      // was allowed.
      if (!(s * d / zfar - a <= b)) {
        s = b / (d * z / (zfar * (z - znear)) - 1.0f) * z / (z - znear);
        a = s * (z - znear) / z;
      }
    }
  }
  tc = limitSeparation ? separationLimit(s, a, b) : s;
  zeroParallax = z;
  // The separation carried from the screen depth to the frustum's near plane, where the window is
  // shifted. The test also covers both parallaxes being zero, when z itself comes out as 0 / 0.
  hit = tc != 0.0f ? tc * nf / z : 0.0f;
}

// The separation never goes beyond a real eye separation of 0.035 screen units carried into
// scene units at the near plane.
float ScnCamera::separationLimit(float s, float, float) const
{
  const float fw = frustum[R] - frustum[L];
  const float k = (fw / width) * (znear / frustum[N]);
  const float limite = 0.035f * k;
  return s > limite ? limite : s;
}

ScnMatrix4 ScnCamera::getProjectionMatrix()
{
  // Remembered before the frustum is computed, because stereo must be redone for the same changes
  // and needs the new frustum.
  const bool stale = !updated;
  if (stale)
    computeFrustum();
  ScnMatrix4 p = ScnMatrix4::identity();
  if (ortho) {
    p.ortho(frustum[L], frustum[R], frustum[B], frustum[T], frustum[N], frustum[F]);
  } else {
    if (stale)
      computeStereo();
    // The window slides against the eye's move, which makes both eyes' views coincide at the
    // zero-parallax depth. For eye 1 and a shift of 0.02, limits of -0.5 and 0.5 become -0.52 and
    // 0.48.
    const float e = static_cast<float>(currentEye) * hit;
    p.frustum(frustum[L] - e, frustum[R] - e, frustum[B], frustum[T], frustum[N], frustum[F]);
  }
  // The one place that sets the flag: getFrustum and getModelviewMatrix leave it clear after
  // computing, so that the stereo values are still brought up to date here.
  updated = true;
  return p;
}

ScnMatrix4 ScnCamera::getModelviewMatrix()
{
  if (!updated)
    computeFrustum();
  // Factors are multiplied on the right, so a point meets them in reverse: look-at first, then the
  // navigation matrix, the rotation and last the eye offset.
  ScnMatrix4 m = ScnMatrix4::identity();
  if (currentEye != 0)
    m.translate(-currentEye * tc, 0.0f, 0.0f);
  if (!rotation.isIdentity())
    m.multiply(rotation);
  if (!top().isIdentity())
    m.multiply(top());
  m.lookAt(pos, target, up);
  return m;
}

void ScnCamera::apply()
{
  // Comes first because it refreshes tc, used below, and must see the real eye number before that
  // is set to 0 for a while.
  const ScnMatrix4 p = getProjectionMatrix();
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(p.m);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  if (headlight) {
    glEnable(GL_LIGHTING);
    glEnable(static_cast<GLenum>(headlight));
    // The position is given while the modelview is still the identity, so the light stays with the
    // viewer and midway between the eyes. The last component makes it a direction for parallel
    // views and a point at the eye for perspective.
    const float direcao[4] = {0, 0, 1, 0}, olho[4] = {0, 0, 0, 1};
    glLightfv(static_cast<GLenum>(headlight), GL_POSITION, ortho ? direcao : olho);
  }
  glTranslatef(-currentEye * tc, 0.0f, 0.0f);
  // The eye offset is applied once, above.
  const int eye = currentEye;
  currentEye = 0;
  const ScnMatrix4 m = getModelviewMatrix();
  currentEye = eye;
  glMultMatrixf(m.m);
}

// The stack.

void ScnCamera::multiply(const ScnMatrix4& m)
{
  // The new matrix is put in place before the validator is asked, so that it can judge the camera
  // as moved. A result of 0 restores the old matrix and leaves the undo and repeat steps as they
  // were.
  const ScnMatrix4 keep = top();
  top().premultiply(m);
  if (validator && validator(validatorData) == 0) {
    top() = keep;
    return;
  }
  previous = keep;
  lastDelta = m;
  updated = false;
}

void ScnCamera::pushMatrix()
{
  // Copied first, so that the assignment does not read from the array while at() extends it.
  const ScnMatrix4 t = top();
  stack.at(stack.getSize()) = t;
  previous = t;
  lastDelta = ScnMatrix4::identity();
}

void ScnCamera::popMatrix()
{
  if (stack.getSize() > 1)
    stack.setSize(stack.getSize() - 1);
  // The history does not cross levels: after a push or a pop, undo gives back the same matrix and
  // repeatLast applies an identity.
  previous = top();
  lastDelta = ScnMatrix4::identity();
  updated = false;
}

void ScnCamera::resetMatrix()
{
  // undo can still bring back the matrix cleared here, though not the zooms that reset and setBox
  // drop along with it.
  previous = top();
  lastDelta = ScnMatrix4::identity();
  top() = ScnMatrix4::identity();
  updated = false;
}

void ScnCamera::undo()
{
  // One level deep: previous is not changed, so a second undo has no further effect.
  top() = previous;
  updated = false;
}

void ScnCamera::repeatLast()
{
  const ScnMatrix4 d = lastDelta;
  multiply(d);
}

void ScnCamera::reset()
{
  resetMatrix();
  zooms.setSize(0);
  zoomIndex = -1;
  offsetX = offsetY = 0.0f;
}

// Navigation.

void ScnCamera::translate(float x, float y, float z)
{
  // Moving the camera one way moves the scene the other, hence the signs.
  multiply(translacao(-x, -y, -z));
}

void ScnCamera::translateWorld(float x, float y, float z)
{
  ScnMatrix4 l = ScnMatrix4::identity();
  l.lookAt(pos, target, up);
  ScnMatrix4 inv;
  l.inverse(inv);
  // Look-at, translation, inverse look-at: placed in front of the look-at, the inverse cancels it
  // and the displacement acts in world axes, as long as the top matrix is the identity.
  ScnMatrix4 m = l;
  m.translate(-x, -y, -z);
  m.multiply(inv);
  multiply(m);
}

void ScnCamera::rotate(float a, const ScnVec3& axis)
{
  ScnMatrix4 m = ScnMatrix4::identity();
  m.rotate(-a, axis);
  multiply(m);
}

void ScnCamera::rotateAboutFocus(float a, const ScnVec3& axis)
{
  ScnMatrix4 m = ScnMatrix4::identity();
  // The pivot lies on the line of sight at the focal depth. Here the angle keeps its sign, since
  // the scene turns before the viewer, while rotate turns the camera about the eye.
  m.rotateAbout(a, axis, ScnVec3(0, 0, -focalDistance));
  multiply(m);
}

void ScnCamera::scaleAboutFocus(float sx, float sy, float sz)
{
  ScnMatrix4 m = ScnMatrix4::identity();
  m.scaleAbout(sx, sy, sz, 0, 0, -focalDistance);
  multiply(m);
}

void ScnCamera::pan(float fx, float fy, float fz)
{
  float l, b, n, r, t, f;
  // Called before focalDistance is read, since computing the frustum may change it.
  getFrustum(&l, &b, &n, &r, &t, &f);
  // The window is measured on the near plane, and in perspective it grows with depth. For a width
  // of 2 at near 1 and a focus at 5, fx = 0.1 moves the scene by 1 unit, a tenth of the width seen
  // there.
  const float k = ortho ? 1.0f : focalDistance / n;
  multiply(translacao(k * fx * (r - l), k * fy * (t - b), fz * (f - n)));
}

void ScnCamera::panView(float fx, float fy)
{
  if (zoomIndex < 0) {
    pan(fx, fy, 0.0f);
    return;
  }
  ScnVec3& z = zooms[zoomIndex];
  // While zoomed, the window moves and not the scene, hence the opposite sign; dividing by the
  // scale turns a fraction of the zoomed window into one of the full window. At scale 4, fx = 0.2
  // changes the offset by -0.05. Neither undo nor the validator takes part.
  z.y -= fx / z.x;
  z.z -= fy / z.x;
  updated = false;
}

void ScnCamera::zoomView(float factor)
{
  if (zoomIndex < 0) {
    scaleAboutFocus(factor, factor, factor);
    return;
  }
  // Changes the current zoom in place without adding one, so a single zoomBack leaves it.
  zooms[zoomIndex].x *= factor;
  updated = false;
}

void ScnCamera::pushZoom(float scale, float x, float y)
{
  // x and y are fractions of the window now seen, with 0.5 as its middle.
  ScnVec3 v(scale, x - 0.5f, y - 0.5f);
  if (zoomIndex >= 0) {
    const ScnVec3 e = zooms[zoomIndex];
    // A zoom inside a zoom is stored relative to the full window. Calling with (2, 0.75, 0.5)
    // twice gives scale 2 and offset 0.25, then scale 4 and offset 0.25 / 2 + 0.25 = 0.375.
    v.set(scale * e.x, (x - 0.5f) / e.x + e.y, (y - 0.5f) / e.x + e.z);
  }
  // A new zoom drops those that zoomBack had stepped out of, so zoomForward cannot reach them any
  // more.
  zooms.setSize(zoomIndex + 1);
  zooms.at(zooms.getSize()) = v;
  zoomIndex = zooms.getSize() - 1;
  updated = false;
}

bool ScnCamera::zoomBack()
{
  if (zoomIndex == -1)
    return false;
  // The entry stays in the list for zoomForward; index -1 stands for the full window.
  --zoomIndex;
  updated = false;
  return true;
}

bool ScnCamera::zoomForward()
{
  if (zoomIndex >= zooms.getSize() - 1)
    return false;
  ++zoomIndex;
  updated = false;
  return true;
}

// Fitting.

void ScnCamera::centre()
{
  // Also refreshes focalDistance when the camera is stale, which the translation at the end needs.
  const ScnMatrix4 m = getModelviewMatrix();
  ScnVec3 mn, mx;
  for (int i = 0; i < 8; ++i) {
    const ScnVec3 p = m.transformPoint(corners[i]);
    if (i == 0) {
      mn = mx = p;
      continue;
    }
    mn.set(std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z));
    mx.set(std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z));
  }
  // Eye coordinates look down negative z, so the focus is at -focalDistance: a box centre at z =
  // -8 with a focal distance of 5 asks for a move of +3.
  multiply(translacao(-(mn.x + mx.x) / 2, -(mn.y + mx.y) / 2, -((mn.z + mx.z) / 2 + focalDistance)));
}

void ScnCamera::fit()
{
  // The box must be centred on the focus first, since the scale below keeps that point fixed;
  // dropping the zooms next makes the planes those of the full window.
  centre();
  zooms.setSize(0);
  zoomIndex = -1;
  offsetX = offsetY = 0.0f;
  updated = false;
  const ScnMatrix4 m = getModelviewMatrix();
  const ScnMatrix4 p = getProjectionMatrix();
  // Measured after the modelview, so it includes the scale already in force. The box needs a
  // diagonal that is not zero, because the final scale divides by r.
  const float r = ScnVec3::difference(m.transformPoint(corners[6]), m.transformPoint(corners[0])).length() * 0.5f;
  // Built from the projection alone, the planes are in eye coordinates, like the focus.
  const ScnFrustum planos(p);
  const ScnVec3 foco(0, 0, -focalDistance);
  float e = 0.0f;
  for (int i = ScnFrustum::LEFT; i <= ScnFrustum::TOP; ++i) {
    ScnPlane pl = planos.plane(i);
    pl.normalize();
    const float d = pl.distance(foco);
    // The smallest distance to the four side planes is the radius of the largest sphere about the
    // focus that stays inside them. With e = 2, r = 4 and a fit factor of 1, the scene is halved.
    e = i == ScnFrustum::LEFT ? d : std::min(e, d);
  }
  scaleAboutFocus(e * fitFactor / r, e * fitFactor / r, e * fitFactor / r);
}

void ScnCamera::viewSize(float* w, float* h, float* d)
{
  // Measures along the direction of projection, as autofit looks, without regard to the navigation
  // matrix.
  const ScnVec3 back = dop.negated();
  ScnVec3 right, upAxis;
  right.cross(up, back);
  upAxis.cross(back, right);
  const ScnVec3* axes[3] = {&right, &upAxis, &back};
  float extent[3];
  for (int a = 0; a < 3; ++a) {
    float mn = 0.0f, mx = 0.0f;
    for (int i = 0; i < 8; ++i) {
      const float v = ScnVec3::difference(corners[i], boxCentre).dot(*axes[a]);
      mn = i == 0 ? v : std::min(mn, v);
      mx = i == 0 ? v : std::max(mx, v);
    }
    extent[a] = 2.0f * std::max(std::fabs(mn), std::fabs(mx));
  }
  // The side that falls short of the aspect is enlarged, so the box still fits: 2 by 2 at an
  // aspect of 1.5 gives 3 by 2.
  if (extent[0] / extent[1] < aspect)
    extent[0] = extent[1] * aspect;
  else
    extent[1] = extent[0] / aspect;
  *w = extent[0];
  *h = extent[1];
  *d = extent[2];
}

// The text form.

int ScnCamera::save(ScnWriter& w)
{
  // Under autofit, the eye, target, near and far written below are results of this computation.
  if (!updated)
    computeFrustum();
  // load reads the entries by position, so their names and order must change in both places
  // together. Of the stack and the zooms, only the top matrix and the current zoom are written.
  w.beginTable("scn.Camera");
  w.writeBool("ortho", ortho);
  w.writeInt("curreye", currentEye);
  w.writeInt("headlight", headlight);
  w.writeFloat("angle", angle);
  w.writeFloat("aspect", aspect);
  w.writeFloat("znear", znear);
  w.writeFloat("zfar", zfar);
  w.writeFloat("shiftx", shiftX);
  w.writeFloat("shifty", shiftY);
  w.writeFloat("pmin", pmin);
  w.writeFloat("pmax", pmax);
  w.writeFloat("width", width);
  w.writeFloat("distance", distance);
  w.writeFloat("zps", zps);
  w.writeFloat("tc", tc);
  w.writeFloat("hit", hit);
  escreveVetor(w, "pos", pos);
  escreveVetor(w, "target", target);
  escreveVetor(w, "up", up);
  w.writeBool("autofit", autofit);
  if (autofit) {
    escreveVetor(w, "dop", dop);
    w.writeFloat("fitfactor", fitFactor);
  }
  escreveVetor(w, "matrix", top().m, 16);
  escreveVetor(w, "rotation", rotation.m, 16);
  if (boxSet) {
    // The order is that of setBox's parameters, a minimum and maximum for each axis, and not that
    // of the corners.
    const float box[6] = {corners[0].x, corners[6].x, corners[0].y, corners[6].y, corners[0].z, corners[6].z};
    escreveVetor(w, "box", box, 6);
  }
  w.writeBool("zoom", zoomIndex >= 0);
  if (zoomIndex >= 0)
    escreveVetor(w, "zoomdata", zooms[zoomIndex]);
  return w.endTable() ? 1 : 0;
}

bool ScnCamera::saveToStream(FILE* stream)
{
  ScnTableWriter w;
  w.setFile(stream);
  w.setIndentStep(1);
  save(w);
  // Read while the stream is still attached, and returned only after it is let go.
  const bool erro = w.takeError();
  w.setFile(nullptr); // the caller's stream stays open
  return !erro && stream;
}

bool ScnCamera::saveToFile(const char* path)
{
  ScnTableWriter w;
  if (!w.open(path))
    return false;
  w.setIndentStep(1);
  save(w);
  // The close counts towards the result, as buffered text may reach the file only then.
  const bool fechou = w.close();
  return !w.takeError() && fechou;
}

bool ScnCamera::load(FILE* f)
{
  if (!f)
    return false;
  // Everything is read into locals first, so a text that fails part way leaves the camera as it
  // was.
  int o = 0, eye = 0, light = 0, fit = 0;
  float v[23];
  if (std::fscanf(f,
                  " scn.Camera{\n ortho = %d,\n curreye = %d,\n headlight = %d,\n angle = %g,\n aspect = %g,\n"
                  " znear = %g,\n zfar = %g,\n shiftx = %g,\n shifty = %g,\n pmin = %g,\n pmax = %g,\n width = %g,\n"
                  " distance = %g,\n zps = %g,\n tc = %g,\n hit = %g,\n pos = {%g ,%g ,%g, },\n"
                  " target = {%g ,%g ,%g, },\n up = {%g ,%g ,%g, },\n autofit = %d,\n",
                  &o, &eye, &light, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10],
                  &v[11], &v[12], &v[13], &v[14], &v[15], &v[16], &v[17], &v[18], &v[19], &v[20], &v[21],
                  &fit) != 26)
    return false;
  float d[4] = {dop.x, dop.y, dop.z, fitFactor};
  if (fit && std::fscanf(f, " dop       = {%g ,%g ,%g, },\n fitfactor = %g,\n", &d[0], &d[1], &d[2], &d[3]) != 4)
    return false;
  float m[32];
  if (std::fscanf(f,
                  " matrix = {%g ,%g ,%g ,%g ,%g ,%g ,%g ,%g ,%g ,%g ,%g ,%g ,%g ,%g ,%g ,%g, },\n"
                  " rotation = {%g ,%g ,%g ,%g ,%g ,%g ,%g ,%g ,%g ,%g ,%g ,%g ,%g ,%g ,%g ,%g, },\n",
                  &m[0], &m[1], &m[2], &m[3], &m[4], &m[5], &m[6], &m[7], &m[8], &m[9], &m[10], &m[11], &m[12], &m[13],
                  &m[14], &m[15], &m[16], &m[17], &m[18], &m[19], &m[20], &m[21], &m[22], &m[23], &m[24], &m[25],
                  &m[26], &m[27], &m[28], &m[29], &m[30], &m[31]) != 32)
    return false;
  float box[6];
  // The box is optional. When it is missing, the scan stops at the first letter of the next entry
  // and leaves it unread, so the zoom can still be read.
  const bool temCaixa =
    std::fscanf(f, " box = { %g, %g, %g, %g, %g, %g, },\n", &box[0], &box[1], &box[2], &box[3], &box[4], &box[5]) == 6;
  int zoom = 0;
  if (std::fscanf(f, " zoom = %d,", &zoom) != 1)
    return false;
  float z[3] = {0, 0, 0};
  if (zoom && std::fscanf(f, " zoomdata = {%g ,%g ,%g, },\n", &z[0], &z[1], &z[2]) != 3)
    return false;
  // fscanf does not count %n or the brace in its result, so a value that is no longer negative is
  // the proof that the closing brace was there.
  int fim = -1;
  std::fscanf(f, " }%n", &fim);
  if (fim < 0)
    return false;
  // Every entry read: now the camera takes them.
  ortho = o != 0;
  currentEye = eye;
  headlight = light;
  angle = v[0];
  aspect = v[1];
  znear = v[2];
  zfar = v[3];
  shiftX = v[4];
  shiftY = v[5];
  pmin = v[6];
  pmax = v[7];
  width = v[8];
  distance = v[9];
  zps = v[10];
  tc = v[11];
  hit = v[12];
  pos.set(v[13], v[14], v[15]);
  target.set(v[16], v[17], v[18]);
  up.set(v[19], v[20], v[21]);
  autofit = fit != 0;
  if (autofit) {
    dop.set(d[0], d[1], d[2]);
    fitFactor = d[3];
  }
  updated = false;
  // Must come before the matrix and zoom are restored, because a new box resets both. A text
  // without a box keeps the one the camera has.
  if (temCaixa)
    setBox(box[0], box[1], box[2], box[3], box[4], box[5]);
  for (int i = 0; i < 16; ++i) {
    top().m[i] = m[i];
    rotation.m[i] = m[16 + i];
  }
  // Needed even after setBox, which returns early for an unchanged box and then keeps the old
  // zooms.
  zooms.setSize(0);
  zoomIndex = -1;
  offsetX = offsetY = 0.0f;
  if (zoom) {
    zooms.at(0) = ScnVec3(z[0], z[1], z[2]);
    zoomIndex = 0;
  }
  updated = false;
  return true;
}

bool ScnCamera::loadFile(const char* path)
{
  FILE* f = path ? std::fopen(path, "r") : nullptr;
  if (!f)
    return false;
  const bool ok = load(f);
  std::fclose(f);
  return ok;
}

bool ScnCamera::skip(FILE* f)
{
  if (!f)
    return false;
  // Set by %n only once the whole heading has matched, so a negative value means that another kind
  // of entry stands here.
  int lido = -1;
  if (std::fscanf(f, " scn.Camera{%n", &lido) == EOF || lido < 0)
    return false;
  // The heading's own brace is already read. Each vector, such as the position, raises the level
  // to 2 and back, and the loop ends just after the brace that closes the camera.
  int nivel = 1;
  while (nivel > 0) {
    const int c = std::fgetc(f);
    if (c == EOF)
      return false;
    if (c == '{')
      ++nivel;
    else if (c == '}')
      --nivel;
  }
  return true;
}
