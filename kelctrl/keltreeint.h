// The tree control's own calls, shared by its files: the node list (keltreenodes.cpp), the
// pictures (keltreeimages.cpp), the layout and drawing (keltreedraw.cpp), and the current
// node, marks, keys, mouse and callbacks (keltreeinput.cpp). keltree.cpp holds the class.
#pragma once

#include "keltree.h"

#include <utility>
#include <vector>

// ---- Node list ------------------------------------------------------------------------------
KelTreeNode* kelTreeNodeAt(KelTreeData* d, int id); // null for an id that names no node
int kelTreeIdOf(KelTreeData* d, const KelTreeNode* n); // -1 when the node is not in the list
int kelTreeCount(KelTreeData* d);
KelTreeNode* kelTreeLast(KelTreeData* d);
KelTreeNode* kelTreeBefore(KelTreeData* d, const KelTreeNode* n); // null for the root
// An id written after an attribute's name: the current node for an empty text; a text that
// is no number counts as 0.
KelTreeNode* kelTreeNodeNamed(KelTreeData* d, const char* idText);
int kelTreeIdText(const char* idText); // the number such a text stands for
// A new node (no name, no pointer, no pictures, black text); null when memory runs out.
KelTreeNode* kelTreeNewNode(int kind, int depth, int state);
void kelTreeFreeNode(KelTreeNode* n);
void kelTreeFreeAll(KelTreeData* d);
// Links a node of that kind after the reference: a branch's first child, a leaf's next sibling.
KelTreeNode* kelTreeAddAfter(KelTreeData* d, KelTreeNode* reference, int kind);
void kelTreeDeleteSelected(KelTreeData* d, KelTreeNode* n);
// Deletes the node at that id with its subtree, count times over; the number deleted.
int kelTreeDeleteRun(KelTreeData* d, int id, int count);
void kelTreeDeleteChildren(KelTreeData* d, KelTreeNode* n);
void kelTreeDeleteMarked(KelTreeData* d, KelTreeNode* from);
KelTreeNode* kelTreeParent(KelTreeData* d, const KelTreeNode* n); // null for the root
void kelTreeComputeShown(KelTreeData* d);
int kelTreeShownCount(KelTreeData* d);
// Services of the list that the control itself does not call.
int kelTreeSetAnchorText(KelTreeData* d, const char* idText); // 1 set, 0 no such node
KelTreeNode* kelTreeNextSibling(KelTreeData* d, const KelTreeNode* n);
int kelTreeMaxChildDepth(KelTreeData* d);

// ---- Index of the list (keltreenodes.cpp) ----------------------------------------------------
// Called by every change of the list's order, of a depth or of a state: the index is made again
// when next needed.
void kelTreeListChanged(KelTreeData* d);
// Gives the node its mark (0 or 1), keeping the index of the marked nodes.
void kelTreeSetMarked(KelTreeData* d, KelTreeNode* n, int marked);
// The marked nodes after the id, with their ids, in list order.
std::vector<std::pair<int, KelTreeNode*>> kelTreeMarkedAfter(KelTreeData* d, int id);
// Grows with every change of the list, a state, a depth or a mark: whether a callback changed
// anything.
unsigned long kelTreeChanges(KelTreeData* d);
// The id of the shown node at a row (0 the root's), -1 past the last; the number of shown nodes
// up to and including an id; the depth of the deepest shown node.
int kelTreeShownId(KelTreeData* d, int row);
int kelTreeShownUpTo(KelTreeData* d, int id);
int kelTreeDeepestShown(KelTreeData* d);
// Nodes visited so far by the walks over the list, the index's making and the drawing: a count
// that does not depend on the machine, for comparing the work of an operation on trees of
// different sizes.
long kelTreeVisits(KelTreeData* d);
void kelTreeCountVisits(KelTreeData* d, long nodes);
void kelTreeFreeIndex(KelTreeData* d);

// ---- Pictures -------------------------------------------------------------------------------
// Defines the image elements "IMGLEAF", "IMGCOLLAPSED", "IMGEXPANDED", "IMGBLANK" and "IMGPAPER".
void kelTreeDefineImages(void);
// Copies the 16x16 image element of that handle name; 0 (and nothing changed) otherwise.
int kelTreeLoadImage(KelTreeImage* image, const char* handleName);

// ---- Layout and drawing ---------------------------------------------------------------------
// The scroll state the drawing works from.
struct KelTreeView
{
  double rowsPerPage; // H / 18
  int top;            // canvas y of the top of the first row
  int x0;             // canvas x of depth 0
};
KelTreeView kelTreeViewOf(KelTreeData* d);
double kelTreeReal(KelElement* e, const char* name); // an attribute read as a real, 0 when none
void kelTreeSetReal(KelElement* e, const char* name, double value); // written with "%f"
void kelTreeUseFont(KelTreeData* d); // the element's "FONT" on the active canvas
// Makes the tree's canvas the active one, in the element's font; false when it cannot.
bool kelTreeActivate(KelTreeData* d);
void kelTreeDraw(KelTreeData* d);
void kelTreeRepaint(KelTreeData* d);
int kelTreeNaturalSize(KelElement* e);
void kelTreeRegisterDrawing(void);
// A node's hit areas at its row (x, y): its image, its expand box and its text area.
int kelTreeHitsImage(int x, int y, int px, int py);
int kelTreeHitsBox(KelTreeData* d, const KelTreeNode* n, int x, int y, int px, int py);
int kelTreeHitsText(const KelTreeNode* n, int x, int y, int px, int py);

// ---- Current node, marks and input ----------------------------------------------------------
// "VALUE" set by the application.
void kelTreeSetValue(KelTreeData* d, const char* value);
// One operation of "VALUE", calling SELECTION_CB before each change when notify is set.
void kelTreeOperation(KelTreeData* d, const char* value, int notify);
// Expands or collapses the node through the branch callbacks; 1 when its state changed.
int kelTreeSetState(KelTreeData* d, KelTreeNode* n, int state);
// Moves the current node up until no collapsed branch hides it.
void kelTreeUncoverCurrent(KelTreeData* d);
void kelTreeRegisterInput(void);
