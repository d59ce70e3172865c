// The tree control's class: creation and destruction, the attributes it handles when set and
// reports when read, and the application's pointers on nodes.
#include "keltreeint.h"

#include "KelCtlImage.h"
#include "gr.h"
#include "kelcore.h"
#include "kelctrl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

// Registers the tree class and joins its methods to a record kept on a canvas element. kelTreeData
// fetches that record for the attribute handlers, the destructor and the public functions. The
// nodes form one linked list, and a node's id is its position in it from 0, so adding or deleting
// shifts the ids behind it. Setting an attribute tries a chain of handlers, in which the id is the
// text after a name such as NAME or STATE, and passes what none of them takes to the class
// default. Code here that changes the list or a depth calls kelTreeListChanged afterwards.
const char kClassNameTree[] = "tree";
const char kDataNameTree[] = "TREE_DATA";
const char kAppKeyName[] = "KEL_TREE_APP_K_ANY";

// The id text after an attribute's name when the name begins with the prefix, else null.
const char* idAfter(const char* name, const char* prefix)
{
  // For the prefix NAME, NAME12 gives 12 and NAME alone gives an empty text, not null. A longer
  // name with the same beginning matches too, so callers have to test the more specific names
  // first.
  const size_t n = std::strlen(prefix);
  return std::strncmp(name, prefix, n) == 0 ? name + n : nullptr;
}

void setName(KelTreeNode* n, const char* value)
{
  // The copy is made before the old name is freed, so value may point into that very name. A null
  // or empty value leaves the node without a name.
  char* copy = value && *value ? strdup(value) : nullptr;
  if (value && *value && !copy)
    return; // no memory: the old name stays
  std::free(n->name);
  n->name = copy;
}

// A node's own picture from an image element's handle name; an empty text gives the node the
// default picture back.
void setOwnImage(KelTreeNode* n, const char* value, bool expanded)
{
  if (!n || !value)
    return;
  int& has = expanded ? n->hasOwnExpandedImage : n->hasOwnImage;
  if (!*value)
  {
    has = 0;
    return;
  }
  KelTreeImage*& image = expanded ? n->ownExpandedImage : n->ownImage;
  if (!image)
    image = static_cast<KelTreeImage*>(std::calloc(1, sizeof(KelTreeImage)));
  // The flag rises only after a load that succeeds; a failed one leaves it as it was.
  if (image && kelTreeLoadImage(image, value))
    has = 1;
}

void add(KelTreeData* d, const char* idText, const char* value, int kind)
{
  KelTreeNode* n = kelTreeAddAfter(d, kelTreeNodeNamed(d, idText), kind);
  if (n)
    setName(n, value);
}

void deleteNodes(KelTreeData* d, const char* idText, const char* value)
{
  if (kelCtlIsWord(value, "SELECTED"))
    kelTreeDeleteSelected(d, kelTreeNodeNamed(d, idText));
  else if (kelCtlIsWord(value, "CHILDREN"))
    kelTreeDeleteChildren(d, kelTreeNodeNamed(d, idText));
  else if (kelCtlIsWord(value, "MARKED"))
    kelTreeDeleteMarked(d, *idText ? kelTreeNodeNamed(d, idText) : d->first);
}

