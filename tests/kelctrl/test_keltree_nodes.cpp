// The tree control's nodes and attributes, with no window: adding, deleting (one node at a time
// or many at once), ids that shift, parents and depths, node pictures, the application's
// pointers on nodes, and the five default images.
#include "KelTreeFixture.h"
#include "kelctrl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{

using Outline = std::vector<std::string>;

// The tests share the fixture's tree and check its shape through outline(): one dot for each level
// of depth, then the name, then "+" for a branch. Node ids are positions in that list, with the
// root at 0, so adding or deleting a node renumbers those after it.
class KelTreeNodes : public KelTreeFixture
{
protected:
  // root, Alpha+ (beta, gamma), Zeta+ (eta): six nodes.
  void buildTwoBranches()
  {
    set("ADDBRANCH0", "Alpha");
    set("ADDLEAF1", "beta");
    set("ADDLEAF2", "gamma");
    set("ADDBRANCH3", "Zeta");
    set("DEPTH4", "1");
    set("ADDLEAF4", "eta");
    // Zeta is added after gamma, a leaf at depth 2, and so starts at depth 2; DEPTH4 lifts it to 1
    // before eta goes in beneath it. A failed ASSERT in a helper leaves only the helper, so the
    // calling test would still run on.
    ASSERT_EQ(outline(), (Outline{"+", ".Alpha+", "..beta", "..gamma", ".Zeta+", "..eta"}));
  }

  // A 16x16 image (bottom-left pixel 2, every other 1) or any other size, under a handle name.
  KelElement* image(const char* handle, int width, int height, const char* colour1, const char* colour2)
  {
    std::vector<unsigned char> px(static_cast<size_t>(width) * height, 1);
    // For a 16x16 image this is index 15 * 16 = 240, the start of the last row. That single odd
    // pixel shows whether rows are flipped when a node takes the picture.
    px[static_cast<size_t>(height - 1) * width] = 2; // the element's rows run from the top
    KelElement* e = keep(KelImage(width, height, px.data()));
    KelStoreAttribute(e, "1", colour1);
    KelStoreAttribute(e, "2", colour2);
    KelSetHandleName(handle, e);
    return e;
  }
};

