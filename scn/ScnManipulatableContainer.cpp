#include "ScnManipulatableContainer.h"

#include "ScnManipulatable.h"

ScnManipulatableContainer::ScnManipulatableContainer(int n) : byId(2.0f), cursorAhead(false)
{
  if (n > 0 && byId.setSize(n)) {
    for (int i = 0; i < n; ++i)
      byId[i] = nullptr;
  }
}

ScnManipulatableContainer::~ScnManipulatableContainer()
{
  clear();
}

ScnManipulatable* ScnManipulatableContainer::get(unsigned id) const
{
  if (id >= static_cast<unsigned>(byId.getSize()))
    return nullptr;
  return byId[static_cast<int>(id)];
}

void ScnManipulatableContainer::add(ScnManipulatable* object)
{
  if (!object || object->getId() < 0)
    return;
  const int id = object->getId();
  if (get(static_cast<unsigned>(id)))
    return;
  const int old = byId.getSize();
  if (id > old) {
    // Room for twice the id, so that a run of new ids does not grow the array each time.
    const int wanted = id > (1 << 30) - 1 ? id + 1 : 2 * id;
    if (!byId.setSize(wanted))
      return;
    for (int i = old; i < wanted; ++i)
      byId[i] = nullptr;
  }
  byId.at(id) = object;
  list.insertHead(object);
}

void ScnManipulatableContainer::remove(ScnManipulatable* object)
{
  if (object && object->getId() >= 0 && get(static_cast<unsigned>(object->getId())) == object)
    removeById(static_cast<unsigned>(object->getId()));
}

bool ScnManipulatableContainer::removeById(unsigned id)
{
  ScnManipulatable* object = get(id);
  if (!object)
    return false;
  // The cursor must not be left on a released node: it moves on, and the next call to next()
  // answers the object it moved to, so a loop that removes its current object skips nothing.
  if (cursor.valid() && cursor.value() == object) {
    cursor.advance();
    cursorAhead = true;
  }
  list.remove(object);
  byId[static_cast<int>(id)] = nullptr;
  return true;
}

void ScnManipulatableContainer::clear()
{
  for (int i = 0; i < byId.getSize(); ++i)
    byId[i] = nullptr;
  list.clear();
  cursor = DsListIterator<ScnManipulatable*>();
  cursorAhead = false;
}

ScnManipulatable* ScnManipulatableContainer::first()
{
  cursor = list.begin();
  cursorAhead = false;
  return cursor.valid() ? cursor.value() : nullptr;
}

ScnManipulatable* ScnManipulatableContainer::next()
{
  if (!cursor.valid())
    return nullptr;
  if (cursorAhead)
    cursorAhead = false;
  else
    cursor.advance();
  return cursor.valid() ? cursor.value() : nullptr;
}
