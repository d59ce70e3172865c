// Branch and leaf objects over the tree control: adding and removing keeps the tree element's
// nodes in step with the objects, and the tree's callbacks are passed on to the object behind
// the node id they name.
#include "keltreeutil.h"

#include "kel.h"
#include "keltree.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The copy comes from strdup, so it must be released with std::free and never with delete; a null
// name stays null.
char* copyOf(const char* text) {
  return text ? strdup(text) : nullptr;
}

// A tree attribute with a node id written after its name.
void setWithId(KelElement* tree, const char* name, int id, const char* value) {
  // Room for the attribute names used here plus an int: the longest, "ADDBRANCH", takes 9
  // characters and an id at most 11.
  char attribute[48];
  std::snprintf(attribute, sizeof attribute, "%s%d", name, id);
  KelStoreAttribute(tree, attribute, value);
}

int depthOf(KelElement* tree, int id) {
  char attribute[32];
  std::snprintf(attribute, sizeof attribute, "DEPTH%d", id);
  return KelGetInt(tree, attribute);
}

// A node object's new name: its own copy, and its node's when the tree has one for it.
void replaceName(char*& field, KelElement* tree, int id, const char* name) {
  char* copy = copyOf(name);
  std::free(field);
  field = copy;
  // An id of -1 means that no node carries the object yet. Only its own name changes then, and
  // attach() hands that name to the node when the object is added.
  if (id >= 0)
    setWithId(tree, "NAME", id, name);
}

void setDepthOf(KelElement* tree, int id, int depth) {
  char value[16];
  std::snprintf(value, sizeof value, "%d", depth);
  setWithId(tree, "DEPTH", id, value);
}

// A child object just given its node: it joins the parent's tree and its list at where.
template <typename Node>
void adopt(KelTreeWrapper* parent, Node* child, std::vector<Node*>& list,
           typename std::vector<Node*>::iterator where) {
  // From here on getId() can find the child, because its lookup needs both _tree and the node data
  // that attach() has already set.
  child->_tree = parent->_tree;
  child->_parent = parent;
  list.insert(where, child);
}

// A child object whose node is gone: detached, and deleted when asked.
template <typename Node>
void letGo(Node* child, bool deleteIt) {
  // _tree is left alone: a later getId() still searches that tree and answers -1 once no node
  // carries the object.
  child->_parent = nullptr;
  if (deleteIt)
    delete child;
}

// Pairs each event attribute of the tree element with the name its handler is registered under.
// The root's constructor registers the function first and then sets the attribute to that name.
const struct {
  const char* attribute;
  const char* name;
  KelCallback fn;
} kCallbacks[] = {
  {"RIGHTCLICK_CB", "KelTreeWrapper_RightClick", KelToCallback(KelTreeWrapper_RightClick)},
  {"SELECTION_CB", "KelTreeWrapper_Selection", KelToCallback(KelTreeWrapper_Selection)},
  {"BRANCHOPEN_CB", "KelTreeWrapper_BranchOpen", KelToCallback(KelTreeWrapper_BranchOpen)},
  {"BRANCHCLOSE_CB", "KelTreeWrapper_BranchClose", KelToCallback(KelTreeWrapper_BranchClose)},
  {"EXECUTELEAF_CB", "KelTreeWrapper_ExecuteLeaf", KelToCallback(KelTreeWrapper_ExecuteLeaf)},
  {"RENAMENODE_CB", "KelTreeWrapper_Rename", KelToCallback(KelTreeWrapper_Rename)},
};

} // namespace

// ---- KelLeafWrapper ---------------------------------------------------------------------------

KelLeafWrapper::KelLeafWrapper(const char* name, void* objeto)
    : _parent(nullptr), _tree(nullptr), _name(copyOf(name)), _objeto(objeto) {}

KelLeafWrapper::~KelLeafWrapper() {
  std::free(_name);
}

int KelLeafWrapper::selection(int) {
  return KEL_RESULT_DEFAULT;
}

