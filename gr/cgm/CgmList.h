#pragma once
// The player's growable list of pointers, addressed by 1-based positions. The list owns its
// array of pointers, not what they point to.

struct CgmList {
  int capacity = 0;
  void **items = nullptr;
  int count = 0;

  CgmList() = default;
  CgmList(const CgmList &) = delete;
  CgmList &operator=(const CgmList &) = delete;
  ~CgmList();
};

// A list with room for 8 items.
CgmList *cgmListNew();
// Adds the item at the end (room grows by 32); null for a null list or when memory runs out.
CgmList *cgmListAppend(CgmList *list, void *item);
// Puts the item at the position (below 1: first; beyond the count: last); room doubles.
CgmList *cgmListInsert(CgmList *list, int position, void *item);
// Drops the item at the position (0: the first; beyond the count: the last) without freeing it;
// null for a null or empty list or a negative position.
CgmList *cgmListRemove(CgmList *list, int position);
// The item at 1..count, else null.
void *cgmListGet(const CgmList *list, int position);
// Drops the first entry equal to the item; its position, or 0 when absent.
int cgmListRemoveItem(CgmList *list, const void *item);
