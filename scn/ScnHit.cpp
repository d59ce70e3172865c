/*
 * Keeps one pick record, borrowing the array of names instead of copying it.
 */
#include "ScnHit.h"

#include <cstdio>

ScnHit::ScnHit() : zmin(0), zmax(0), nameCount(0), names(nullptr) {}

ScnHit::~ScnHit() = default;

void ScnHit::set(unsigned zn, unsigned zx, int count, const unsigned* n)
{
  zmin = zn;
  zmax = zx;
  nameCount = count;
  names = n;
}

unsigned ScnHit::getZmin() const
{
  return zmin;
}

unsigned ScnHit::getZmax() const
{
  return zmax;
}

int ScnHit::getNameCount() const
{
  return nameCount;
}

const unsigned* ScnHit::getNames() const
{
  return names;
}

void ScnHit::print() const
{
  std::printf("[%u, %u] (", zmin, zmax);
  // A fresh hit has a count of 0, so its null names pointer is not read and the parentheses stay
  // empty.
  for (int i = 0; i < nameCount; ++i)
    std::printf("%u ", names[i]);
  std::printf(")\n");
}
