// The tree's current node, marks, keys and mouse, the rename field and the application's
// callbacks ("SELECTION_CB", "BRANCHOPEN_CB", "BRANCHCLOSE_CB", "EXECUTELEAF_CB",
// "RENAMENODE_CB", "RIGHTCLICK_CB" and the key callback kept under "KEL_TREE_APP_K_ANY").
//
// A callback may change the tree (add or delete nodes): walks over the nodes go by id and take
// the node again after every call, so that no node freed by a callback is touched.
#include "keltreeint.h"

#include "gr.h"
#include "kelcore.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

KelTreeMarkMode markMode = {0, 0};

typedef int (*SelectionCallback)(KelElement*, int, int);
typedef int (*NodeCallback)(KelElement*, int);
typedef int (*TextCallback)(KelElement*, int, char*);
typedef int (*KeyCallback)(KelElement*, int);

const int kRow = 18;
const int kIndent = 20;

KelCallback appCallback(KelTreeData* d, const char* attribute)
{
  const char* name = KelGetAttribute(d->element, attribute);
  return name ? KelGetFunction(name) : nullptr;
}

int currentId(KelTreeData* d)
{
  return kelTreeIdOf(d, d->current);
}

// SELECTION_CB before a mark changes; -2 (go on) without one. *called tells whether the
// application was called, and so may have changed the list.
int askSelection(KelTreeData* d, int id, int status, bool* called = nullptr)
{
  KelCallback fn = appCallback(d, "SELECTION_CB");
  if (called)
    *called = fn != nullptr;
  return fn ? KelCallbackAs<SelectionCallback>(fn)(d->element, id, status) : KEL_RESULT_DEFAULT;
}

void callWithId(KelTreeData* d, const char* attribute, int id)
{
  KelCallback fn = appCallback(d, attribute);
  if (fn)
    KelCallbackAs<NodeCallback>(fn)(d->element, id);
}

// Calls a callback that takes a text with a copy of its own, so that the callback may change
// the node the text came from.
void callWithText(KelTreeData* d, const char* attribute, int id, const char* text)
{
  KelCallback fn = appCallback(d, attribute);
  if (!fn)
    return;
  std::string copy(text ? text : "");
  KelCallbackAs<TextCallback>(fn)(d->element, id, &copy[0]);
}

void renameCallback(KelTreeData* d)
{
  KelTreeNode* n = d->current;
  callWithText(d, "RENAMENODE_CB", currentId(d), n ? n->name : nullptr);
}

// Gives node n (the one at id) the mark status; true when the selection callback was called,
// after which n is taken again by id. *changed tells whether the callback changed the list or
// a mark.
bool changeMark(KelTreeData* d, int id, KelTreeNode* n, int status, bool notify, bool* changed = nullptr)
{
  bool called = false;
  if (changed)
    *changed = false;
  if (notify)
  {
    const unsigned long before = kelTreeChanges(d);
    const int answer = askSelection(d, id, status, &called);
    if (called)
    {
      if (changed)
        *changed = kelTreeChanges(d) != before;
      if (answer == KEL_RESULT_IGNORE)
        return true;
      n = kelTreeNodeAt(d, id);
    }
  }
  if (n)
    kelTreeSetMarked(d, n, status);
  return called;
}

void changeMark(KelTreeData* d, int id, int status, bool notify)
{
  changeMark(d, id, kelTreeNodeAt(d, id), status, notify);
}

// Visits the nodes with ids first to last (every node for last < 0) in list order; visit(id, n)
// answers whether it called the application, and then the walk takes the next node again by id.
// A key costs one pass over the list however many nodes it has.
template <typename F>
void eachNode(KelTreeData* d, int first, int last, F visit)
{
  KelTreeNode* n = kelTreeNodeAt(d, first);
  long visited = 0;
  for (int id = first; n && (last < 0 || id <= last); ++id, ++visited)
  {
    if (visit(id, n))
      n = kelTreeNodeAt(d, id + 1);
    else
      n = n->next;
  }
  kelTreeCountVisits(d, visited);
}

