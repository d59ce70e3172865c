// A singly linked list: insertion at the head or the tail, removal of the node holding a value, removal of
// the head or of the node after a position, walking from the head.
#ifndef DS_LIST_H
#define DS_LIST_H

#include "DsListIterator.h"
#include "DsListNode.h"

template <typename T>
class DsList {
public:
  DsList() : head(nullptr), tail(nullptr) {}
  DsList(const DsList&) = delete;
  DsList& operator=(const DsList&) = delete;
  virtual ~DsList() { clear(); }

  DsListIterator<T> insertHead(const T& value)
  {
    DsListNode<T>* n = allocNode(value);
    n->next = head;
    head = n;
    if (!tail)
      tail = n;
    return DsListIterator<T>(n);
  }

  DsListIterator<T> insertTail(const T& value)
  {
    DsListNode<T>* n = allocNode(value);
    n->next = nullptr;
    if (tail)
      tail->next = n;
    else
      head = n;
    tail = n;
    return DsListIterator<T>(n);
  }

  // Unlinks and releases the first node holding the value: 1 when found, 0 when not.
  int remove(const T& value)
  {
    DsListNode<T>* before = nullptr;
    for (DsListNode<T>* n = head; n; before = n, n = n->next) {
      if (n->value == value)
        return unlink(before, n);
    }
    return 0;
  }

  int removeHead() { return head ? unlink(nullptr, head) : 0; }

  // With a null position, the head; otherwise the node after the position (0 when none).
  int removeAfter(DsListIterator<T> it)
  {
    DsListNode<T>* before = it.getNode();
    if (!before)
      return removeHead();
    return before->next ? unlink(before, before->next) : 0;
  }

  void clear()
  {
    while (removeHead()) {
    }
  }

  DsListIterator<T> begin() const { return DsListIterator<T>(head); }
  DsListNode<T>* getHead() const { return head; }
  DsListNode<T>* getTail() const { return tail; }
  bool contains(const T& value) const
  {
    for (DsListNode<T>* n = head; n; n = n->next)
      if (n->value == value)
        return true;
    return false;
  }

protected:
  virtual DsListNode<T>* allocNode(const T& value) { return new DsListNode<T>{value, nullptr}; }
  virtual void releaseNode(DsListNode<T>* node) { delete node; }

private:
  int unlink(DsListNode<T>* before, DsListNode<T>* n)
  {
    if (before)
      before->next = n->next;
    else
      head = n->next;
    if (tail == n)
      tail = before;
    releaseNode(n);
    return 1;
  }

  DsListNode<T>* head;
  DsListNode<T>* tail;
};

#endif
