/*
 * Fills, combines and applies 4x4 transforms whose elements live in one public array. A matrix
 * declared without an initialiser holds unset values, so it needs makeIdentity, assign or another
 * filling call before a builder can extend it. The builders prepare an elementary matrix in a
 * local and hand it to multiply; the compound ones chain simpler ones. Products and inverses are
 * computed aside and copied in afterwards, so a matrix may be its own operand. Divisions are
 * unguarded and report nothing: a zero denominator shows up as infinite or NaN elements.
 */
#include "ScnMatrix4.h"

#include "ScnQuaternion.h"

#include <cmath>
#include <cstdio>

namespace {

// Degrees to radians, slightly below pi / 180 as the view library has always used it.
const float kGrausParaRadianos = 0.01745328f;

// A cleared start for rotate, ortho and frustum, which write only some of the elements and rely on
// 0 in the rest.
ScnMatrix4 zero()
{
  ScnMatrix4 t;
  for (float& v : t.m)
    v = 0.0f;
  return t;
}

} // namespace

void ScnMatrix4::makeIdentity()
{
  // Diagonal element (k, k) is stored at 4 * k + k = 5 * k, so the multiples of 5 (0, 5, 10, 15)
  // get the ones.
  for (int i = 0; i < 16; ++i)
    m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

ScnMatrix4 ScnMatrix4::identity()
{
  // The initialiser runs once even when several threads make the first call, and the return by
  // value keeps callers from changing the shared matrix.
  static const ScnMatrix4 compartilhada = [] {
    ScnMatrix4 id;
    id.makeIdentity();
    return id;
  }();
  return compartilhada;
}

void ScnMatrix4::assign(const ScnMatrix4& b)
{
  for (int i = 0; i < 16; ++i)
    m[i] = b.m[i];
}

void ScnMatrix4::fromRows(const ScnVec3& r0, const ScnVec3& r1, const ScnVec3& r2)
{
  // Supplies the last row and the last column, which the loop does not write.
  makeIdentity();
  const ScnVec3* rows[3] = {&r0, &r1, &r2};
  for (int r = 0; r < 3; ++r) {
    // A row lies across the storage: row 1 goes to m[1], m[5] and m[9].
    m[r] = rows[r]->x;
    m[4 + r] = rows[r]->y;
    m[8 + r] = rows[r]->z;
  }
}

void ScnMatrix4::fromDoubles(const double* values)
{
  for (int i = 0; i < 16; ++i)
    m[i] = static_cast<float>(values[i]);
}

bool ScnMatrix4::isIdentity() const
{
  for (int i = 0; i < 16; ++i) {
    // -0.0f compares equal to 0.0f, so a negated zero still counts as zero.
    if (m[i] != ((i % 5 == 0) ? 1.0f : 0.0f))
      return false;
  }
  return true;
}

void ScnMatrix4::print(const char* title) const
{
  if (title)
    std::printf("%s\n", title);
  for (int r = 0; r < 4; ++r) {
    for (int k = 0; k < 4; ++k)
      std::printf("%f ", static_cast<double>(m[4 * k + r]));
    std::printf("\n");
  }
}

void ScnMatrix4::multiply(const ScnMatrix4& b)
{
  // Every column of the product needs all the old columns of this matrix, so nothing may be
  // overwritten until the end. This also allows b to be this matrix.
  ScnMatrix4 p;
  for (int k = 0; k < 4; ++k)
    for (int r = 0; r < 4; ++r)
      p.m[4 * k + r] = m[r] * b.m[4 * k] + m[4 + r] * b.m[4 * k + 1] + m[8 + r] * b.m[4 * k + 2] + m[12 + r] * b.m[4 * k + 3];
  assign(p);
}

void ScnMatrix4::premultiply(const ScnMatrix4& b)
{
  // multiply extends on the right only, so the product b * this is formed in a copy of b and then
  // taken over.
  ScnMatrix4 p = b;
  p.multiply(*this);
  assign(p);
}

void ScnMatrix4::inverse(ScnMatrix4& out) const
{
  const float* a = m;
  float inv[16];
  // inv receives the adjugate, that is, the cofactors already transposed; only the division by the
  // determinant is left for the end.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Row 0 of the adjugate times column 0 of the matrix is the determinant. For a diagonal of 2, 4,
  // 5, 1, inv[0] is 20 and det is 40, so out.m[0] becomes 0.5.
  const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  for (int i = 0; i < 16; ++i)
    out.m[i] = inv[i] / det;
}

void ScnMatrix4::invert()
{
  ScnMatrix4 out;
  inverse(out);
  assign(out);
}

void ScnMatrix4::transpose()
{
  // k starts past the diagonal so that each pair is swapped once; a full loop would swap every
  // pair back.
  for (int r = 0; r < 4; ++r)
    for (int k = r + 1; k < 4; ++k) {
      const float t = m[4 * k + r];
      m[4 * k + r] = m[4 * r + k];
      m[4 * r + k] = t;
    }
}

ScnVec3 ScnMatrix4::transformPoint(float x, float y, float z) const
{
  float v[3] = {x, y, z};
  transformPoint(v);
  return ScnVec3(v[0], v[1], v[2]);
}

ScnVec3 ScnMatrix4::transformPoint(const ScnVec3& p) const
{
  return transformPoint(p.x, p.y, p.z);
}

void ScnMatrix4::transformPoint(float* xyz) const
{
  // The old coordinates are kept in locals because the y and z results still need them after
  // xyz[0] is overwritten.
  const float x = xyz[0], y = xyz[1], z = xyz[2];
  // w is 1 for a matrix whose last row is (0, 0, 0, 1). After frustum alone it is -z, and dividing
  // by it makes distant points draw together.
  const float w = m[3] * x + m[7] * y + m[11] * z + m[15];
  const float inv = 1.0f / w;
  xyz[0] = (m[0] * x + m[4] * y + m[8] * z + m[12]) * inv;
  xyz[1] = (m[1] * x + m[5] * y + m[9] * z + m[13]) * inv;
  xyz[2] = (m[2] * x + m[6] * y + m[10] * z + m[14]) * inv;
}

ScnVec3 ScnMatrix4::transformPointAffine(const ScnVec3& p) const
{
  return ScnVec3(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                 m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
}

ScnVec3 ScnMatrix4::transformVector(const ScnVec3& v) const
{
  // This is the image of v less the image of the origin, so a translation cancels: with a shift of
  // 5 along x, (1, 0, 0) goes to 6 and comes back as 1.
  ScnVec3 p = transformPoint(v);
  return ScnVec3(p.x - m[12] / m[15], p.y - m[13] / m[15], p.z - m[14] / m[15]);
}

void ScnMatrix4::transform4(float* v) const
{
  const float x = v[0], y = v[1], z = v[2], w = v[3];
  for (int r = 0; r < 4; ++r)
    v[r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r] * w;
}

void ScnMatrix4::transformTransposed4(float* v) const
{
  // The result dotted with p equals v dotted with M * p, so plane coefficients given in the
  // transformed space come out for the space before the transform.
  const float a = v[0], b = v[1], c = v[2], d = v[3];
  for (int i = 0; i < 4; ++i)
    v[i] = a * m[4 * i] + b * m[4 * i + 1] + c * m[4 * i + 2] + d * m[4 * i + 3];
}

void ScnMatrix4::translate(float tx, float ty, float tz)
{
  ScnMatrix4 t;
  t.makeIdentity();
  t.m[12] = tx;
  t.m[13] = ty;
  t.m[14] = tz;
  // Being on the right, the shift is subject to what the matrix already holds: after scale(2), a
  // translation by 1 moves the origin by 2.
  multiply(t);
}

void ScnMatrix4::translate(const ScnVec3& t)
{
  translate(t.x, t.y, t.z);
}

void ScnMatrix4::scale(float sx, float sy, float sz)
{
  ScnMatrix4 t;
  t.makeIdentity();
  t.m[0] = sx;
  t.m[5] = sy;
  t.m[10] = sz;
  multiply(t);
}

void ScnMatrix4::scale(const ScnVec3& s)
{
  scale(s.x, s.y, s.z);
}

void ScnMatrix4::scale(float s)
{
  scale(s, s, s);
}

void ScnMatrix4::scaleAbout(float sx, float sy, float sz, float px, float py, float pz)
{
  // Read from the last call up: p goes to the origin, the scale acts, and p goes back, so p stays
  // fixed. Scaling by 2 about x = 3 takes 5 to 2, then 4, then 7.
  translate(px, py, pz);
  scale(sx, sy, sz);
  translate(-px, -py, -pz);
}

void ScnMatrix4::scaleAbout(const ScnVec3& s, const ScnVec3& p)
{
  scaleAbout(s.x, s.y, s.z, p.x, p.y, p.z);
}

void ScnMatrix4::rotate(float angle, float ax, float ay, float az)
{
  ScnVec3 a(ax, ay, az);
  // The formula below is a rotation only for a unit axis. With a zero axis the upper 3x3 part
  // would be just the cosine on the diagonal.
  a.normalize();
  const float theta = angle * kGrausParaRadianos;
  const float co = std::cos(theta), si = std::sin(theta), u = 1.0f - co;
  const float x = a.x, y = a.y, z = a.z;
  ScnMatrix4 t = zero();
  // Columns are written one after another. A turn of 90 about z gives m[1] near 1 and m[4] near
  // -1, so the x axis goes to y.
  t.m[0] = co + x * x * u;
  t.m[1] = x * y * u + z * si;
  t.m[2] = x * z * u - y * si;
  t.m[4] = x * y * u - z * si;
  t.m[5] = co + y * y * u;
  t.m[6] = y * z * u + x * si;
  t.m[8] = x * z * u + y * si;
  t.m[9] = y * z * u - x * si;
  t.m[10] = co + z * z * u;
  t.m[15] = 1.0f;
  multiply(t);
}

void ScnMatrix4::rotate(float angle, const ScnVec3& axis)
{
  rotate(angle, axis.x, axis.y, axis.z);
}

void ScnMatrix4::rotateAbout(float angle, float ax, float ay, float az, float px, float py, float pz)
{
  translate(px, py, pz);
  rotate(angle, ax, ay, az);
  translate(-px, -py, -pz);
}

void ScnMatrix4::rotateAbout(float angle, const ScnVec3& axis, const ScnVec3& p)
{
  rotateAbout(angle, axis.x, axis.y, axis.z, p.x, p.y, p.z);
}

void ScnMatrix4::rotateQuat(const float* q)
{
  // Goes through rotate by way of angle and axis, so the angle from scnQuatAngle is taken as
  // degrees.
  rotate(scnQuatAngle(q), scnQuatAxis(q));
}

void ScnMatrix4::rotateQuatAbout(const float* q, const ScnVec3& p)
{
  translate(p);
  rotateQuat(q);
  translate(p.negated());
}

void ScnMatrix4::lookAt(const ScnVec3& eye, const ScnVec3& center, const ScnVec3& up)
{
  ScnVec3 f = ScnVec3::difference(center, eye);
  f.normalize();
  ScnVec3 s;
  // up need not be perpendicular to the line of sight, since u is rebuilt from s and f, but it
  // must not be parallel to it: the cross product would be zero and give no sideways direction.
  s.cross(f, up);
  s.normalize();
  ScnVec3 u;
  u.cross(s, f);
  u.normalize();
  ScnMatrix4 t;
  // The rows are the eye's right, up and backward directions, so the viewing direction ends on -z.
  t.fromRows(s, u, f.negated());
  multiply(t);
  // Given last, it acts first: the eye must be at the origin before the axes are turned.
  translate(eye.negated());
}

void ScnMatrix4::ortho(float l, float r, float b, float t, float n, float f)
{
  ScnMatrix4 o = zero();
  o.m[0] = 2.0f / (r - l);
  o.m[5] = 2.0f / (t - b);
  // Depth runs from -1 at z = -n to 1 at z = -f. With n = 1 and f = 3, m[10] is -1 and m[14] is
  // -2, so z = -1 gives -1 and z = -3 gives 1.
  o.m[10] = 2.0f / (n - f);
  o.m[12] = -(r + l) / (r - l);
  o.m[13] = -(t + b) / (t - b);
  o.m[14] = -(f + n) / (f - n);
  o.m[15] = 1.0f;
  multiply(o);
}

void ScnMatrix4::frustum(float l, float r, float b, float t, float n, float f)
{
  ScnMatrix4 o = zero();
  o.m[0] = 2.0f * n / (r - l);
  o.m[5] = 2.0f * n / (t - b);
  o.m[8] = (r + l) / (r - l);
  o.m[9] = (t + b) / (t - b);
  o.m[10] = (n + f) / (n - f);
  // Puts -z into w for the later division. With n = 1 and f = 3, m[10] is -2 and m[14] is -3: z =
  // -3 gives 3 over w = 3, which is depth 1.
  o.m[11] = -1.0f;
  o.m[14] = 2.0f * n * f / (n - f);
  o.m[15] = 0.0f;
  multiply(o);
}

void ScnMatrix4::perspective(float fovy, float aspect, float n, float f)
{
  // fovy is the whole vertical angle, and 1/360 halves it while converting to radians. With fovy
  // 90, n 1 and aspect 2, h is about 1 and w about 2.
  const float h = static_cast<float>(std::tan(fovy * 3.14159f * (1.0 / 360.0)) * n);
  const float w = h * aspect;
  frustum(-w, w, -h, h, n, f);
}