// Every node whose mark is from: to the other mark. Taking marks away visits the marked nodes
// alone, in list order; when a callback changed the list or a mark, the marked nodes after the
// one just done are taken again, as a walk over the whole list would find them.
void markEvery(KelTreeData* d, int from, bool notify)
{
  if (from == 0)
  {
    eachNode(d, 0, -1, [&](int id, KelTreeNode* n) { return !n->marked && changeMark(d, id, n, 1, notify); });
    return;
  }
  std::vector<std::pair<int, KelTreeNode*>> marked = kelTreeMarkedAfter(d, -1);
  for (size_t k = 0; k < marked.size(); ++k)
  {
    const int id = marked[k].first;
    bool changed = false;
    if (changeMark(d, id, marked[k].second, 0, notify, &changed) && changed)
    {
      marked = kelTreeMarkedAfter(d, id);
      k = static_cast<size_t>(-1);
    }
  }
}

void invertEvery(KelTreeData* d, bool notify)
{
  eachNode(d, 0, -1, [&](int id, KelTreeNode* n) { return changeMark(d, id, n, !n->marked, notify); });
}

void invertOne(KelTreeData* d, KelTreeNode* n, bool notify)
{
  const int id = kelTreeIdOf(d, n);
  if (id >= 0)
    changeMark(d, id, n, !n->marked, notify);
}

// Marks every node between the anchor and the current node, hidden ones included; takes no
// mark away. Without an anchor the block is the current node alone.
void markBlock(KelTreeData* d)
{
  const int here = currentId(d);
  const int anchor = d->anchor ? kelTreeIdOf(d, d->anchor) : here;
  if (std::min(here, anchor) < 0)
    return;
  eachNode(d, std::min(here, anchor), std::max(here, anchor), [&](int id, KelTreeNode* n) {
    return !n->marked && changeMark(d, id, n, 1, true);
  });
}

void selectNode(KelTreeData* d, KelTreeNode* n)
{
  if (markMode.ctrl)
    return;
  const int id = kelTreeIdOf(d, n);
  if (!markMode.shift)
    markEvery(d, 1, true);
  if (id >= 0)
    changeMark(d, id, 1, true);
}

// ---- Scrolling ----------------------------------------------------------------------------

double rowsPerPage(KelTreeData* d)
{
  return d->height / static_cast<double>(kRow);
}

void setPosY(KelTreeData* d, double v)
{
  kelTreeSetReal(d->element, "POSY", v);
}

double posY(KelTreeData* d)
{
  return kelTreeReal(d->element, "POSY");
}

double pageY(KelTreeData* d)
{
  return kelTreeReal(d->element, "DY");
}

void rowDown(KelTreeData* d)
{
  if (d->currentRow < 27 && rowsPerPage(d) > 0.0)
    setPosY(d, posY(d) + pageY(d) / rowsPerPage(d));
}

void rowUp(KelTreeData* d)
{
  if (d->currentRow > d->height - 36 && rowsPerPage(d) > 0.0)
    setPosY(d, posY(d) - pageY(d) / rowsPerPage(d));
}

void pageUp(KelTreeData* d)
{
  setPosY(d, std::max(0.0, posY(d) - pageY(d)));
}

void pageDown(KelTreeData* d)
{
  setPosY(d, std::min(1.0 - pageY(d), posY(d) + pageY(d)));
}

void toEnd(KelTreeData* d)
{
  setPosY(d, 1.0 - pageY(d));
}

void toTop(KelTreeData* d)
{
  KelSetAttribute(d->element, "POSY", "0.0");
}

void scrollToCurrent(KelTreeData* d)
{
  const int shown = kelTreeShownCount(d);
  if (shown <= 0)
    return;
  if (d->currentRow > d->height)
    setPosY(d, currentId(d) / static_cast<double>(shown));
  else if (d->currentRow < 0)
    setPosY(d, (currentId(d) - (rowsPerPage(d) - 1.0)) / shown);
}

// ---- Moving the current node --------------------------------------------------------------

void becomeCurrent(KelTreeData* d, KelTreeNode* n)
{
  d->current = n;
  selectNode(d, n);
}