// Handles a node attribute; false when the name is none of them.
bool setNodeAttribute(KelTreeData* d, const char* name, const char* value)
{
  // True means the name was recognised, even when its id finds no node or its value is unusable;
  // such a setting is dropped and not passed to the class default.
  const char* id;
  if ((id = idAfter(name, "NAME")))
  {
    KelTreeNode* n = kelTreeNodeNamed(d, id);
    if (n)
      setName(n, value);
  }
  else if ((id = idAfter(name, "COLOR")))
  {
    KelTreeNode* n = kelTreeNodeNamed(d, id);
    unsigned r, g, b;
    // The components pack as 0xRRGGBB: 255, 128 and 0 become 0xFF8000, which treeGetAttr splits
    // again by the same shifts.
    if (n && kelParseRGB(value, &r, &g, &b))
      n->textColour = static_cast<int>(((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF));
  }
  else if ((id = idAfter(name, "MARKED")))
  {
    KelTreeNode* n = kelTreeNodeNamed(d, id);
    if (n && (kelCtlIsWord(value, "YES") || kelCtlIsWord(value, "NO")))
      kelTreeSetMarked(d, n, kelCtlIsWord(value, "YES") ? 1 : 0);
  }
  else
    return false;
  return true;
}

bool setImageAttribute(KelTreeData* d, const char* name, const char* value)
{
  // Order decides here: the whole names come before the prefixes, and IMAGEEXPANDED before IMAGE.
  // Otherwise IMAGEEXPANDED5 would match IMAGE and look for a node called EXPANDED5.
  const char* id;
  if (!std::strcmp(name, "IMAGELEAF"))
    kelTreeLoadImage(&d->defaultLeaf, value);
  else if (!std::strcmp(name, "IMAGEBRANCHCOLLAPSED"))
    kelTreeLoadImage(&d->defaultCollapsed, value);
  else if (!std::strcmp(name, "IMAGEBRANCHEXPANDED"))
    kelTreeLoadImage(&d->defaultExpanded, value);
  else if ((id = idAfter(name, "IMAGEEXPANDED")))
    setOwnImage(kelTreeNodeNamed(d, id), value, true);
  else if ((id = idAfter(name, "IMAGE")))
    setOwnImage(kelTreeNodeNamed(d, id), value, false);
  else
    return false;
  return true;
}

bool setStructureAttribute(KelTreeData* d, const char* name, const char* value)
{
  const char* id;
  if ((id = idAfter(name, "DEPTH")))
  {
    KelTreeNode* n = kelTreeNodeNamed(d, id);
    int depth;
    if (n && value && std::sscanf(value, "%d", &depth) == 1)
    {
      n->depth = depth;
      kelTreeListChanged(d);
    }
  }
  else if ((id = idAfter(name, "STATE")))
  {
    KelTreeNode* n = kelTreeNodeNamed(d, id);
    if (kelCtlIsWord(value, "COLLAPSED") || kelCtlIsWord(value, "EXPANDED"))
      kelTreeSetState(d, n, kelCtlIsWord(value, "COLLAPSED") ? KEL_TREE_COLLAPSED : KEL_TREE_EXPANDED);
  }
  else if (!std::strcmp(name, "CTRL") || !std::strcmp(name, "SHIFT"))
  {
    // The two names differ in their first letter, which picks the flag. Null changes nothing, and
    // a text other than YES switches the flag off.
    if (value)
      (name[0] == 'C' ? d->ctrlMarking : d->shiftMarking) = kelCtlIsWord(value, "YES") ? 1 : 0;
  }
  else if ((id = idAfter(name, "DELNODE")))
    deleteNodes(d, id, value);
  else if ((id = idAfter(name, "ADDLEAF")))
    add(d, id, value, KEL_TREE_LEAF);
  else if ((id = idAfter(name, "ADDBRANCH")))
    add(d, id, value, KEL_TREE_BRANCH);
  else
    return false;
  return true;
}

// Node attributes are answered by the tree alone: what the element's table kept of them is
// dropped, so that an id naming no node (one deleted since, say) never reads an old text.
bool keepsNoCopy(const char* name)
{
  static const char* const kPrefixes[] = {"NAME", "COLOR", "MARKED", "IMAGEEXPANDED", "DEPTH", "STATE"};
  for (const char* p : kPrefixes)
  {
    if (idAfter(name, p))
      return true;
  }
  return idAfter(name, "IMAGE") && std::strcmp(name, "IMAGELEAF") != 0 && std::strcmp(name, "IMAGEBRANCHCOLLAPSED") != 0 &&
         std::strcmp(name, "IMAGEBRANCHEXPANDED") != 0;
}

void treeSetAttr(KelElement* e, const char* name, const char* value)
{
  KelTreeData* d = kelTreeData(e);
  if (!d || !name)
    return;
  if (!std::strcmp(name, "K_ANY"))
  {
    // The application's key callback is called by the tree's own, which the element keeps.
    // The tree's own name handed back (an attribute list copied from a tree) changes nothing.
    if (!kelCtlIsWord(value, "kel_tree_key"))
      kelStoreOwnAttribute(e, kAppKeyName, value);
    kelSetOwnAttribute(e, "K_ANY", "kel_tree_key");
    return;
  }
  if (!std::strcmp(name, "ACTIVE"))
  {
    kelClassDefaultSetAttribute(e, name, value);
    return;
  }
  // Handlers may draw and so activate another canvas; the caller's is put back at the end. The
  // unhandled path can return earlier, since a handler that answers false has only compared names.
  GrCanvas* previous = grGetActiveCanvas();
  bool handled = true;
  if (!std::strcmp(name, "ADDEXPANDED"))
  {
    if (kelCtlIsWord(value, "YES") || kelCtlIsWord(value, "NO"))
      d->addExpanded = kelCtlIsWord(value, "YES") ? 1 : 0;
  }
  else if (setNodeAttribute(d, name, value))
  {
  }
  else if (!std::strcmp(name, "VALUE"))
    kelTreeSetValue(d, value);
  else if (!std::strcmp(name, "STARTING"))
  {
    if (value)
      d->anchor = kelTreeNodeAt(d, kelTreeIdText(value));
  }
  else if (!std::strcmp(name, "REDRAW") || !std::strcmp(name, "REPAINT"))
    kelTreeRepaint(d);
  else if (setImageAttribute(d, name, value) || setStructureAttribute(d, name, value))
  {
  }
  else
    handled = false;
  if (!handled)
  {
    kelClassDefaultSetAttribute(e, name, value);
    return;
  }
  if (grGetActiveCanvas() != previous)
    grActivateCanvas(previous);
  if (keepsNoCopy(name))
    kelSetOwnAttribute(e, name, nullptr);
}

// Texts answered by the tree stay valid until the next query of the same attribute.
enum Answer
{
  ANSWER_VALUE,
  ANSWER_STARTING,
  ANSWER_MARKING,
  ANSWER_NAME,
  ANSWER_KIND,
  ANSWER_STATE,
  ANSWER_PARENT,
  ANSWER_DEPTH,
  ANSWER_MARKED,
  ANSWER_COLOR,
  ANSWER_COUNT
};

char* answerTree(Answer which, const std::string& text)
{
  // One buffer per kind serves all trees and nodes: reading NAME5 overwrites the text returned for
  // NAME3, and SHIFT that for CTRL, as both use ANSWER_MARKING. Callers have to copy what they
  // want to keep.
  static std::string answers[ANSWER_COUNT];
  answers[which] = text;
  return &answers[which][0];
}

char* answerNumber(Answer which, int v)
{
  return answerTree(which, std::to_string(v));
}

char* treeGetAttr(KelElement* e, const char* name)
{
  KelTreeData* d = kelTreeData(e);
  if (!d || !name)
    return kelClassDefaultGetAttribute(e, name);
  const char* id;
  if (!std::strcmp(name, "VALUE"))
    return answerNumber(ANSWER_VALUE, kelTreeIdOf(d, d->current));
  if (!std::strcmp(name, "STARTING"))
    return answerNumber(ANSWER_STARTING, d->anchor ? kelTreeIdOf(d, d->anchor) : kelTreeCount(d));
  if (!std::strcmp(name, "CTRL") || !std::strcmp(name, "SHIFT"))
    return answerTree(ANSWER_MARKING, (name[0] == 'C' ? d->ctrlMarking : d->shiftMarking) ? "YES" : "NO");
  if ((id = idAfter(name, "DEPTH")))
  {
    KelTreeNode* n = kelTreeNodeNamed(d, id);
    // A missing node reads as -1 here, whereas the attributes in the table below answer null.
    return answerNumber(ANSWER_DEPTH, n ? n->depth : -1);
  }
  struct Reading
  {
    const char* prefix;
    Answer which;
  };
  static const Reading kReadings[] = {{"NAME", ANSWER_NAME},     {"KIND", ANSWER_KIND},
                                      {"STATE", ANSWER_STATE},   {"PARENT", ANSWER_PARENT},
                                      {"MARKED", ANSWER_MARKED}, {"COLOR", ANSWER_COLOR}};
  for (const Reading& r : kReadings)
  {
    if (!(id = idAfter(name, r.prefix)))
      continue;
    KelTreeNode* n = kelTreeNodeNamed(d, id);
    if (!n)
      return nullptr;
    switch (r.which)
    {
    case ANSWER_NAME:
      return answerTree(r.which, n->name ? n->name : "");
    case ANSWER_KIND:
      return answerTree(r.which, n->kind == KEL_TREE_LEAF ? "LEAF" : "BRANCH");
    case ANSWER_STATE:
      return answerTree(r.which, n->state == KEL_TREE_COLLAPSED ? "COLLAPSED" : "EXPANDED");
    case ANSWER_PARENT:
    {
      KelTreeNode* parent = kelTreeParent(d, n);
      return parent ? answerNumber(r.which, kelTreeIdOf(d, parent)) : nullptr;
    }
    case ANSWER_MARKED:
      return answerTree(r.which, n->marked ? "YES" : "NO");
    default:
    {
      // Each component is masked to 0..255, so the longest text, 255 255 255, takes 12 bytes with
      // its terminator.
      char text[48];
      std::snprintf(text, sizeof text, "%d %d %d", (n->textColour >> 16) & 0xFF, (n->textColour >> 8) & 0xFF,
                    n->textColour & 0xFF);
      return answerTree(r.which, text);
    }
    }
  }
  return kelClassDefaultGetAttribute(e, name);
}

// Runs when the class is opened and again for each new tree, so registering twice has to stay
// harmless.
void registerCallbacks()
{
  kelTreeRegisterDrawing();
  kelTreeRegisterInput();
}

KelElement* treeCreate(KelClass*, void**)
{
  KelTreeData* d = static_cast<KelTreeData*>(std::calloc(1, sizeof(KelTreeData)));
  if (!d)
    return nullptr;
  KelTreeNode* root = kelTreeNewNode(KEL_TREE_BRANCH, 0, KEL_TREE_EXPANDED);
  KelElement* e = root ? KelCanvas(nullptr) : nullptr;
  if (!e)
  {
    std::free(root);
    std::free(d);
    return nullptr;
  }
  kelSetOwnAttribute(e, kDataNameTree, reinterpret_cast<const char*>(d));
  d->element = e;
  KelSetAttribute(e, "ACTION", "kel_tree_repaint");
  if (!kelGetInheritedAttribute(e, "SCROLLBAR"))
    KelSetAttribute(e, "SCROLLBAR", "YES");
  KelSetAttribute(e, "MAP_CB", "kel_tree_map");
  KelSetAttribute(e, "RESIZE_CB", "kel_tree_resize");
  KelSetAttribute(e, "SCROLL_CB", "kel_tree_scroll");
  KelSetAttribute(e, "BUTTON_CB", "kel_tree_button");
  // Read before K_ANY is set to the tree's own handler, or an inherited application callback would
  // be lost. The text is copied first, so storing it does not rest on the pointer the query
  // returned.
  const char* appKey = kelGetInheritedAttribute(e, "K_ANY");
  if (appKey)
    kelStoreOwnAttribute(e, kAppKeyName, std::string(appKey).c_str());
  KelSetAttribute(e, "K_ANY", "kel_tree_key");
  registerCallbacks();

  // A new tree holds one expanded root at depth 0, which is first, current, anchor and marked. The
  // list pointers are set before kelTreeListChanged, which is given only the record.
  d->first = d->current = d->anchor = root;
  kelTreeListChanged(d);
  kelTreeSetMarked(d, root, 1);
  d->addExpanded = 1;

  kelTreeDefineImages();
  kelTreeLoadImage(&d->defaultLeaf, "IMGLEAF");
  kelTreeLoadImage(&d->defaultCollapsed, "IMGCOLLAPSED");
  kelTreeLoadImage(&d->defaultExpanded, "IMGEXPANDED");
  // treeGetAttr leaves these names to the class default, so the texts are stored for a later read.
  KelSetAttribute(e, "IMAGELEAF", "IMGLEAF");
  KelSetAttribute(e, "IMAGEBRANCHCOLLAPSED", "IMGCOLLAPSED");
  KelSetAttribute(e, "IMAGEBRANCHEXPANDED", "IMGEXPANDED");
  return e;
}

void treeDestroy(KelElement* e)
{
  KelTreeData* d = kelTreeData(e);
  if (d)
  {
    kelTreeFreeAll(d);
    kelTreeFreeIndex(d);
    if (d->canvas)
      grDestroyCanvas(d->canvas);
    std::free(d);
    // The stored pointer is cleared once the record is freed, so that kelTreeData does not hand it
    // out while the default destructor runs.
    kelSetOwnAttribute(e, kDataNameTree, nullptr);
  }
  kelClassDefaultDestroy(e);
}

} // namespace

