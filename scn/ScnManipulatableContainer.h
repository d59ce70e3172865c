// The scene objects a 3D view shows: found by id in constant time after a pick, and visited
// newest first by the drawing and picking passes. The container never owns its objects.
#ifndef SCN_MANIPULATABLE_CONTAINER_H
#define SCN_MANIPULATABLE_CONTAINER_H

#include "DsArray.h"
#include "DsList.h"
#include "DsListIterator.h"

class ScnManipulatable;

class ScnManipulatableContainer {
public:
  // n slots, all empty.
  explicit ScnManipulatableContainer(int n);
  ScnManipulatableContainer(const ScnManipulatableContainer&) = delete;
  ScnManipulatableContainer& operator=(const ScnManipulatableContainer&) = delete;
  virtual ~ScnManipulatableContainer();

  // The object with that id, or null; never changes the container.
  ScnManipulatable* get(unsigned id) const;
  // Adding an object already held changes nothing.
  void add(ScnManipulatable* object);
  void remove(ScnManipulatable* object);
  bool removeById(unsigned id);
  // Every slot empty (the number of slots stays) and the list emptied.
  void clear();

  // One cursor per container: first() restarts any iteration in progress. Null at the end.
  ScnManipulatable* first();
  ScnManipulatable* next();

  // Number of slots (the largest id the container can answer without growing, plus one).
  int getSize() const { return byId.getSize(); }

private:
  DsArray<ScnManipulatable*> byId;
  DsList<ScnManipulatable*> list;
  DsListIterator<ScnManipulatable*> cursor;
  bool cursorAhead;
};

#endif
