// The tree's node list: one singly linked list in pre-order, nesting given by the depths alone
// (a node's children are the deeper nodes that follow it, up to the next one that is not
// deeper). Adding, deleting, parents and the shown flags.
#include "keltreeint.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

// The list seen by position: made again from the list (one pass) when it is used after a change
// of the list's order, a depth or a state, so that an operation that changes none of them (a key
// that moves the current node, a mark, a drawing) costs the same at any size.
struct KelTreeIndex
{
  bool current = false;
  std::vector<KelTreeNode*> nodes; // by id
  std::vector<int> shownUpTo;      // by id: the shown nodes up to and including it
  std::vector<int> shownIds;       // by row: the id of each shown node
  int deepestShown = 0;
  std::unordered_set<KelTreeNode*> marked;
  unsigned long changes = 0;
  long visits = 0;
};

namespace
{

KelTreeIndex& indexOf(KelTreeData* d)
{
  if (!d->index)
    d->index = new KelTreeIndex();
  return *d->index;
}

// The shown flags as the drawing uses them: no collapsed branch (or collapsed node) encloses
// the node, and nothing but the root is shown under a collapsed root.
KelTreeIndex& currentIndex(KelTreeData* d)
{
  KelTreeIndex& x = indexOf(d);
  if (x.current)
    return x;
  x.nodes.clear();
  x.shownUpTo.clear();
  x.shownIds.clear();
  x.deepestShown = 0;
  const bool rootCollapsed = d->first && d->first->state == KEL_TREE_COLLAPSED;
  int hiding = 0;
  int shown = 1;
  int id = 0;
  for (KelTreeNode* n = d->first; n; n = n->next, ++id)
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
    n->id = id;
    x.nodes.push_back(n);
    if (n->shown)
    {
      x.shownIds.push_back(id);
      x.deepestShown = std::max(x.deepestShown, n->depth);
    }
    x.shownUpTo.push_back(static_cast<int>(x.shownIds.size()));
  }
  x.visits += id;
  x.current = true;
  return x;
}

} // namespace

void kelTreeListChanged(KelTreeData* d)
{
  if (!d)
    return;
  KelTreeIndex& x = indexOf(d);
  x.current = false;
  ++x.changes;
}

void kelTreeSetMarked(KelTreeData* d, KelTreeNode* n, int marked)
{
  if (!d || !n)
    return;
  KelTreeIndex& x = indexOf(d);
  n->marked = marked ? 1 : 0;
  if (n->marked)
    x.marked.insert(n);
  else
    x.marked.erase(n);
  ++x.changes;
}

std::vector<std::pair<int, KelTreeNode*>> kelTreeMarkedAfter(KelTreeData* d, int id)
{
  std::vector<std::pair<int, KelTreeNode*>> r;
  if (!d)
    return r;
  KelTreeIndex& x = currentIndex(d);
  for (KelTreeNode* n : x.marked)
  {
    if (n->id > id)
      r.emplace_back(n->id, n);
  }
  x.visits += static_cast<long>(x.marked.size());
  std::sort(r.begin(), r.end());
  return r;
}

unsigned long kelTreeChanges(KelTreeData* d)
{
  return d ? indexOf(d).changes : 0;
}

int kelTreeShownId(KelTreeData* d, int row)
{
  if (!d || row < 0)
    return -1;
  const KelTreeIndex& x = currentIndex(d);
  return row < static_cast<int>(x.shownIds.size()) ? x.shownIds[static_cast<size_t>(row)] : -1;
}

int kelTreeShownUpTo(KelTreeData* d, int id)
{
  if (!d || id < 0)
    return 0;
  const KelTreeIndex& x = currentIndex(d);
  return id < static_cast<int>(x.shownUpTo.size()) ? x.shownUpTo[static_cast<size_t>(id)]
                                                     : static_cast<int>(x.shownIds.size());
}

int kelTreeDeepestShown(KelTreeData* d)
{
  return d ? currentIndex(d).deepestShown : 0;
}

long kelTreeVisits(KelTreeData* d)
{
  return d ? indexOf(d).visits : 0;
}

void kelTreeCountVisits(KelTreeData* d, long nodes)
{
  if (d)
    indexOf(d).visits += nodes;
}

void kelTreeFreeIndex(KelTreeData* d)
{
  if (!d)
    return;
  delete d->index;
  d->index = nullptr;
}

KelTreeNode* kelTreeNodeAt(KelTreeData* d, int id)
{
  if (!d || id < 0)
    return nullptr;
  const KelTreeIndex& x = currentIndex(d);
  return id < static_cast<int>(x.nodes.size()) ? x.nodes[static_cast<size_t>(id)] : nullptr;
}

int kelTreeIdOf(KelTreeData* d, const KelTreeNode* n)
{
  if (!d || !n)
    return -1;
  const KelTreeIndex& x = currentIndex(d);
  // A node of another list (or none) is not at its id here.
  const int id = n->id;
  return id >= 0 && id < static_cast<int>(x.nodes.size()) && x.nodes[static_cast<size_t>(id)] == n ? id : -1;
}

int kelTreeCount(KelTreeData* d)
{
  return d ? static_cast<int>(currentIndex(d).nodes.size()) : 0;
}

KelTreeNode* kelTreeLast(KelTreeData* d)
{
  if (!d)
    return nullptr;
  const KelTreeIndex& x = currentIndex(d);
  return x.nodes.empty() ? nullptr : x.nodes.back();
}

KelTreeNode* kelTreeBefore(KelTreeData* d, const KelTreeNode* n)
{
  const int id = kelTreeIdOf(d, n);
  return id > 0 ? kelTreeNodeAt(d, id - 1) : nullptr;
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

// The index is made again by a walk of every node after each change of the list: a node of a few
// words keeps that walk within few pages (a picture of its own is kept apart).
static_assert(sizeof(KelTreeNode) <= 96, "a tree node holds no picture in itself");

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
  std::free(n->ownImage);
  std::free(n->ownExpandedImage);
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
  indexOf(d).marked.clear();
  kelTreeListChanged(d);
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
  kelTreeListChanged(d);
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
    if (p->marked)
      kelTreeSetMarked(d, p, 0);
    kelTreeFreeNode(p);
    p = next;
  } while (p && p->depth > depth);
  before->next = p;
  kelTreeListChanged(d);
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

int kelTreeDeleteRun(KelTreeData* d, int id, int count)
{
  if (!d || id <= 0 || count <= 0)
    return 0;
  KelTreeNode* before = kelTreeNodeAt(d, id - 1);
  if (!before)
    return 0;
  // Each deletion leaves the next node at the same id, right after the same node.
  int deleted = 0;
  bool currentGone = false, anchorGone = false;
  while (deleted < count && before->next)
  {
    unlinkSubtree(d, before, before->next, &currentGone, &anchorGone);
    ++deleted;
  }
  settle(d, before, currentGone, anchorGone);
  return deleted;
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
  if (d && d->first)
    currentIndex(d);
}

int kelTreeShownCount(KelTreeData* d)
{
  return d ? static_cast<int>(currentIndex(d).shownIds.size()) : 0;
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
