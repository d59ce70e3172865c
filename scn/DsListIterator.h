// A position in a DsList: one node pointer, null at the end.
#ifndef DS_LIST_ITERATOR_H
#define DS_LIST_ITERATOR_H

#include "DsListNode.h"

template <typename T>
class DsListIterator {
public:
  DsListIterator(DsListNode<T>* n = nullptr) : node(n) {}
  bool valid() const { return node != nullptr; }
  T& value() const { return node->value; }
  void advance() { node = node->next; }
  DsListNode<T>* getNode() const { return node; }

private:
  DsListNode<T>* node;
};

#endif
