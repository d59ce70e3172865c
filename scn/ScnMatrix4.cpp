#include "ScnMatrix4.h"

void ScnMatrix4::makeIdentity()
{
  for (int i = 0; i < 16; ++i)
    m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

ScnMatrix4 ScnMatrix4::identity()
{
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

bool ScnMatrix4::isIdentity() const
{
  for (int i = 0; i < 16; ++i) {
    // -0.0f compares equal to 0.0f, so a negated zero still counts as zero.
    if (m[i] != ((i % 5 == 0) ? 1.0f : 0.0f))
      return false;
  }
  return true;
}
