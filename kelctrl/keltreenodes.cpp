// The tree's node list: one singly linked list in pre-order, nesting given by the depths alone
// (a node's children are the deeper nodes that follow it, up to the next one that is not
// deeper). Adding, deleting, parents and the shown flags.
#include "keltreeint.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

KelTreeNode* kelTreeNodeAt(KelTreeData* d, int id)
{
  if (!d || id < 0)
    return nullptr;
  KelTreeNode* n = d->first;
  for (int i = 0; n && i < id; ++i)
    n = n->next;
  return n;
}

int kelTreeIdOf(KelTreeData* d, const KelTreeNode* n)
{
  int id = 0;
  for (KelTreeNode* p = d ? d->first : nullptr; p; p = p->next, ++id)
  {
    if (p == n)
      return id;
  }
  return -1;
}

int kelTreeCount(KelTreeData* d)
{
  int count = 0;
  for (KelTreeNode* p = d ? d->first : nullptr; p; p = p->next)
    ++count;
  return count;
}

KelTreeNode* kelTreeLast(KelTreeData* d)
{
  KelTreeNode* p = d ? d->first : nullptr;
  while (p && p->next)
    p = p->next;
  return p;
}

KelTreeNode* kelTreeBefore(KelTreeData* d, const KelTreeNode* n)
{
  for (KelTreeNode* p = d ? d->first : nullptr; p; p = p->next)
  {
    if (p->next == n)
      return p;
  }
  return nullptr;
}

int kelTreeIdText(const char* idText)
{
  if (!idText)
    return 0;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(idText, &end, 10);
  if (end == idText)
    return 0;
  // A number too large for an int names no node; keep it out of range rather than wrapped.
  if (errno == ERANGE || v > INT_MAX || v < INT_MIN)
    return -1;
  return static_cast<int>(v);
}

KelTreeNode* kelTreeNodeNamed(KelTreeData* d, const char* idText)
{
  if (!d)
    return nullptr;
  if (!idText || !*idText)
    return d->current;
  return kelTreeNodeAt(d, kelTreeIdText(idText));
}

KelTreeNode* kelTreeNewNode(int kind, int depth, int state)
{
  KelTreeNode* n = static_cast<KelTreeNode*>(std::calloc(1, sizeof(KelTreeNode)));
  if (!n)
    return nullptr;
  n->kind = kind;
  n->depth = depth;
  n->state = state;
  n->shown = 1;
  return n;
}

void kelTreeFreeNode(KelTreeNode* n)
{
  if (!n)
    return;
  std::free(n->name);
  std::free(n);
}

void kelTreeFreeAll(KelTreeData* d)
{
  KelTreeNode* n = d->first;
  while (n)
  {
    KelTreeNode* next = n->next;
    kelTreeFreeNode(n);
    n = next;
  }
  d->first = d->current = d->anchor = nullptr;
}

KelTreeNode* kelTreeAddAfter(KelTreeData* d, KelTreeNode* reference, int kind)
{
  if (!d || !reference)
    return nullptr;
  const int depth = reference->kind == KEL_TREE_BRANCH ? reference->depth + 1 : reference->depth;
  KelTreeNode* n = kelTreeNewNode(kind, depth, d->addExpanded ? KEL_TREE_EXPANDED : KEL_TREE_COLLAPSED);
  if (!n)
    return nullptr;
  n->next = reference->next;
  reference->next = n;
  return n;
}

namespace
{

// Unlinks and frees n and the deeper nodes that follow it; before is the node in front of n.
// Reports whether the current node and the anchor went with them.
void unlinkSubtree(KelTreeData* d, KelTreeNode* before, KelTreeNode* n, bool* currentGone, bool* anchorGone)
{
  const int depth = n->depth;
  KelTreeNode* p = n;
  do
  {
    KelTreeNode* next = p->next;
    if (p == d->current)
      *currentGone = true;
    if (p == d->anchor)
      *anchorGone = true;
    kelTreeFreeNode(p);
    p = next;
  } while (p && p->depth > depth);
  before->next = p;
}

// After a deletion: the current node and the anchor may not name freed nodes.
void settle(KelTreeData* d, KelTreeNode* replacement, bool currentGone, bool anchorGone)
{
  if (currentGone)
    d->current = d->anchor = replacement;
  else if (anchorGone)
    d->anchor = replacement;
}

} // namespace

