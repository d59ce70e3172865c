// One node of a DsList: the value and the next node.
#ifndef DS_LIST_NODE_H
#define DS_LIST_NODE_H

template <typename T>
struct DsListNode {
  T value;
  DsListNode* next;
};

#endif