int KelLeafWrapper::executeLeaf() {
  return KEL_RESULT_DEFAULT;
}

int KelLeafWrapper::rename(const char*) {
  return KEL_RESULT_DEFAULT;
}

int KelLeafWrapper::rightClick() {
  return KEL_RESULT_DEFAULT;
}

// An object that was never added has no tree and answers -1, which setName() and detach() take as
// "no node to touch".
int KelLeafWrapper::getId() {
  return _tree ? KelTreeFindNodeData(_tree, this) : -1;
}

void KelLeafWrapper::setName(const char* name) {
  replaceName(_name, _tree, getId(), name);
}

void* KelLeafWrapper::getObjeto() {
  return _objeto;
}

// ---- KelTreeWrapper ---------------------------------------------------------------------------

KelTreeWrapper::KelTreeWrapper(KelElement* tree, const char* name, int value)
    : _parent(nullptr), _tree(tree), _name(copyOf(name)), _value(value) {
  // Node 0 has to carry the root before anything is added: getId() finds it through this data, and
  // each position is counted from that id. With the root at 0, the first child takes 1.
  KelTreeSetNodeData(tree, 0, this);
  KelStoreAttribute(tree, "NAME0", name);
  // The attribute's value is the object's address, not text, so whoever reads it must cast it back
  // to KelTreeWrapper*.
  KelSetAttribute(tree, "WRAPPER", reinterpret_cast<const char*>(this));
  for (const auto& c : kCallbacks) {
    KelSetFunction(c.name, c.fn);
    KelSetAttribute(tree, c.attribute, c.name);
  }
}

// Must be added to a parent before it takes children of its own: until then _tree is null and
// getId() is -1, so a child's position could not be worked out.
KelTreeWrapper::KelTreeWrapper(const char* name, int value)
    : _parent(nullptr), _tree(nullptr), _name(copyOf(name)), _value(value) {}

KelTreeWrapper::~KelTreeWrapper() {
  std::free(_name);
}

int KelTreeWrapper::selection(int) {
  return KEL_RESULT_DEFAULT;
}

int KelTreeWrapper::branchOpen() {
  return KEL_RESULT_DEFAULT;
}

int KelTreeWrapper::branchClose() {
  return KEL_RESULT_DEFAULT;
}

int KelTreeWrapper::rename(const char*) {
  return KEL_RESULT_DEFAULT;
}

int KelTreeWrapper::rightClick() {
  return KEL_RESULT_DEFAULT;
}

// For a branch at id 4 this is 5, the place of its first child branch; nodes already at 5 or later
// move up by one.
int KelTreeWrapper::childPosition() {
  return getId() + 1;
}

// The id just past the subtrees of the child branches, which is also where this branch's own
// leaves begin. With this branch at 2 and child branches at 3 and 4, the second holding leaves at
// 5 and 6, the result is 7. If the second held only an empty branch at 5, the loop would go down
// to it and give 6.
int KelTreeWrapper::branchEndPosition() {
  if (_branches.empty())
    return getId() + 1;
  // Down the last child branches to the last node of this branch's branch part.
  KelTreeWrapper* q = _branches.back();
  for (;;) {
    assert(q != 0);
    // Leaves follow child branches, so a branch that has leaves ends with its last one and its
    // branches need not be visited.
    if (!q->_leaves.empty())
      return q->_leaves.back()->getId() + 1;
    if (q->_branches.empty()) {
      assert(q->_leaves.empty() == true);
      return q->getId() + 1;
    }
    q = q->_branches.back();
  }
}

// Without leaves the first one goes where the branch part ends; with them, right after the last.
int KelTreeWrapper::leafEndPosition() {
  return _leaves.empty() ? branchEndPosition() : _leaves.back()->getId() + 1;
}

