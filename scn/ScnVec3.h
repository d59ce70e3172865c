// A point or direction of three single-precision floats.
#ifndef SCN_VEC3_H
#define SCN_VEC3_H

class ScnVec3 {
public:
  float x, y, z;

  ScnVec3() : x(0.0f), y(0.0f), z(0.0f) {}
  ScnVec3(float vx, float vy, float vz) : x(vx), y(vy), z(vz) {}

  void set(float vx, float vy, float vz);
  // this = a x b
  void cross(const ScnVec3& a, const ScnVec3& b);
  float dot(const ScnVec3& b) const;
  void add(const ScnVec3& b);
  void subtract(const ScnVec3& b);
  void scaleBy(float s);
  static ScnVec3 sum(const ScnVec3& a, const ScnVec3& b);
  static ScnVec3 difference(const ScnVec3& a, const ScnVec3& b);
  static ScnVec3 scaled(float s, const ScnVec3& a);
  ScnVec3 negated() const;
  float length() const;
  // Divides by the length; a vector not longer than 1e-7 is left as it is.
  void normalize();
};

#endif