// Shown nodes before the node (the node itself not counted), for a node of the list.
int shownBefore(KelTreeData* d, const KelTreeNode* n)
{
  const int id = kelTreeIdOf(d, n);
  if (id < 0)
    return 0;
  return kelTreeShownUpTo(d, id) - (n->shown ? 1 : 0);
}

void pageUpOperation(KelTreeData* d)
{
  kelTreeComputeShown(d);
  const int rows = static_cast<int>(rowsPerPage(d));
  // The rows-th shown node back from the current one (itself counted), else the root.
  KelTreeNode* n = d->current;
  if (rows > 0 && n)
  {
    const int shown = kelTreeShownUpTo(d, kelTreeIdOf(d, n));
    n = shown >= rows ? kelTreeNodeAt(d, kelTreeShownId(d, shown - rows)) : d->first;
  }
  if (n)
    becomeCurrent(d, n);
  pageUp(d);
  scrollToCurrent(d);
}

void pageDownOperation(KelTreeData* d)
{
  kelTreeComputeShown(d);
  const int rows = static_cast<int>(rowsPerPage(d));
  // The rows-th shown node from the current one (itself counted when shown), else the last node.
  KelTreeNode* n = kelTreeNodeAt(d, kelTreeShownId(d, shownBefore(d, d->current) + std::max(rows, 1) - 1));
  if (!n)
    n = kelTreeLast(d);
  becomeCurrent(d, n);
  pageDown(d);
  scrollToCurrent(d);
}

void nextOperation(KelTreeData* d)
{
  kelTreeComputeShown(d);
  // The first shown node after the current one.
  KelTreeNode* n = d->current ? kelTreeNodeAt(d, kelTreeShownId(d, shownBefore(d, d->current) + (d->current->shown ? 1 : 0)))
                              : nullptr;
  if (!n)
  {
    toEnd(d);
    return;
  }
  d->current = n;
  rowDown(d);
  if (!n->next)
    toEnd(d);
  scrollToCurrent(d);
  kelTreeRepaint(d);
  if (kelTreeIdOf(d, n) >= 0)
    selectNode(d, n);
}

void previousOperation(KelTreeData* d)
{
  kelTreeComputeShown(d);
  // The last shown node before the current one.
  const int before = shownBefore(d, d->current);
  KelTreeNode* found = before > 0 ? kelTreeNodeAt(d, kelTreeShownId(d, before - 1)) : nullptr;
  if (!found)
  {
    toTop(d);
    return;
  }
  becomeCurrent(d, found);
  rowUp(d);
  if (found == d->first)
    toTop(d);
  scrollToCurrent(d);
  kelTreeRepaint(d);
}

// To navigate is to run the operation with notify on and, unless Ctrl or Shift marks, make the
// current node the anchor.
void navigate(KelTreeData* d, const char* operation)
{
  kelTreeOperation(d, operation, 1);
  if (!markMode.ctrl && !markMode.shift)
    d->anchor = d->current;
}

// ---- Keys ---------------------------------------------------------------------------------

struct NavigationKey
{
  int plain, shift, ctrl;
  const char* operation;
};

const NavigationKey kNavigationKeys[] = {
  {327, 456, 375, "ROOT"}, {328, 457, 397, "PREVIOUS"}, {329, 458, 388, "PGUP"},
  {335, 461, 373, "LAST"}, {336, 462, 401, "NEXT"},     {337, 463, 374, "PGDN"},
};

