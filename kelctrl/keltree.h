// The tree control ("tree"): a hierarchy of named nodes, one per row, drawn with the 2D library
// on a toolkit canvas, set and read through attributes and answering the mouse and the keys.
//
// Nodes live in one list in pre-order; a node's id is its position in that list counted from 0
// (the root), hidden nodes included. Adding or deleting a node renumbers every later node, so
// an application never keeps an id: it attaches a pointer of its own to a node and finds the
// node again with KelTreeFindNodeData. An index of the list (ids, shown rows, marked nodes),
// made again only after the list or a branch's state changed, lets the keys, the marks and the
// drawing of the visible rows cost the same however many nodes the tree holds.
//
// Attributes written with an id take the node's id written straight after the name ("NAME3");
// the bare name means the current node. Nothing draws until "REDRAW" (or "REPAINT") is set,
// except the navigating values of "VALUE".
#pragma once

struct KelElement;
struct GrCanvas;

// A 16x16 indexed picture as the 2D library draws it.
struct KelTreeImage
{
  unsigned char pixels[256]; // colour indexes, 16 rows of 16, the bottom row first
  int colours[256];          // 0xRRGGBB of each index
  int markedColours[256];    // the same with blue at 255, except index 1 (the white background)
};

// A node is small: a tree of thousands of nodes lies in few pages of memory, so that a walk of the
// list (the index made again after a change) stays quick however long the tree sat unused. Its own
// pictures, which few nodes have, are kept apart.
struct KelTreeNode
{
  KelTreeNode* next;
  int kind;   // KEL_TREE_BRANCH or KEL_TREE_LEAF
  int depth;  // 0 for the root
  int state;  // KEL_TREE_EXPANDED or KEL_TREE_COLLAPSED
  int shown;  // no collapsed branch encloses the node (worked out before every drawing)
  int marked;
  int id; // the node's position while the tree's index is current
  char* name; // owned; null for none
  void* userData;
  int textColour; // 0xRRGGBB
  int hasOwnImage;
  int hasOwnExpandedImage;
  KelTreeImage* ownImage;         // owned; a leaf's image, a branch's collapsed image; null until one is set
  KelTreeImage* ownExpandedImage; // owned; null until one is set
};

enum
{
  KEL_TREE_BRANCH = 0,
  KEL_TREE_LEAF = 1,
  KEL_TREE_EXPANDED = 0,
  KEL_TREE_COLLAPSED = 1
};

struct KelTreeIndex;

// The tree's private record, kept in the element's attribute "TREE_DATA".
struct KelTreeData
{
  KelTreeNode* first;   // the root
  KelTreeNode* current; // the node with the focus ("VALUE")
  KelTreeNode* anchor;  // where Shift marking extends from ("STARTING"); may be null
  int addExpanded;
  int ctrlMarking;
  int shiftMarking;
  KelElement* element;
  GrCanvas* canvas; // made when the element is first mapped
  KelTreeImage defaultLeaf;
  KelTreeImage defaultCollapsed;
  KelTreeImage defaultExpanded;
  int height;     // canvas height less 1
  int width;      // canvas width less 1
  int currentRow; // canvas y of the current node at the last drawing
  KelTreeIndex* index; // made when first needed (keltreenodes.cpp)
};

// How a click or key marks nodes; one pair for the whole program, shared by every tree. A click
// sets it, every key first clears it; it also governs later "VALUE" settings.
struct KelTreeMarkMode
{
  int ctrl;
  int shift;
};

// Registers the class "tree"; 1 when registered now, 0 when it already was.
int KelTreeOpen(void);
// A new tree element, or null when the class is not registered.
KelElement* KelTree(void);
// The application's pointer on the node with that id: 1 when stored, 0 when no node has it.
int KelTreeSetNodeData(KelElement* tree, int id, void* data);
void* KelTreeGetNodeData(KelElement* tree, int id);
// The id of the first node carrying the pointer, -1 when none does.
int KelTreeFindNodeData(KelElement* tree, void* data);
// Many leaves at once: count leaves after the node of that id, each after the one added before
// it, as many "ADDLEAF%d" would, with their names (null or empty for none), their pointers and
// the depth given, without redrawing. The tree's list is gone through once however many leaves
// come, not once per leaf. The number added: 0 when no node has the id.
int KelTreeAddLeaves(KelElement* tree, int id, int count, const char* const* names, void* const* data, int depth);
// Many nodes taken out at once: count times the node at that id with its subtree, as many
// "DELNODE%d" "SELECTED" at the same id would, without redrawing. The number taken out; the root
// is never taken.
int KelTreeDeleteNodes(KelElement* tree, int id, int count);

// The record of a tree element, null for any other element.
KelTreeData* kelTreeData(KelElement* e);
KelTreeMarkMode* kelTreeMarkMode(void);