KelTreeData* kelTreeData(KelElement* e)
{
  return static_cast<KelTreeData*>(kelCtlRecord(e, kClassNameTree, kDataNameTree));
}

int KelTreeOpen(void)
{
  // A second call returns 0 just as a failed registration does, so 0 does not by itself mean that
  // the tree class is missing.
  if (kelClassFind(kClassNameTree))
    return 0;
  KelClass* c = kelClassRegister(kClassNameTree, "n");
  if (!c)
    return 0;
  // The casts remove the compiler's check of the signatures: a method changed here has to keep
  // matching what the class calls under that name.
  kelClassSetMethod(c, "SETNATURALSIZE", reinterpret_cast<KelMethod>(kelTreeNaturalSize));
  kelClassSetMethod(c, "CREATE", reinterpret_cast<KelMethod>(treeCreate));
  kelClassSetMethod(c, "DESTROY", reinterpret_cast<KelMethod>(treeDestroy));
  kelClassSetMethod(c, "MAP", reinterpret_cast<KelMethod>(kelClassDefaultMap));
  kelClassSetMethod(c, "SETATTR", reinterpret_cast<KelMethod>(treeSetAttr));
  kelClassSetMethod(c, "GETATTR", reinterpret_cast<KelMethod>(treeGetAttr));
  registerCallbacks();
  return 1;
}