int handleKey(KelTreeData* d, int code)
{
  markMode.ctrl = markMode.shift = 0;
  KelTreeNode* n = d->current;
  switch (code)
  {
  case 13:
    if (n->kind == KEL_TREE_BRANCH)
    {
      kelTreeSetState(d, n, n->state == KEL_TREE_EXPANDED ? KEL_TREE_COLLAPSED : KEL_TREE_EXPANDED);
      kelTreeRepaint(d);
    }
    else
      callWithId(d, "EXECUTELEAF_CB", currentId(d));
    return KEL_RESULT_IGNORE;
  case 331:
  case 333:
    kelTreeSetState(d, n, code == 331 ? KEL_TREE_COLLAPSED : KEL_TREE_EXPANDED);
    kelTreeRepaint(d);
    return KEL_RESULT_IGNORE;
  case 465:
    if (!d->ctrlMarking)
    {
      renameCallback(d);
      return KEL_RESULT_IGNORE;
    }
    markMode.ctrl = 1;
    invertOne(d, d->current, true);
    d->anchor = d->current;
    kelTreeRepaint(d);
    return KEL_RESULT_IGNORE;
  default:
    break;
  }
  for (const NavigationKey& k : kNavigationKeys)
  {
    if (code == k.shift)
    {
      if (!d->shiftMarking)
        return KEL_RESULT_IGNORE;
      markMode.shift = 1;
    }
    else if (code == k.ctrl)
    {
      if (!d->ctrlMarking)
        return KEL_RESULT_IGNORE;
      markMode.ctrl = 1;
    }
    else if (code != k.plain)
      continue;
    navigate(d, k.operation);
    kelTreeRepaint(d);
    return KEL_RESULT_IGNORE;
  }
  return KEL_RESULT_CONTINUE;
}

int keyCallback(KelElement* e, int code)
{
  KelTreeData* d = kelTreeData(e);
  if (!d)
    return KEL_RESULT_CONTINUE;
  GrCanvas* previous = grGetActiveCanvas();
  const char* app = KelGetAttribute(e, "KEL_TREE_APP_K_ANY");
  KelCallback fn = app ? KelGetFunction(app) : nullptr;
  if (fn)
  {
    const int r = KelCallbackAs<KeyCallback>(fn)(e, code);
    if (r == KEL_RESULT_IGNORE || r == KEL_RESULT_CLOSE || r == KEL_RESULT_CONTINUE)
      return r;
    if (r != KEL_RESULT_DEFAULT)
      code = r;
  }
  const int result = handleKey(d, code);
  grActivateCanvas(previous);
  return result;
}

// ---- Mouse --------------------------------------------------------------------------------

// The rows of the shown nodes as the drawing places them, walked in list order.
template <typename F>
void eachShownRow(KelTreeData* d, F visit)
{
  kelTreeComputeShown(d);
  const KelTreeView view = kelTreeViewOf(d);
  int y = view.top;
  for (KelTreeNode* n = d->first; n; n = n->next)
  {
    if (!n->shown)
      continue;
    y -= kRow;
    if (visit(n, view.x0 + kIndent * n->depth, y))
      return;
  }
}

// The rename field over the node's text, in a modal popup of its own.
void openRenameField(KelTreeData* d, int x, int y)
{
  KelElement* tree = d->element;
  const std::string name(d->current && d->current->name ? d->current->name : "");
  int width = 0;
  grGetTextSize(name.c_str(), &width, nullptr);
  KelElement* field = KelText("kel_tree_text_cb");
  if (!field)
    return;
  KelStoreAttribute(field, "VALUE", name.c_str());
  const char* font = KelGetAttribute(tree, "FONT");
  if (font)
    KelStoreAttribute(field, "FONT", std::string(font).c_str());
  KelSetAttributes(field, "BORDER=NO, EXPAND=NO");
  KelSetAttributeFormatted(field, "RASTERSIZE", "%dx%d", width + 27, 18);
  KelElement* dialog = KelDialog(field);
  if (!dialog)
  {
    KelDestroy(field);
    return;
  }
  KelSetAttributes(dialog, "MENUBOX=NO, MINBOX=NO, MAXBOX=NO, RESIZE=NO, BORDER=NO");
  kelSetOwnAttribute(dialog, "kel_tree", reinterpret_cast<const char*>(tree));
  KelElement* treeDialog = KelGetDialog(tree);
  if (treeDialog)
  {
    KelSetHandleName("kel_tree_dialog", treeDialog);
    KelSetAttribute(dialog, "PARENTDIALOG", "kel_tree_dialog");
  }
  // The left edge of the text area and the top of the row, on the screen.
  const int sx = KelGetInt(tree, "X") + x + 16;
  const int sy = KelGetInt(tree, "Y") + d->height - (y + 16);
  KelPopup(dialog, std::max(0, sx), std::max(0, sy));
  KelDestroy(dialog);
  KelSetFocus(tree);
}

