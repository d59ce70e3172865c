// A 4x4 single-precision transform in OpenGL's column-major layout.
#ifndef SCN_MATRIX4_H
#define SCN_MATRIX4_H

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
  // True only when elements 0, 5, 10, 15 are exactly 1 and all others exactly 0.
  bool isIdentity() const;
};

#endif
