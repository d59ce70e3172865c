// Branch and leaf objects over the toolkit's tree control. The application builds a tree of node
// objects; each mirrors one node of one tree element, which carries the object's pointer as its
// node data. Node ids shift whenever a node is added or deleted before them, so an object's id is
// looked up each time it is needed. The tree's six callbacks reach the object behind the node
// they name, whose virtual operations subclasses override.
//
// Order under a branch: its child branches, each followed by its whole subtree, then its leaves.
// A branch is added to its parent while it is still empty, and its children after it.
#ifndef KELTREEUTIL_H
#define KELTREEUTIL_H

#include <cstddef>
#include <vector>

struct KelElement;
class KelTreeWrapper;

// A leaf node object.
class KelLeafWrapper {
public:
  // Detached: no parent, no tree. The object is the caller's, never owned or read here.
  KelLeafWrapper(const char* name, void* objeto);
  virtual ~KelLeafWrapper();

  // The tree's events on the leaf; each returns a toolkit callback result, -2 in the base.
  virtual int selection(int status);
  virtual int executeLeaf();
  virtual int rename(const char* text);
  virtual int rightClick();

  // The leaf's node id now, -1 when its tree has no node for it.
  int getId();
  // A new name, for the object and for its node.
  void setName(const char* name);
  void* getObjeto();

  KelTreeWrapper* _parent; // null while detached
  KelElement* _tree;       // the tree element, kept after the leaf is removed
  char* _name;             // owned copy
  void* _objeto;

private:
  KelLeafWrapper(const KelLeafWrapper&) = delete;
  KelLeafWrapper& operator=(const KelLeafWrapper&) = delete;
};

// A branch node object, or the root of a tree.
class KelTreeWrapper {
public:
  // The root of the tree element: node 0 carries it, its name becomes node 0's, the element's
  // "WRAPPER" holds it, and the tree's callbacks are bound to the node objects.
  KelTreeWrapper(KelElement* tree, const char* name, int value);
  // A detached branch.
  KelTreeWrapper(const char* name, int value);
  // Lets go of the lists and the name; neither the children nor their nodes.
  virtual ~KelTreeWrapper();

  virtual int selection(int status);
  virtual int branchOpen();
  virtual int branchClose();
  virtual int rename(const char* text);
  virtual int rightClick();

  void appendBranch(KelTreeWrapper* branch);
  void prependBranch(KelTreeWrapper* branch);
  void appendLeaf(KelLeafWrapper* leaf);
  void prependLeaf(KelLeafWrapper* leaf);
  // The leaves added as the last ones, in order, as appendLeaf one by one would leave them, at a
  // cost that grows with the tree once, not once per leaf.
  void appendLeaves(const std::vector<KelLeafWrapper*>& leaves);
  // The count leaves from index first of _leaves taken out (deleted when asked) and the given
  // ones put in their place, in order; the other leaves and their nodes are not touched. False,
  // and nothing changed, when the range is not within _leaves.
  bool replaceLeaves(size_t first, size_t count, const std::vector<KelLeafWrapper*>& leaves, bool deleteOld);

  // The first leaf whose object is objeto: among this branch's leaves, then, when recursive,
  // in each child branch in order, depth first.
  KelLeafWrapper* findLeaf(void* objeto, bool recursive);
  // Takes one of this branch's leaves out of the tree (the object is not deleted); false when
  // the leaf is not this branch's.
  bool removeLeaf(KelLeafWrapper* leaf);
  // Takes every leaf out (first those of every sub-branch, when recursive), deleting them when
  // asked.
  bool removeLeaves(bool recursive, bool deleteLeaves);
  // Takes every sub-branch out with its subtree, deleting branches and leaves when asked.
  bool removeBranches(bool deleteBranches, bool deleteLeaves);

  int getId();
  void setName(const char* name);
  void redraw();
  int getDepth(KelTreeWrapper* branch);
  int getDepth(KelLeafWrapper* leaf);
  void setDepth(KelTreeWrapper* branch, int depth);
  void setDepth(KelLeafWrapper* leaf, int depth);

  std::vector<KelTreeWrapper*> _branches;
  std::vector<KelLeafWrapper*> _leaves;
  KelTreeWrapper* _parent;
  KelElement* _tree;
  char* _name;
  int _value; // kept for the owner

private:
  // The id a new node takes under this branch.
  int childPosition();
  int branchEndPosition();
  int leafEndPosition();
  // Creates the node at the position and hooks the object to it.
  void attach(int position, bool branch, const char* name, void* object);
  void detach(int id);

  KelTreeWrapper(const KelTreeWrapper&) = delete;
  KelTreeWrapper& operator=(const KelTreeWrapper&) = delete;
};

// Whether the tree's node of that id is a leaf ("KIND" is exactly "LEAF").
bool isLeaf(KelElement* tree, int id);

// The tree's callbacks, bound by the root's constructor under their own names. The right click's
// pointer status is not read.
int KelTreeWrapper_RightClick(KelElement* self, int id, char* status);
int KelTreeWrapper_Selection(KelElement* self, int id, int status);
int KelTreeWrapper_BranchOpen(KelElement* self, int id);
int KelTreeWrapper_BranchClose(KelElement* self, int id);
int KelTreeWrapper_ExecuteLeaf(KelElement* self, int id);
int KelTreeWrapper_Rename(KelElement* self, int id, char* text);

#endif