void leftClick(KelTreeData* d, int px, int py, const char* status)
{
  const bool doubleClick = std::strlen(status) >= 6 && status[5] == 'D';
  markMode.ctrl = d->ctrlMarking && status[0] && status[1] == 'C';
  markMode.shift = d->shiftMarking && status[0] == 'S';
  int clicked = -1;
  bool toggled = false;
  int textX = 0, textY = 0;
  bool renameText = false;
  eachShownRow(d, [&](KelTreeNode* n, int x, int y) {
    if (n->kind == KEL_TREE_LEAF && kelTreeHitsImage(x, y, px, py))
    {
      clicked = kelTreeIdOf(d, n);
      if (doubleClick)
        callWithId(d, "EXECUTELEAF_CB", currentId(d));
      return true;
    }
    if (n->kind == KEL_TREE_BRANCH &&
        (kelTreeHitsBox(d, n, x, y, px, py) || (doubleClick && kelTreeHitsImage(x, y, px, py))))
    {
      toggled = true;
      if (n->state == KEL_TREE_COLLAPSED)
        kelTreeSetState(d, n, KEL_TREE_EXPANDED);
      else if (kelTreeSetState(d, n, KEL_TREE_COLLAPSED))
      {
        for (int guard = kelTreeCount(d); guard > 0; --guard)
        {
          kelTreeComputeShown(d);
          KelTreeNode* was = d->current;
          if (!was || was->shown)
            break;
          kelTreeOperation(d, "PREVIOUS", 1);
          if (d->current == was)
            break;
        }
      }
      return true;
    }
    if (n->kind == KEL_TREE_BRANCH && kelTreeHitsImage(x, y, px, py))
    {
      clicked = kelTreeIdOf(d, n);
      return true;
    }
    if (kelTreeHitsText(n, x, y, px, py))
    {
      clicked = kelTreeIdOf(d, n);
      renameText = doubleClick;
      textX = x;
      textY = y;
      return true;
    }
    return false;
  });
  if (toggled)
  {
    kelTreeRepaint(d);
    return;
  }
  if (renameText)
  {
    if (KelGetInt(d->element, "SHOWEDIT") != 0)
      openRenameField(d, textX, textY);
    renameCallback(d);
  }
  KelTreeNode* n = kelTreeNodeAt(d, clicked);
  if (n)
    d->current = n;
  if (!markMode.ctrl && !markMode.shift)
    markEvery(d, 1, true);
  if (n && kelTreeNodeAt(d, clicked) == n)
  {
    if (markMode.ctrl)
      invertOne(d, d->current, true);
    else if (!n->marked)
      changeMark(d, clicked, 1, true);
    if (markMode.shift)
      markBlock(d);
    else
      d->anchor = d->current;
  }
  kelTreeRepaint(d);
}

void rightClick(KelTreeData* d, int px, int py, char* status)
{
  int id = -1;
  eachShownRow(d, [&](KelTreeNode* n, int x, int y) {
    if (kelTreeHitsImage(x, y, px, py) || kelTreeHitsBox(d, n, x, y, px, py) || kelTreeHitsText(n, x, y, px, py))
    {
      id = kelTreeIdOf(d, n);
      return true;
    }
    return false;
  });
  if (id < 0)
    id = currentId(d);
  KelCallback fn = appCallback(d, "RIGHTCLICK_CB");
  if (fn)
    KelCallbackAs<TextCallback>(fn)(d->element, id, status);
}

int buttonCallback(KelElement* e, int button, int pressed, int x, int y, char* status)
{
  KelTreeData* d = kelTreeData(e);
  if (!d)
    return KEL_RESULT_DEFAULT;
  GrCanvas* previous = grGetActiveCanvas();
  kelTreeActivate(d);
  if (pressed && (button == '1' || button == '3'))
  {
    const int py = d->height - y;
    if (button == '1')
      leftClick(d, x, py, status ? status : "");
    else
      rightClick(d, x, py, status);
  }
  grActivateCanvas(previous);
  return KEL_RESULT_DEFAULT;
}