void KelTreeWrapper::attach(int position, bool branch, const char* name, void* object) {
  // The depth is set explicitly because the node before the new one may lie deeper. Take a branch
  // at id 2 and depth 1 whose only child branch, at 3, has leaves at 4 to 6 of depth 3: a new leaf
  // is added after node 6, takes id 7 and gets depth 2, not 3.
  const int depth = getDepth(this) + 1;
  setWithId(_tree, branch ? "ADDBRANCH" : "ADDLEAF", position - 1, name);
  // Counts on the new node having taken the id right after position - 1; the object and depth
  // would otherwise land on a neighbour.
  KelTreeSetNodeData(_tree, position, object);
  setDepthOf(_tree, position, depth);
}

void KelTreeWrapper::detach(int id) {
  // An object without a node has nothing to delete.
  if (id < 0)
    return;
  // The object is unhooked before the node goes, so an event naming this node in between finds no
  // object and toNode() gives the default result.
  KelTreeSetNodeData(_tree, id, nullptr);
  setWithId(_tree, "DELNODE", id, "SELECTED");
}

void KelTreeWrapper::appendBranch(KelTreeWrapper* branch) {
  // The position is worked out before the branch joins _branches. In the other order
  // branchEndPosition() would descend into the new branch, which has no node yet, and get -1 + 1 =
  // 0.
  attach(branchEndPosition(), true, branch->_name, branch);
  adopt(this, branch, _branches, _branches.end());
}

void KelTreeWrapper::prependBranch(KelTreeWrapper* branch) {
  // The new branch takes the id right after its parent, so the former first child moves from, say,
  // 3 to 4.
  attach(childPosition(), true, branch->_name, branch);
  adopt(this, branch, _branches, _branches.begin());
}

void KelTreeWrapper::appendLeaf(KelLeafWrapper* leaf) {
  attach(leafEndPosition(), false, leaf->_name, leaf);
  adopt(this, leaf, _leaves, _leaves.end());
}

void KelTreeWrapper::appendLeaves(const std::vector<KelLeafWrapper*>& leaves) {
  // An empty range at the end of the list removes nothing, which makes the replacement a plain
  // append.
  replaceLeaves(_leaves.size(), 0, leaves, false);
}

bool KelTreeWrapper::replaceLeaves(size_t first, size_t count, const std::vector<KelLeafWrapper*>& leaves,
                                   bool deleteOld) {
  // The first test keeps the subtraction from wrapping below zero, and comparing with the
  // difference avoids overflow in first + count. With 5 leaves and first 3, count may be at most
  // 2; first 5 with count 0 is valid and means the end.
  if (first > _leaves.size() || count > _leaves.size() - first)
    return false;
  if (count > 0) {
    // The old leaves lie one after the other: when the tree holds them so, they go in one pass
    // over it; otherwise one by one.
    const int start = _leaves[first]->getId();
    // Rules out -1, a leaf without a node, and 0, which is the root's node.
    bool inRun = start > 0;
    // With first 2, count 3 and start 7, nodes 7, 8 and 9 must carry _leaves[2], _leaves[3] and
    // _leaves[4]. One mismatch gives up the single pass, which would delete a foreign node.
    for (size_t i = 0; inRun && i < count; ++i)
      inRun = KelTreeGetNodeData(_tree, start + static_cast<int>(i)) == _leaves[first + i];
    if (inRun)
      KelTreeDeleteNodes(_tree, start, static_cast<int>(count));
    for (size_t i = 0; i < count; ++i) {
      // Looked up anew for each leaf, since deleting one node shifts the ids behind it: after 7 is
      // deleted, the leaf that was at 8 is at 7.
      if (!inRun)
        detach(_leaves[first + i]->getId());
      // Comes after the node is gone, as the lookup and the run check above need the node to match
      // its object.
      letGo(_leaves[first + i], deleteOld);
    }
    _leaves.erase(_leaves.begin() + static_cast<std::ptrdiff_t>(first),
                  _leaves.begin() + static_cast<std::ptrdiff_t>(first + count));
  }
  // With nothing to insert the call was a pure removal.
  if (leaves.empty())
    return true;
  // The node before the first new one: the leaf before them, or the end of the branch part.
  const int position = first == 0 ? branchEndPosition() : _leaves[first - 1]->getId() + 1;
  // Two parallel arrays: entry i of each belongs to the same new leaf, as its node's name and its
  // node data.
  std::vector<const char*> names;
  std::vector<void*> objects;
  names.reserve(leaves.size());
  objects.reserve(leaves.size());
  for (KelLeafWrapper* leaf : leaves) {
    names.push_back(leaf->_name);
    objects.push_back(leaf);
  }
  // For position 7 and three leaves, the nodes go in after node 6 and take 7, 8 and 9, one level
  // below this branch.
  KelTreeAddLeaves(_tree, position - 1, static_cast<int>(leaves.size()), names.data(), objects.data(),
                   getDepth(this) + 1);
  for (KelLeafWrapper* leaf : leaves) {
    leaf->_tree = _tree;
    leaf->_parent = this;
  }
  // Keeps the list in the order of the nodes, which leafEndPosition() and the run check above rely
  // on.
  _leaves.insert(_leaves.begin() + static_cast<std::ptrdiff_t>(first), leaves.begin(), leaves.end());
  return true;
}