TEST_F(KelTreeNodes, RegistrationAndANewTree)
{
  EXPECT_EQ(KelTreeOpen(), 0) << "registered once";
  EXPECT_EQ(kelGetClassName(tree), std::string("tree"));
  struct Case
  {
    const char* name;
    const char* want;
  };
  // A new tree has only the expanded, marked root. For id 1, which names no node yet, text
  // attributes read as null while the depth reads as "-1".
  const Case cases[] = {
    {"KIND0", "BRANCH"}, {"STATE0", "EXPANDED"}, {"MARKED0", "YES"}, {"VALUE", "0"},  {"STARTING", "0"},
    {"DEPTH0", "0"},     {"NAME0", ""},          {"PARENT0", "(null)"}, {"DEPTH1", "-1"}, {"KIND1", "(null)"},
    {"CTRL", "NO"},      {"SHIFT", "NO"},        {"COLOR0", "0 0 0"}, {"K_ANY", "kel_tree_key"},
    {"SCROLLBAR", "YES"}, {"IMAGELEAF", "IMGLEAF"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(get(c.name), c.want) << c.name;
  EXPECT_EQ(count(), 1);
}

TEST_F(KelTreeNodes, ControlsOpenRegistersTheTree)
{
  KelDestroy(tree);
  owned.clear();
  KelClose();
  // Reopening the library does not bring the tree class back, so KelTree() returns null at first;
  // the same call succeeds once KelControlsOpen has run.
  ASSERT_EQ(KelOpen(), 0);
  EXPECT_EQ(KelTree(), nullptr) << "no class before registration";
  KelControlsClose();
  KelControlsOpen();
  tree = keep(KelTree());
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(get("KIND0"), "BRANCH");
}

TEST_F(KelTreeNodes, AddingAfterBranchesAndLeavesShiftsLaterIds)
{
  set("ADDBRANCH0", "Alpha");
  set("ADDLEAF1", "beta");
  // Adding after a branch makes the new node its first child, one level deeper, while adding after
  // a leaf makes a sibling at the same depth. So beta lands at depth 2 under Alpha, and gamma,
  // added after beta, stays at 2.
  EXPECT_EQ(outline(), (Outline{"+", ".Alpha+", "..beta"}));
  EXPECT_EQ(get("PARENT2"), "1");
  set("ADDLEAF2", "gamma");
  EXPECT_EQ(outline(), (Outline{"+", ".Alpha+", "..beta", "..gamma"}));
  set("ADDLEAF0", "delta");
  EXPECT_EQ(outline(), (Outline{"+", ".delta", ".Alpha+", "..beta", "..gamma"}));
  struct Case
  {
    int id;
    const char* parent;
  };
  // Parents are reported by current id: delta pushed Alpha from 1 to 2, so beta and gamma now
  // answer "2". The root and the unused id 5 both read as null.
  const Case parents[] = {{0, "(null)"}, {1, "0"}, {2, "0"}, {3, "2"}, {4, "2"}, {5, "(null)"}};
  for (const Case& c : parents)
    EXPECT_EQ(get("PARENT" + std::to_string(c.id)), c.parent) << c.id;

  // Collapsed additions, and a branch added without a name.
  set("ADDEXPANDED", "NO");
  set("ADDBRANCH4", nullptr);
  set("ADDEXPANDED", "maybe"); // ignored
  // The nameless branch follows gamma, a leaf at depth 2, and takes the same depth. Its state
  // comes from the ADDEXPANDED value in force when it was added.
  EXPECT_EQ(get("STATE5"), "COLLAPSED");
  EXPECT_EQ(get("NAME5"), "");
  EXPECT_EQ(get("DEPTH5"), "2");
  set("ADDEXPANDED", "YES");
  set("ADDLEAF5", "x");
  EXPECT_EQ(get("STATE6"), "EXPANDED");
  EXPECT_EQ(get("DEPTH6"), "3");
  set("ADDLEAF99", "lost");
  // Seven are the root, delta, Alpha, beta, gamma, the nameless branch and x; the leaf meant for
  // id 99 is dropped.
  EXPECT_EQ(count(), 7);
}

TEST_F(KelTreeNodes, EmptyIdAddsAfterTheCurrentNodeAndCurrentAndAnchorFollowTheirNodes)
{
  buildTwoBranches();
  set("VALUE", "2");
  set("STARTING", "4");
  set("ADDLEAF", "new");
  // With VALUE at 2, the empty id means "after beta", so the leaf becomes node 3 and Zeta moves
  // from 4 to 5. The branch added after the root then moves beta to 3 and Zeta to 6.
  EXPECT_EQ(get("NAME3"), "new");
  EXPECT_EQ(get("DEPTH3"), "2");
  EXPECT_EQ(get("VALUE"), "2") << "the current node stays beta";
  EXPECT_EQ(get("STARTING"), "5") << "the anchor stays Zeta";
  set("ADDBRANCH0", "first");
  EXPECT_EQ(get("VALUE"), "3");
  EXPECT_EQ(get("STARTING"), "6");
  EXPECT_EQ(get("NAME3"), "beta");
  set("STARTING", "99");
  EXPECT_EQ(get("STARTING"), std::to_string(count())) << "no anchor reads as the number of nodes";
}

TEST_F(KelTreeNodes, DeletingNodes)
{
  struct Case
  {
    const char* what;
    const char* attribute;
    const char* value;
    const char* marked; // nodes marked first ("YES" on each id listed), besides the root
    const char* current;
    Outline after;
    const char* currentAfter;
  };
  // An empty id means the current node for SELECTED, but the root for MARKED: with node 3 current,
  // the marked Alpha at id 1 is still found. When the current node is deleted, the one before the
  // removed part takes over. For CHILDREN of a branch that is the node before the branch itself,
  // so deleting Zeta's children moves it from 5 to 3, not to 4.
  const Case cases[] = {
    {"the root is never deleted", "DELNODE0", "SELECTED", "", "2",
     {"+", ".Alpha+", "..beta", "..gamma", ".Zeta+", "..eta"}, "2"},
    {"a leaf alone", "DELNODE2", "SELECTED", "", "3", {"+", ".Alpha+", "..gamma", ".Zeta+", "..eta"}, "2"},
    {"the current leaf: the node before it", "DELNODE3", "SELECTED", "", "3",
     {"+", ".Alpha+", "..beta", ".Zeta+", "..eta"}, "2"},
    {"a branch with its subtree", "DELNODE1", "SELECTED", "", "3", {"+", ".Zeta+", "..eta"}, "0"},
    {"the current node's id", "DELNODE", "SELECTED", "", "4", {"+", ".Alpha+", "..beta", "..gamma"}, "3"},
    {"the root's children", "DELNODE0", "CHILDREN", "", "5", {"+"}, "0"},
    {"a branch's children: the node before the branch", "DELNODE4", "CHILDREN", "", "5",
     {"+", ".Alpha+", "..beta", "..gamma", ".Zeta+"}, "3"},
    {"a leaf has none", "DELNODE2", "CHILDREN", "", "2", {"+", ".Alpha+", "..beta", "..gamma", ".Zeta+", "..eta"}, "2"},
    {"marked ones from the root", "DELNODE", "MARKED", "2 5", "0", {"+", ".Alpha+", "..gamma", ".Zeta+"}, "0"},
    {"a marked branch takes its subtree", "DELNODE", "MARKED", "1", "3", {"+", ".Zeta+", "..eta"}, "0"},
    {"marked ones from an id", "DELNODE3", "MARKED", "2 3 5", "5", {"+", ".Alpha+", "..beta", ".Zeta+"}, "3"},
    {"an unknown value", "DELNODE2", "ALL", "", "2", {"+", ".Alpha+", "..beta", "..gamma", ".Zeta+", "..eta"}, "2"},
  };
  // Each case strips the same tree down to its root and rebuilds it, so ids start again from the
  // known six nodes. The root is marked every time, which shows that deleting marked nodes spares
  // it.
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    set("DELNODE0", "CHILDREN");
    buildTwoBranches();
    set("VALUE", c.current);
    set("STARTING", c.current);
    set("MARKED0", "YES");
    // Each character other than a space is taken as a whole id, so the list can hold only
    // single-digit ids.
    for (const char* p = c.marked; *p; ++p)
    {
      if (*p != ' ')
        set(std::string("MARKED") + *p, "YES");
    }
    set(c.attribute, c.value);
    EXPECT_EQ(outline(), c.after);
    EXPECT_EQ(get("VALUE"), c.currentAfter);
    EXPECT_EQ(get("STARTING"), c.currentAfter) << "the anchor follows the current node";
  }
}

TEST_F(KelTreeNodes, DeletingTheAnchorAloneMovesItToTheNodeBefore)
{
  buildTwoBranches();
  set("VALUE", "5");
  set("STARTING", "2");
  set("DELNODE2", "SELECTED");
  // The anchor sat on the deleted beta and falls back to Alpha at 1. The current node was not
  // deleted: eta keeps it and only its id drops from 5 to 4.
  EXPECT_EQ(get("STARTING"), "1");
  EXPECT_EQ(get("VALUE"), "4");
}

TEST_F(KelTreeNodes, NodeAttributesSetAndRead)
{
  buildTwoBranches();
  struct Case
  {
    const char* attribute;
    const char* value;
    const char* read;
    const char* want;
  };
  // The rows run in order on one tree, so a rejected value is expected to read as whatever an
  // earlier row left. CTRL differs from MARKED here: "yes" in lower case turns CTRL off, but
  // leaves a mark as it was. A null clears a name, yet leaves SHIFT unchanged.
  const Case cases[] = {
    {"NAME2", "renamed", "NAME2", "renamed"},
    {"NAME2", "", "NAME2", ""},
    {"NAME2", nullptr, "NAME2", ""},
    {"COLOR3", "10 20 30", "COLOR3", "10 20 30"},
    {"COLOR3", "bad", "COLOR3", "10 20 30"},
    {"MARKED3", "YES", "MARKED3", "YES"},
    {"MARKED3", "yes", "MARKED3", "YES"},
    {"MARKED3", "NO", "MARKED3", "NO"},
    {"DEPTH5", "7", "DEPTH5", "7"},
    {"DEPTH5", "x", "DEPTH5", "7"},
    {"STATE4", "COLLAPSED", "STATE4", "COLLAPSED"},
    {"STATE4", "collapsed", "STATE4", "COLLAPSED"},
    {"STATE4", "EXPANDED", "STATE4", "EXPANDED"},
    {"STATE2", "COLLAPSED", "STATE2", "COLLAPSED"}, // a leaf carries a state too
    {"NAMEx", "counts as the root", "NAME0", "counts as the root"},
    {"NAME-1", "nobody", "NAME-1", "(null)"},
    {"CTRL", "YES", "CTRL", "YES"},
    {"CTRL", "yes", "CTRL", "NO"},
    {"SHIFT", "YES", "SHIFT", "YES"},
    {"SHIFT", nullptr, "SHIFT", "YES"},
  };
  for (const Case& c : cases)
  {
    set(c.attribute, c.value);
    EXPECT_EQ(get(c.read), c.want) << c.attribute << "=" << str(c.value);
  }
  // The value lives in the node, not in the element's attribute table, where a stored "MARKED3"
  // would go on naming id 3 after the nodes had shifted.
  EXPECT_EQ(str(kelGetInheritedAttribute(tree, "MARKED3")), "(null)") << "node attributes are not kept";
}

TEST_F(KelTreeNodes, AnIdBeyondTheNodesNamesNothing)
{
  set("ADDLEAF0", "a");
  set("ADDLEAF1", "b");
  const Outline before = outline();
  // The tree has ids 0 to 2, so 5 is past the end for setting, adding and deleting alike.
  const char* setters[] = {"NAME5", "COLOR5", "MARKED5", "DEPTH5", "STATE5", "ADDLEAF5", "DELNODE5", "IMAGE5"};
  for (const char* s : setters)
    set(s, "YES");
  EXPECT_EQ(outline(), before);
  const char* readers[] = {"NAME5", "KIND5", "STATE5", "PARENT5", "MARKED5", "COLOR5"};
  for (const char* r : readers)
    EXPECT_EQ(get(r), "(null)") << r;
  EXPECT_EQ(get("DEPTH5"), "-1");
  // This id does not fit in a 32-bit int; it must read as no node, not wrap round to one that
  // exists.
  EXPECT_EQ(get("DEPTH99999999999"), "-1");
}

TEST_F(KelTreeNodes, NodePicturesFromSixteenBySixteenImagesOnly)
{
  buildTwoBranches();
  image("img16", 16, 16, "255 255 255", "10 20 30");
  image("img16b", 16, 16, "1 2 3", "200 0 0");
  image("tall", 16, 32, "0 0 0", "0 0 0");
  // The test works on the nodes directly to see the stored pictures. It adds and deletes no node
  // after this point, so n goes on meaning gamma.
  KelTreeData* d = kelTreeData(tree);
  KelTreeNode* n = kelTreeNodeAt(d, 3);

  set("IMAGE3", "img16");
  ASSERT_EQ(n->hasOwnImage, 1);
  EXPECT_EQ(n->ownImage->pixels[0], 2) << "bottom row first";
  // The first pixel of the top row, since node pictures are stored from the bottom row up.
  EXPECT_EQ(n->ownImage->pixels[15 * 16], 1);
  EXPECT_EQ(n->ownImage->colours[1], 0xFFFFFF);
  // Colours are packed as 0xRRGGBB, so "10 20 30" becomes 0A, 14, 1E. In the marked version red
  // and green stay and blue goes to FF.
  EXPECT_EQ(n->ownImage->colours[2], 0x0A141E);
  EXPECT_EQ(n->ownImage->markedColours[1], 0xFFFFFF) << "the background keeps its colour";
  EXPECT_EQ(n->ownImage->markedColours[2], 0x0A14FF);
  EXPECT_EQ(str(kelGetInheritedAttribute(tree, "IMAGE3")), "(null)");

  set("IMAGE3", "tall");
  set("IMAGE3", "nobody");
  EXPECT_EQ(n->hasOwnImage, 1);
  EXPECT_EQ(n->ownImage->colours[2], 0x0A141E) << "a 16x32 image leaves the picture as it was";
  set("IMAGE3", "");
  EXPECT_EQ(n->hasOwnImage, 0);

  set("IMAGEEXPANDED1", "img16b");
  KelTreeNode* alpha = kelTreeNodeAt(d, 1);
  // The expanded picture has its own slot, so setting it does not give the branch an ordinary
  // picture.
  EXPECT_EQ(alpha->hasOwnExpandedImage, 1);
  EXPECT_EQ(alpha->hasOwnImage, 0);
  // Index 1 keeps its colour in the marked palette even when it is not white.
  EXPECT_EQ(alpha->ownExpandedImage->markedColours[1], 0x010203);
  EXPECT_EQ(alpha->ownExpandedImage->markedColours[2], 0xC800FF);

  set("IMAGELEAF", "img16b");
  EXPECT_EQ(d->defaultLeaf.colours[2], 0xC80000);
  set("IMAGEBRANCHCOLLAPSED", "tall");
  // The refused 16x32 image has black at index 1, so white shows that the default was not
  // replaced.
  EXPECT_EQ(d->defaultCollapsed.colours[1], 0xFFFFFF) << "unchanged";
}

TEST_F(KelTreeNodes, NodeDataFindsTheFirstNodeAndFollowsInsertions)
{
  buildTwoBranches();
  int a = 0, b = 0;
  // Setting returns 1 when the id names a node and 0 otherwise; valid ids here are 0 to 5. The
  // same pointer goes on nodes 2 and 4 so that the search has to choose the lower id.
  EXPECT_EQ(KelTreeSetNodeData(tree, 2, &a), 1);
  EXPECT_EQ(KelTreeSetNodeData(tree, 4, &a), 1);
  EXPECT_EQ(KelTreeSetNodeData(tree, 5, &b), 1);
  EXPECT_EQ(KelTreeSetNodeData(tree, 6, &b), 0);
  EXPECT_EQ(KelTreeSetNodeData(tree, -1, &b), 0);
  EXPECT_EQ(KelTreeFindNodeData(tree, &a), 2);
  EXPECT_EQ(KelTreeFindNodeData(tree, &b), 5);
  EXPECT_EQ(KelTreeFindNodeData(tree, nullptr), 0) << "the root carries no pointer";
  EXPECT_EQ(KelTreeGetNodeData(tree, 4), &a);
  EXPECT_EQ(KelTreeGetNodeData(tree, 6), nullptr);
  set("ADDLEAF0", "before");
  // Pointers travel with their nodes: the leaf added after the root moves beta from 2 to 3 and eta
  // from 5 to 6.
  EXPECT_EQ(KelTreeFindNodeData(tree, &a), 3);
  EXPECT_EQ(KelTreeFindNodeData(tree, &b), 6);
  int c = 0;
  EXPECT_EQ(KelTreeFindNodeData(tree, &c), -1);
  KelElement* canvas = keep(KelCanvas(nullptr));
  EXPECT_EQ(KelTreeSetNodeData(canvas, 0, &c), 0) << "not a tree";
  EXPECT_EQ(KelTreeFindNodeData(canvas, &c), -1);
}

TEST_F(KelTreeNodes, TheApplicationKeyCallbackIsKeptApart)
{
  set("K_ANY", "app_keys");
  // K_ANY still reads as the tree's own callback, while the application's name is stored under a
  // separate attribute. Code that reads K_ANY and writes it back therefore does not lose
  // "app_keys", and a null removes only the application's entry.
  EXPECT_EQ(get("K_ANY"), "kel_tree_key");
  EXPECT_EQ(get("KEL_TREE_APP_K_ANY"), "app_keys");
  set("K_ANY", "kel_tree_key");
  EXPECT_EQ(get("KEL_TREE_APP_K_ANY"), "app_keys") << "the tree's own name is never the application's";
  set("K_ANY", nullptr);
  EXPECT_EQ(get("K_ANY"), "kel_tree_key");
  EXPECT_EQ(get("KEL_TREE_APP_K_ANY"), "(null)");
}

TEST_F(KelTreeNodes, TheFiveDefaultImages)
{
  struct Case
  {
    const char* handle;
    std::vector<const char*> colours; // from index 1
  };
  // Colours are compared as text, so "000 000 000" must match with its leading zeros.
  const Case cases[] = {
    {"IMGLEAF", {"255 255 255", "56 56 56", "99 99 99", "128 128 128", "161 161 161", "192 192 192", "222 222 222"}},
    {"IMGCOLLAPSED",
     {"255 255 255", "156 156 0", "0 0 0", "206 206 99", "255 255 206", "255 206 156", "255 255 156", "247 247 247"}},
    {"IMGEXPANDED", {"255 255 255", "156 156 0", "255 255 156", "0 0 0", "255 206 156", "206 206 99"}},
    {"IMGBLANK", {"255 255 255", "000 000 000", "119 119 119", "136 136 136", "187 187 187", "255 255 255"}},
    {"IMGPAPER", {"255 255 255", "000 000 000", "119 119 119", "136 136 136", "187 187 187", "255 255 255"}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.handle);
    KelElement* e = KelGetHandle(c.handle);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(KelGetInt(e, "WIDTH"), 16);
    EXPECT_EQ(KelGetInt(e, "HEIGHT"), 16);
    for (size_t i = 0; i < c.colours.size(); ++i)
      EXPECT_EQ(str(KelGetAttribute(e, std::to_string(i + 1).c_str())), c.colours[i]) << i + 1;
    // Every index the picture uses has a colour, and the corners are the white background.
    const unsigned char* px = static_cast<const unsigned char*>(kelGetElementData(e));
    for (int i = 0; i < 256; ++i)
    {
      // Colour numbering starts at 1, so a pixel of 0 would have no colour in these tables.
      ASSERT_GE(px[i], 1);
      ASSERT_LE(px[i], c.colours.size());
    }
    EXPECT_EQ(px[0], 1);
    EXPECT_EQ(px[255], 1);
  }
  // The tree took the first three as its defaults.
  KelTreeData* d = kelTreeData(tree);
  // The palette text is converted to packed form: 56 is 0x38 and 156 is 0x9C.
  EXPECT_EQ(d->defaultLeaf.colours[2], 0x383838);
  EXPECT_EQ(d->defaultCollapsed.colours[2], 0x9C9C00);
  EXPECT_EQ(d->defaultExpanded.colours[3], 0xFFFF9C);
  EXPECT_EQ(d->defaultExpanded.markedColours[3], 0xFFFFFF);

  // A later tree defines them again.
  KelElement* before = KelGetHandle("IMGLEAF");
  keep(KelTree());
  EXPECT_NE(KelGetHandle("IMGLEAF"), before);
  EXPECT_EQ(KelGetInt(KelGetHandle("IMGLEAF"), "WIDTH"), 16);
}

TEST_F(KelTreeNodes, ListServicesTheControlDoesNotCall)
{
  buildTwoBranches();
  KelTreeData* d = kelTreeData(tree);
  EXPECT_EQ(kelTreeSetAnchorText(d, "3"), 1);
  EXPECT_EQ(get("STARTING"), "3");
  // An id past the end is refused and the anchor stays at 3, unlike the STARTING attribute, where
  // such an id clears it. A null moves the anchor to the root.
  EXPECT_EQ(kelTreeSetAnchorText(d, "9"), 0);
  EXPECT_EQ(get("STARTING"), "3");
  EXPECT_EQ(kelTreeSetAnchorText(d, nullptr), 1);
  EXPECT_EQ(get("STARTING"), "0");
  struct Case
  {
    int id, sibling;
  };
  // The search skips deeper nodes and stops at a shallower one. From Alpha it passes beta and
  // gamma to reach Zeta at 4; from gamma it meets Zeta, one level up, and finds none, which reads
  // as -1.
  const Case siblings[] = {{0, -1}, {1, 4}, {2, 3}, {3, -1}, {4, -1}, {5, -1}};
  for (const Case& c : siblings)
    EXPECT_EQ(kelTreeIdOf(d, kelTreeNextSibling(d, kelTreeNodeAt(d, c.id))), c.sibling) << c.id;
  EXPECT_EQ(kelTreeMaxChildDepth(d), 2);
  set("DELNODE0", "CHILDREN");
  // A tree with only its root answers 1, not 0.
  EXPECT_EQ(kelTreeMaxChildDepth(d), 1);
}

} // namespace

