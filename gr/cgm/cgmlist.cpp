// The player's growable list of pointers with 1-based positions.

#include <cstdlib>
#include <cstring>

#include "CgmList.h"

namespace {

bool grow(CgmList *list, int capacity) {
  // On failure realloc leaves the old block valid, and items and capacity change only after the
  // check, so the list stays usable.
  void *items = realloc(list->items, sizeof(void *) * static_cast<size_t>(capacity));
  if (!items) return false;
  list->items = static_cast<void **>(items);
  list->capacity = capacity;
  return true;
}

}  // namespace

CgmList::~CgmList() { free(items); }

CgmList *cgmListNew() {
  CgmList *list = new CgmList;
  if (!grow(list, 8)) {
    delete list;
    return nullptr;
  }
  return list;
}

CgmList *cgmListAppend(CgmList *list, void *item) {
  if (!list) return nullptr;
  // A full list gains 32 places, so 8 becomes 40, then 72.
  if (list->count == list->capacity && !grow(list, list->capacity + 32)) return nullptr;
  list->items[list->count++] = item;
  return list;
}

CgmList *cgmListInsert(CgmList *list, int position, void *item) {
  if (!list) return nullptr;
  if (position < 1) position = 1;
  // With three items, position 3 inserts before the last one, while 9 becomes 4 and appends, with
  // nothing for memmove to shift.
  if (position > list->count) position = list->count + 1;
  if (list->count == list->capacity &&
      !grow(list, list->capacity > 0 ? 2 * list->capacity : 8))
    return nullptr;
  void **at = list->items + position - 1;
  memmove(at + 1, at, sizeof(void *) * static_cast<size_t>(list->count - position + 1));
  *at = item;
  list->count++;
  return list;
}

CgmList *cgmListRemove(CgmList *list, int position) {
  if (!list || list->count == 0 || position < 0) return nullptr;
  // Zero means the first item and a position past the end the last; negative ones were refused
  // above.
  if (position == 0) position = 1;
  if (position > list->count) position = list->count;
  void **at = list->items + position - 1;
  // Removing position 2 of 5 moves three pointers down. The removed pointer itself is not freed.
  memmove(at, at + 1, sizeof(void *) * static_cast<size_t>(list->count - position));
  list->count--;
  return list;
}

void *cgmListGet(const CgmList *list, int position) {
  if (!list || position < 1 || position > list->count) return nullptr;
  return list->items[position - 1];
}

int cgmListRemoveItem(CgmList *list, const void *item) {
  if (!list) return 0;
  for (int i = 0; i < list->count; i++)
    if (list->items[i] == item) {
      // Only the first match goes: removing B from A, B, B returns 2 and keeps the second B.
      cgmListRemove(list, i + 1);
      return i + 1;
    }
  return 0;
}