void KelTreeWrapper::prependLeaf(KelLeafWrapper* leaf) {
  // The first leaf goes behind all child branches, not right behind this branch. With the branch
  // at 2 and one empty child branch at 3, the new leaf takes 4.
  attach(branchEndPosition(), false, leaf->_name, leaf);
  adopt(this, leaf, _leaves, _leaves.begin());
}

KelLeafWrapper* KelTreeWrapper::findLeaf(void* objeto, bool recursive) {
  for (KelLeafWrapper* leaf : _leaves) {
    // Compares addresses only, so a null objeto finds the first leaf that was made with a null
    // object.
    if (leaf->_objeto == objeto)
      return leaf;
  }
  if (!recursive)
    return nullptr;
  for (KelTreeWrapper* branch : _branches) {
    KelLeafWrapper* found = branch->findLeaf(objeto, true);
    if (found)
      return found;
  }
  return nullptr;
}

bool KelTreeWrapper::removeLeaf(KelLeafWrapper* leaf) {
  // Looks only among the direct leaves; one held by a sub-branch is refused, and its node stays.
  auto it = std::find(_leaves.begin(), _leaves.end(), leaf);
  if (it == _leaves.end())
    return false;
  detach(leaf->getId());
  _leaves.erase(it);
  leaf->_parent = nullptr;
  return true;
}

bool KelTreeWrapper::removeLeaves(bool recursive, bool deleteLeaves) {
  if (recursive) {
    for (KelTreeWrapper* branch : _branches)
      branch->removeLeaves(true, deleteLeaves);
  }
  // The whole list is one range, so leaves lying together are deleted in a single pass. An empty
  // list passes the range check and changes nothing.
  replaceLeaves(0, _leaves.size(), {}, deleteLeaves);
  return true;
}

bool KelTreeWrapper::removeBranches(bool deleteBranches, bool deleteLeaves) {
  // Works on this branch as well as on those below it, so this branch's own leaves are taken out
  // too.
  removeLeaves(true, deleteLeaves);
  for (KelTreeWrapper* branch : _branches) {
    // Depth first: when a branch's own node is detached, the nodes of its subtree are already
    // gone. The node goes before letGo(), because the lookup needs the live object.
    branch->removeBranches(deleteBranches, deleteLeaves);
    detach(branch->getId());
    letGo(branch, deleteBranches);
  }
  // Emptied only after the loop, which is still walking the list; the pointers in it may be to
  // deleted branches by now.
  _branches.clear();
  return true;
}

int KelTreeWrapper::getId() {
  return _tree ? KelTreeFindNodeData(_tree, this) : -1;
}

void KelTreeWrapper::setName(const char* name) {
  replaceName(_name, _tree, getId(), name);
}

void KelTreeWrapper::redraw() {
  KelSetAttribute(_tree, "REDRAW", nullptr);
}

// The lookup goes through this object's _tree, so the branch asked about must be in the same tree.
int KelTreeWrapper::getDepth(KelTreeWrapper* branch) {
  return depthOf(_tree, branch->getId());
}