// The rename field's keys: Esc leaves the name, Enter gives the node the field's text.
int textCallback(KelElement* field, int key, char* text)
{
  if (key == 27)
    return KEL_RESULT_CLOSE;
  if (key != 13)
    return KEL_RESULT_DEFAULT;
  KelElement* tree = reinterpret_cast<KelElement*>(KelGetAttribute(KelGetDialog(field), "kel_tree"));
  if (tree)
  {
    KelStoreAttribute(tree, "NAME", std::string(text ? text : "").c_str());
    KelSetAttribute(tree, "REDRAW", "YES");
  }
  return KEL_RESULT_CLOSE;
}

} // namespace

KelTreeMarkMode* kelTreeMarkMode(void)
{
  return &markMode;
}

int kelTreeSetState(KelTreeData* d, KelTreeNode* n, int state)
{
  if (!n || n->state == state)
    return 0;
  if (n->kind == KEL_TREE_LEAF)
  {
    n->state = state;
    kelTreeListChanged(d);
    return 1;
  }
  const int id = kelTreeIdOf(d, n);
  KelCallback fn = appCallback(d, state == KEL_TREE_EXPANDED ? "BRANCHOPEN_CB" : "BRANCHCLOSE_CB");
  if (fn && KelCallbackAs<NodeCallback>(fn)(d->element, id) != KEL_RESULT_DEFAULT)
    return 0;
  n = kelTreeNodeAt(d, id);
  if (!n)
    return 0;
  n->state = state;
  kelTreeListChanged(d);
  return 1;
}

void kelTreeOperation(KelTreeData* d, const char* value, int notify)
{
  if (!d || !value || !d->current)
    return;
  if (!std::strcmp(value, "ROOT"))
  {
    d->current = d->first;
    toTop(d);
    selectNode(d, d->current);
  }
  else if (!std::strcmp(value, "LAST"))
  {
    d->current = kelTreeLast(d);
    toEnd(d);
    selectNode(d, d->current);
  }
  else if (!std::strcmp(value, "PGUP"))
    pageUpOperation(d);
  else if (!std::strcmp(value, "PGDN"))
    pageDownOperation(d);
  else if (!std::strcmp(value, "NEXT"))
    nextOperation(d);
  else if (!std::strcmp(value, "PREVIOUS"))
    previousOperation(d);
  else if (!std::strcmp(value, "BLOCK"))
    markBlock(d);
  else if (!std::strcmp(value, "CLEARALL"))
    markEvery(d, 1, notify != 0);
  else if (!std::strcmp(value, "MARKALL"))
    markEvery(d, 0, notify != 0);
  else if (!std::strcmp(value, "INVERTALL"))
    invertEvery(d, notify != 0);
  else if (!std::strncmp(value, "INVERT", 6))
  {
    KelTreeNode* n = kelTreeNodeNamed(d, value + 6);
    if (n)
      invertOne(d, n, notify != 0);
  }
  else
  {
    KelTreeNode* n = kelTreeNodeAt(d, kelTreeIdText(value));
    if (n)
      becomeCurrent(d, n);
  }
}

void kelTreeSetValue(KelTreeData* d, const char* value)
{
  if (!d || !value)
    return;
  if (!markMode.ctrl && std::strncmp(value, "INVERT", 6) != 0)
    markEvery(d, 1, false);
  kelTreeOperation(d, value, 0);
  if (markMode.shift && std::strcmp(value, "CLEARALL") != 0)
    markBlock(d);
}

void kelTreeUncoverCurrent(KelTreeData* d)
{
  for (int guard = kelTreeCount(d); guard > 0; --guard)
  {
    kelTreeComputeShown(d);
    KelTreeNode* was = d->current;
    if (!was || was->shown)
      return;
    kelTreeSetValue(d, "PREVIOUS");
    if (d->current == was)
      return;
  }
}

void kelTreeRegisterInput(void)
{
  KelSetFunction("kel_tree_key", KelToCallback(keyCallback));
  KelSetFunction("kel_tree_button", KelToCallback(buttonCallback));
  KelSetFunction("kel_tree_text_cb", KelToCallback(textCallback));
}
