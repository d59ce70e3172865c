#include "ScnManipulatable.h"

#include <atomic>

namespace {
// Objects are made on a load's thread too (a project's horizons while it opens off the loop).
std::atomic<int> proximoId{0};
}

ScnManipulatable::ScnManipulatable() : id(proximoId++) {}

ScnManipulatable::ScnManipulatable(const ScnManipulatable&) : id(proximoId++) {}

ScnManipulatable& ScnManipulatable::operator=(const ScnManipulatable&)
{
  return *this;
}

ScnManipulatable::~ScnManipulatable() = default;

int ScnManipulatable::getId() const
{
  return id;
}

bool ScnManipulatable::accepts(int, bool, bool, bool)
{
  return true;
}
