// A 4x4 single-precision transform in OpenGL's column-major layout.
//
// Every builder (translate, scale, rotate, lookAt, ortho, frustum, perspective ...) multiplies
// this matrix on the right by its elementary matrix, as the OpenGL matrix calls do: the
// transform given last acts first on the points. Angles are in degrees.
#ifndef SCN_MATRIX4_H
#define SCN_MATRIX4_H

#include "ScnVec3.h"

class ScnMatrix4 {
public:
  // Element of row r and column k is m[4 * k + r]; the translation is in m[12], m[13], m[14].
  // The array can be handed to glLoadMatrixf / glMultMatrixf unchanged.
  float m[16];

  // Sets this matrix to the identity.
  void makeIdentity();
  // A copy of the shared identity matrix (built on the first call, kept for the program's life).
  static ScnMatrix4 identity();
  // Copies the sixteen elements of b.
  void assign(const ScnMatrix4& b);
  // Rows 0, 1, 2 of the upper 3x3 part; no translation; last row (0, 0, 0, 1).
  void fromRows(const ScnVec3& r0, const ScnVec3& r1, const ScnVec3& r2);
  // Sixteen doubles in storage order.
  void fromDoubles(const double* values);
  // True only when elements 0, 5, 10, 15 are exactly 1 and all others exactly 0.
  bool isIdentity() const;
  // The title line (when given), then one line per row, each value as "%f ".
  void print(const char* title = nullptr) const;

  // Products: this = this * b, this = b * this.
  void multiply(const ScnMatrix4& b);
  void premultiply(const ScnMatrix4& b);
  // The inverse by cofactors; a singular matrix gives infinite or undefined elements.
  void invert();
  void inverse(ScnMatrix4& out) const;
  void transpose();

  // M * (x, y, z, 1) divided by its fourth component.
  ScnVec3 transformPoint(float x, float y, float z) const;
  ScnVec3 transformPoint(const ScnVec3& p) const;
  void transformPoint(float* xyz) const;
  // The upper 3x4 part only, without the division.
  ScnVec3 transformPointAffine(const ScnVec3& p) const;
  // The image of a direction: transformPoint(v) less the translation (m12, m13, m14) / m15.
  ScnVec3 transformVector(const ScnVec3& v) const;
  // M * (x, y, z, w), in place.
  void transform4(float* xyzw) const;
  // M^T * v, in place: component i = sum over k of v[k] * m[4 i + k].
  void transformTransposed4(float* v) const;

  // Builders.
  void translate(float tx, float ty, float tz);
  void translate(const ScnVec3& t);
  void scale(float sx, float sy, float sz);
  void scale(const ScnVec3& s);
  void scale(float s);
  void scaleAbout(float sx, float sy, float sz, float px, float py, float pz);
  void scaleAbout(const ScnVec3& s, const ScnVec3& p);
  // The rotation of glRotatef; an axis not longer than 1e-7 is used as it is.
  void rotate(float angle, float ax, float ay, float az);
  void rotate(float angle, const ScnVec3& axis);
  void rotateAbout(float angle, float ax, float ay, float az, float px, float py, float pz);
  void rotateAbout(float angle, const ScnVec3& axis, const ScnVec3& p);
  // A unit quaternion (w, x, y, z).
  void rotateQuat(const float* q);
  void rotateQuatAbout(const float* q, const ScnVec3& p);
  void lookAt(const ScnVec3& eye, const ScnVec3& center, const ScnVec3& up);
  void ortho(float l, float r, float b, float t, float n, float f);
  void frustum(float l, float r, float b, float t, float n, float f);
  void perspective(float fovy, float aspect, float n, float f);
};

#endif
