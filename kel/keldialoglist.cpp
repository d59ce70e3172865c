// The list of every existing dialog, newest first, with one shared iteration cursor.
#include "kelcore.h"

#include <cstdlib>

namespace
{

struct Node
{
  KelElement* dialog;
  Node* next;
};

Node* head = nullptr;
// The node the next step will return, not the one last returned; null ends the iteration.
Node* cursor = nullptr;

} // namespace

void kelDialogListAdd(KelElement* dialog)
{
  if (!dialog)
    return;
  Node* n = static_cast<Node*>(std::malloc(sizeof(Node)));
  if (!n)
    return;
  n->dialog = dialog;
  n->next = head;
  head = n;
}

void kelDialogListRemove(KelElement* dialog)
{
  // p addresses the link that leads to the node, so the head needs no case of its own.
  for (Node** p = &head; *p; p = &(*p)->next)
  {
    if ((*p)->dialog == dialog)
    {
      Node* n = *p;
      // Moving the cursor on lets a dialog be removed during an iteration without the next step
      // reading freed memory.
      if (cursor == n)
        cursor = n->next;
      *p = n->next;
      std::free(n);
      return;
    }
  }
}

KelElement* kelDialogListPop(void)
{
  if (!head)
    return nullptr;
  Node* n = head;
  if (cursor == n)
    cursor = n->next;
  head = n->next;
  KelElement* d = n->dialog;
  std::free(n);
  return d;
}

KelElement* kelDialogListFirst(void)
{
  cursor = head;
  return kelDialogListNext();
}

KelElement* kelDialogListNext(void)
{
  if (!cursor)
    return nullptr;
  KelElement* d = cursor->dialog;
  cursor = cursor->next;
  return d;
}

// The predicate must not remove the dialog it is given and then answer 0, since the loop still
// reads that node's link.
KelElement* kelDialogListFind(int (*predicate)(KelElement* dialog, void* data), void* data)
{
  for (Node* n = head; n; n = n->next)
  {
    if (predicate(n->dialog, data))
      return n->dialog;
  }
  return nullptr;
}