KelElement* KelTree(void)
{
  return KelCreate(kClassNameTree);
}

int KelTreeSetNodeData(KelElement* tree, int id, void* data)
{
  KelTreeNode* n = kelTreeNodeAt(kelTreeData(tree), id);
  if (!n)
    return 0;
  n->userData = data;
  return 1;
}

void* KelTreeGetNodeData(KelElement* tree, int id)
{
  KelTreeNode* n = kelTreeNodeAt(kelTreeData(tree), id);
  return n ? n->userData : nullptr;
}

int KelTreeAddLeaves(KelElement* tree, int id, int count, const char* const* names, void* const* data, int depth)
{
  KelTreeData* d = kelTreeData(tree);
  KelTreeNode* after = kelTreeNodeAt(d, id);
  if (!after || count <= 0)
    return 0;
  const int state = d->addExpanded ? KEL_TREE_EXPANDED : KEL_TREE_COLLAPSED;
  int added = 0;
  for (; added < count; ++added)
  {
    KelTreeNode* n = kelTreeNewNode(KEL_TREE_LEAF, depth, state);
    // When memory runs out the leaves already linked stay, and the result tells how many there
    // are.
    if (!n)
      break;
    setName(n, names ? names[added] : nullptr);
    n->userData = data ? data[added] : nullptr;
    // Each leaf goes in behind the previous one, so the names keep their order: three leaves added
    // at id 2 get ids 3 to 5, and the old 3 becomes 6. The new leaf takes over next before after
    // is relinked, or the rest of the list would be lost.
    n->next = after->next;
    after->next = n;
    after = n;
  }
  // The change is announced once for the whole batch, after the last leaf is linked.
  if (added > 0)
    kelTreeListChanged(d);
  return added;
}

int KelTreeDeleteNodes(KelElement* tree, int id, int count)
{
  return kelTreeDeleteRun(kelTreeData(tree), id, count);
}

int KelTreeFindNodeData(KelElement* tree, void* data)
{
  KelTreeData* d = kelTreeData(tree);
  int id = 0;
  // The id counts along with the list, and the first match wins. Searching for null finds the
  // first node whose data is null, and -1 also answers an element without a tree record.
  for (KelTreeNode* n = d ? d->first : nullptr; n; n = n->next, ++id)
  {
    if (n->userData == data)
      return id;
  }
  return -1;
}