int KelTreeWrapper::getDepth(KelLeafWrapper* leaf) {
  return depthOf(_tree, leaf->getId());
}

void KelTreeWrapper::setDepth(KelTreeWrapper* branch, int depth) {
  setDepthOf(_tree, branch->getId(), depth);
}

void KelTreeWrapper::setDepth(KelLeafWrapper* leaf, int depth) {
  setDepthOf(_tree, leaf->getId(), depth);
}

// ---- The tree's callbacks ---------------------------------------------------------------------

bool isLeaf(KelElement* tree, int id) {
  // Id 12 asks for "KIND12". A missing answer counts as not a leaf, and toNode() then treats the
  // node as a branch.
  char attribute[32];
  std::snprintf(attribute, sizeof attribute, "KIND%d", id);
  const char* kind = KelGetAttribute(tree, attribute);
  return kind && !std::strcmp(kind, "LEAF");
}

// Each callback finds the object behind the node and tells a leaf from a branch by the node's
// kind; a node without an object, or of the kind the event cannot come from, answers -2.

namespace {

// Hands the object behind the node to onLeaf or onBranch, by the node's kind.
template <typename OnLeaf, typename OnBranch>
int toNode(KelElement* tree, int id, OnLeaf onLeaf, OnBranch onBranch) {
  // The node data is an untyped pointer, and the node's kind alone decides which class it is cast
  // to. A branch object must therefore sit only on a branch node and a leaf object only on a leaf
  // node, as attach() and replaceLeaves() arrange.
  void* node = KelTreeGetNodeData(tree, id);
  if (!node)
    return KEL_RESULT_DEFAULT;
  if (isLeaf(tree, id))
    return onLeaf(static_cast<KelLeafWrapper*>(node));
  return onBranch(static_cast<KelTreeWrapper*>(node));
}

// An event only a branch can raise; a leaf's node answers -2.
template <typename OnBranch>
int toBranch(KelElement* tree, int id, OnBranch onBranch) {
  // Stops a build with assertions; with NDEBUG the event is just answered with the default result.
  auto leaf = [](KelLeafWrapper*) {
    assert(!"a branch event on a leaf");
    return KEL_RESULT_DEFAULT;
  };
  return toNode(tree, id, leaf, onBranch);
}

} // namespace

int KelTreeWrapper_RightClick(KelElement* self, int id, char*) {
  return toNode(
      self, id, [](KelLeafWrapper* leaf) { return leaf->rightClick(); },
      [](KelTreeWrapper* branch) { return branch->rightClick(); });
}

int KelTreeWrapper_Selection(KelElement* self, int id, int status) {
  return toNode(
      self, id, [status](KelLeafWrapper* leaf) { return leaf->selection(status); },
      [status](KelTreeWrapper* branch) { return branch->selection(status); });
}

int KelTreeWrapper_BranchOpen(KelElement* self, int id) {
  return toBranch(self, id, [](KelTreeWrapper* branch) { return branch->branchOpen(); });
}

int KelTreeWrapper_BranchClose(KelElement* self, int id) {
  return toBranch(self, id, [](KelTreeWrapper* branch) { return branch->branchClose(); });
}

// The mirror of toBranch(): here the branch is the kind that cannot raise the event.
int KelTreeWrapper_ExecuteLeaf(KelElement* self, int id) {
  auto branch = [](KelTreeWrapper*) {
    assert(!"a leaf event on a branch");
    return KEL_RESULT_DEFAULT;
  };
  return toNode(self, id, [](KelLeafWrapper* leaf) { return leaf->executeLeaf(); }, branch);
}

// The object's _name is not changed here; an override that accepts the new text has to store it
// itself, for instance with setName().
int KelTreeWrapper_Rename(KelElement* self, int id, char* text) {
  return toNode(
      self, id, [text](KelLeafWrapper* leaf) { return leaf->rename(text); },
      [text](KelTreeWrapper* branch) { return branch->rename(text); });
}