void kelTreeDeleteSelected(KelTreeData* d, KelTreeNode* n)
{
  if (!d || !n || n == d->first)
    return;
  KelTreeNode* before = kelTreeBefore(d, n);
  if (!before)
    return;
  bool currentGone = false, anchorGone = false;
  unlinkSubtree(d, before, n, &currentGone, &anchorGone);
  settle(d, before, currentGone, anchorGone);
}

void kelTreeDeleteChildren(KelTreeData* d, KelTreeNode* n)
{
  if (!d || !n || n->kind != KEL_TREE_BRANCH)
    return;
  bool currentGone = false, anchorGone = false;
  while (n->next && n->next->depth > n->depth)
    unlinkSubtree(d, n, n->next, &currentGone, &anchorGone);
  KelTreeNode* before = n == d->first ? n : kelTreeBefore(d, n);
  settle(d, before, currentGone, anchorGone);
}

void kelTreeDeleteMarked(KelTreeData* d, KelTreeNode* from)
{
  if (!d || !from)
    return;
  KelTreeNode* before = kelTreeBefore(d, from);
  KelTreeNode* n = from;
  while (n)
  {
    if (n->marked && n != d->first && before)
    {
      bool currentGone = false, anchorGone = false;
      unlinkSubtree(d, before, n, &currentGone, &anchorGone);
      settle(d, before, currentGone, anchorGone);
      n = before->next;
      continue;
    }
    before = n;
    n = n->next;
  }
}

KelTreeNode* kelTreeParent(KelTreeData* d, const KelTreeNode* n)
{
  // Walking back from n, the first shallower node: the last shallower one before n.
  KelTreeNode* parent = nullptr;
  for (KelTreeNode* p = d && n ? d->first : nullptr; p && p != n; p = p->next)
  {
    if (p->depth < n->depth)
      parent = p;
  }
  return parent;
}

void kelTreeComputeShown(KelTreeData* d)
{
  if (!d || !d->first)
    return;
  const bool rootCollapsed = d->first->state == KEL_TREE_COLLAPSED;
  int hiding = 0;
  int shown = 1;
  for (KelTreeNode* n = d->first; n; n = n->next)
  {
    if (n->depth <= hiding)
    {
      hiding = 0;
      shown = 1;
    }
    if (hiding == 0 && shown == 1 && n->state == KEL_TREE_COLLAPSED)
      hiding = n->depth;
    n->shown = shown;
    if (rootCollapsed || hiding != 0)
      shown = 0;
  }
}

int kelTreeShownCount(KelTreeData* d)
{
  int count = 0;
  for (KelTreeNode* p = d ? d->first : nullptr; p; p = p->next)
    count += p->shown ? 1 : 0;
  return count;
}

int kelTreeSetAnchorText(KelTreeData* d, const char* idText)
{
  if (!d)
    return 0;
  KelTreeNode* n = idText ? kelTreeNodeAt(d, kelTreeIdText(idText)) : d->first;
  if (!n)
    return 0;
  d->anchor = n;
  return 1;
}

KelTreeNode* kelTreeNextSibling(KelTreeData* d, const KelTreeNode* n)
{
  if (!d || !n)
    return nullptr;
  for (KelTreeNode* p = n->next; p; p = p->next)
  {
    if (p->depth <= n->depth)
      return p->depth == n->depth ? p : nullptr;
  }
  return nullptr;
}

int kelTreeMaxChildDepth(KelTreeData* d)
{
  int deepest = 0;
  for (KelTreeNode* p = d ? d->first : nullptr; p; p = p->next)
  {
    if (p->kind == KEL_TREE_BRANCH && p->depth + 1 > deepest)
      deepest = p->depth + 1;
  }
  return deepest;
}