namespace
{

// Constructing a std::string from a null pointer is undefined, so a null attribute becomes empty
// text.
std::string text(const char* v)
{
  return v ? v : "";
}

// Everything the application reads of a tree: the outline, each node's pointer and state, the
// marks, the current node and the anchor.
std::vector<std::string> everything(KelElement* tree)
{
  std::vector<std::string> all;
  KelTreeData* d = kelTreeData(tree);
  for (int id = 0; id < kelTreeCount(d); ++id)
  {
    const std::string n = std::to_string(id);
    char data[32];
    // The pointer is compared by its printed address, so both trees must be given the same
    // objects.
    std::snprintf(data, sizeof data, "%p", KelTreeGetNodeData(tree, id));
    all.push_back(std::string(static_cast<size_t>(KelGetInt(tree, ("DEPTH" + n).c_str())), '.') +
                  text(KelGetAttribute(tree, ("NAME" + n).c_str())) + " " + text(KelGetAttribute(tree, ("KIND" + n).c_str())) +
                  " " + text(KelGetAttribute(tree, ("STATE" + n).c_str())) + " " +
                  text(KelGetAttribute(tree, ("MARKED" + n).c_str())) + " " + data);
  }
  all.push_back("VALUE " + text(KelGetAttribute(tree, "VALUE")));
  all.push_back("STARTING " + text(KelGetAttribute(tree, "STARTING")));
  return all;
}

} // namespace

// Many leaves added at once, or many nodes taken out at once, leave the tree exactly as the same
// attributes set one node at a time do: names, kinds, depths, states, pointers, marks, the
// current node and the anchor.
TEST_F(KelTreeNodes, ManyNodesAtOnceAsOneAtATime)
{
  static int objetos[4];
  // An empty and a null name are included to check that both ways of adding treat them alike. Add
  // cases may ask for at most four leaves, as names and data are indexed up to count.
  const char* const names[4] = {"um", "", nullptr, "quatro"};
  void* const data[4] = {&objetos[0], &objetos[1], &objetos[2], &objetos[3]};
  struct Case
  {
    const char* what;
    bool add;
    int id;
    int count;
    int depth;
    const char* current;
    bool collapsedAdds;
    int done;
  };
  // For deletions, count and done are in subtrees, not nodes. Asking for ten from id 2 removes
  // beta, gamma, and Zeta together with eta: three subtrees, four nodes.
  const Case cases[] = {
    {"after the root", true, 0, 4, 1, "3", false, 4},
    {"after a branch, as its first children", true, 1, 3, 2, "2", false, 3},
    {"after a middle leaf, shifting the current node", true, 2, 2, 2, "4", false, 2},
    {"after the last node", true, 5, 4, 2, "5", false, 4},
    {"with ADDEXPANDED off", true, 3, 2, 2, "1", true, 2},
    {"none", true, 2, 0, 2, "2", false, 0},
    {"after no node", true, 6, 2, 2, "2", false, 0},
    {"two leaves", false, 2, 2, 0, "5", false, 2},
    {"the current leaf and the one after it", false, 2, 2, 0, "3", false, 2},
    {"a branch with its subtree", false, 1, 1, 0, "2", false, 1},
    {"past the last node: each subtree once", false, 2, 10, 0, "4", false, 3},
    {"the root never", false, 0, 3, 0, "2", false, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // The first tree takes the single bulk call and the second the step-by-step version. The
    // helpers act on the member tree, so it is switched for each pass.
    KelElement* trees[2] = {tree, keep(KelTree())};
    for (int one = 0; one < 2; ++one)
    {
      tree = trees[one];
      set("DELNODE0", "CHILDREN");
      set("ADDEXPANDED", "YES");
      // The starting nodes are always added expanded; ADDEXPANDED changes only afterwards, so it
      // affects just the leaves under test.
      buildTwoBranches();
      set("ADDEXPANDED", c.collapsedAdds ? "NO" : "YES");
      set("VALUE", c.current);
      set("STARTING", c.current);
      set("MARKED0", "YES");
      set("MARKED4", "YES");
      if (one == 0)
      {
        EXPECT_EQ(c.add ? KelTreeAddLeaves(tree, c.id, c.count, names, data, c.depth) : KelTreeDeleteNodes(tree, c.id, c.count),
                  c.done);
        continue;
      }
      for (int i = 0; i < c.count; ++i)
      {
        // Deleting repeats the same id, because the next subtree slides into the place of the one
        // removed. Adding moves the id on by one, so each leaf goes after the one before it and
        // the order of names is kept.
        if (!c.add)
        {
          set("DELNODE" + std::to_string(c.id), "SELECTED");
          continue;
        }
        const int at = c.id + i;
        if (at >= count())
          break;
        set("ADDLEAF" + std::to_string(at), names[i]);
        set("DEPTH" + std::to_string(at + 1), std::to_string(c.depth).c_str());
        KelTreeSetNodeData(tree, at + 1, data[i]);
      }
    }
    EXPECT_EQ(everything(trees[0]), everything(trees[1]));
    // Puts the fixture's own tree back, so the next case again uses it for the bulk call.
    tree = trees[0];
  }
}
