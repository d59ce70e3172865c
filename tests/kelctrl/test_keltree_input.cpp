// The tree control answering real clicks and keys under Xvfb: the current node and the marks,
// the application's callbacks and what their results do, the key table, the rename field.
#include "KelEventHelpers.h"
#include "KelModalHelpers.h"
#include "KelTreeFixture.h"
#include "gr.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> calls;
int openResult = KEL_RESULT_DEFAULT;
bool refuseUnmark = false;

int deleteAfterUnmarking = -1; // the selection callback deletes the next node when this one loses its mark

int onSelection(KelElement* e, int id, int status)
{
  calls.push_back("sel " + std::to_string(id) + " " + std::to_string(status));
  if (status == 0 && id == deleteAfterUnmarking)
    KelSetAttribute(e, ("DELNODE" + std::to_string(id + 1)).c_str(), "SELECTED");
  return refuseUnmark && status == 0 ? KEL_RESULT_IGNORE : KEL_RESULT_DEFAULT;
}

int onOpen(KelElement*, int id)
{
  calls.push_back("open " + std::to_string(id));
  return openResult;
}

int onClose(KelElement*, int id)
{
  calls.push_back("close " + std::to_string(id));
  return KEL_RESULT_DEFAULT;
}

int onExecute(KelElement*, int id)
{
  calls.push_back("exec " + std::to_string(id));
  return KEL_RESULT_DEFAULT;
}

int onRename(KelElement*, int id, char* name)
{
  calls.push_back("rename " + std::to_string(id) + " " + name);
  return KEL_RESULT_DEFAULT;
}

int onRightClick(KelElement*, int id, char*)
{
  calls.push_back("right " + std::to_string(id));
  return KEL_RESULT_DEFAULT;
}

int onKey(KelElement*, int code)
{
  return code == 'j' ? 336 : code == 'q' ? KEL_RESULT_IGNORE : KEL_RESULT_DEFAULT;
}

using Calls = std::vector<std::string>;

class KelTreeInput : public KelTreeFixture
{
protected:
  // root; A+ (a1, a2); B+ (b1), shown on a canvas of 240 x 200 pixels.
  void SetUp() override
  {
    KelTreeFixture::SetUp();
    calls.clear();
    openResult = KEL_RESULT_DEFAULT;
    refuseUnmark = false;
    deleteAfterUnmarking = -1;
    set("ADDBRANCH0", "A");
    set("ADDLEAF1", "a1");
    set("ADDLEAF2", "a2");
    set("ADDBRANCH3", "B");
    set("DEPTH4", "1");
    set("ADDLEAF4", "b1");
    const struct
    {
      const char *attribute, *name;
      KelCallback fn;
    } callbacks[] = {
      {"SELECTION_CB", "t_sel", KelToCallback(onSelection)},   {"BRANCHOPEN_CB", "t_open", KelToCallback(onOpen)},
      {"BRANCHCLOSE_CB", "t_close", KelToCallback(onClose)},   {"EXECUTELEAF_CB", "t_exec", KelToCallback(onExecute)},
      {"RENAMENODE_CB", "t_rename", KelToCallback(onRename)}, {"RIGHTCLICK_CB", "t_right", KelToCallback(onRightClick)},
    };
    for (const auto& c : callbacks)
    {
      KelSetFunction(c.name, c.fn);
      KelSetAttribute(tree, c.attribute, c.name);
    }
    owned.erase(std::remove(owned.begin(), owned.end(), tree), owned.end());
    KelSetAttributes(tree, "BORDER=NO, SCROLLBAR=NO, RASTERSIZE=240x200");
    dialog = keep(KelDialog(tree));
    showAndWait(dialog, 400, 20);
    area = kelgtkWidget(tree);
    window = kelgtkWidget(dialog);
    ASSERT_NE(area, nullptr);
    H = kelTreeData(tree)->height;
    ASSERT_EQ(H, 199);
    set("REDRAW", "YES");
    keltest::focusWindow(window);
    KelSetFocus(tree);
    set("MARKED0", "NO");
  }

  void TearDown() override
  {
    keltest::endPendingSteps();
    KelTreeFixture::TearDown();
  }

  // The canvas row of the k-th shown node (from 1) and the x of a depth.
  int rowOf(int k) const
  {
    return H - 18 * k;
  }
  static int xOf(int depth)
  {
    return 2 + 20 * depth;
  }

  // A click at a canvas point (origin at the bottom left).
  void clickAt(int cx, int cy, guint state = 0, guint button = 1)
  {
    keltest::click(area, cx, H - cy, state, button);
  }
  void clickImage(int k, int depth, guint state = 0)
  {
    clickAt(xOf(depth) + 8, rowOf(k) + 8, state);
  }
  void doubleClickAt(int cx, int cy)
  {
    keltest::button(area, GDK_BUTTON_PRESS, 1, cx, H - cy);
    keltest::button(area, GDK_BUTTON_RELEASE, 1, cx, H - cy, GDK_BUTTON1_MASK);
    keltest::button(area, GDK_2BUTTON_PRESS, 1, cx, H - cy);
    keltest::button(area, GDK_BUTTON_RELEASE, 1, cx, H - cy, GDK_BUTTON1_MASK);
  }
  void press(guint keyval, guint state = 0)
  {
    keltest::key(window, keyval, state);
  }
  // The tree's own key callback's answer to a key code.
  int treeKey(int code)
  {
    return KelCallbackAs<int (*)(KelElement*, int)>(KelGetFunction("kel_tree_key"))(tree, code);
  }

  KelElement* dialog = nullptr;
  GtkWidget* area = nullptr;
  GtkWidget* window = nullptr;
  int H = 0;
};

TEST_F(KelTreeInput, ClicksMoveTheFocusAndMarkThroughTheSelectionCallback)
{
  clickImage(3, 2); // a1
  EXPECT_EQ(get("VALUE"), "2");
  EXPECT_EQ(get("STARTING"), "2");
  EXPECT_EQ(marks(), "2");
  EXPECT_EQ(calls, (Calls{"sel 2 1"}));
  calls.clear();
  clickAt(xOf(1) + 16 + 4, rowOf(5) + 6); // B's text
  EXPECT_EQ(get("VALUE"), "4");
  EXPECT_EQ(marks(), "4");
  EXPECT_EQ(calls, (Calls{"sel 2 0", "sel 4 1"}));
  calls.clear();
  clickAt(200, 5); // empty space: the marks go, nothing else changes
  EXPECT_EQ(get("VALUE"), "4");
  EXPECT_EQ(marks(), "");
  EXPECT_EQ(calls, (Calls{"sel 4 0"}));
}

TEST_F(KelTreeInput, ARefusingSelectionCallbackKeepsTheMarkWhenAnotherNodeIsClicked)
{
  refuseUnmark = true;
  clickImage(3, 2);
  clickImage(4, 2);
  EXPECT_EQ(marks(), "2 3");
  EXPECT_EQ(get("VALUE"), "3");
  EXPECT_EQ(calls, (Calls{"sel 2 1", "sel 2 0", "sel 3 1"}));
}

TEST_F(KelTreeInput, ExpandBoxesThroughTheBranchCallbacks)
{
  set("VALUE", "3"); // a2
  calls.clear();
  const int boxX = xOf(1) - 13, boxY = rowOf(2) + 7; // A's box
  clickAt(boxX, boxY);
  EXPECT_EQ(get("STATE1"), "COLLAPSED");
  EXPECT_EQ(get("VALUE"), "1") << "the current node came up out of the collapsed branch";
  EXPECT_EQ(calls, (Calls{"close 1", "sel 3 0", "sel 1 1"}));
  calls.clear();

  // A refusing BRANCHOPEN_CB keeps the branch closed, and the tree still repaints.
  openResult = KEL_RESULT_IGNORE;
  KelSetAttribute(tree, "COLOR1", "255 0 0"); // shown only by a new drawing
  clickAt(boxX, boxY);
  EXPECT_EQ(get("STATE1"), "COLLAPSED");
  EXPECT_EQ(calls, (Calls{"open 1"}));
  ASSERT_EQ(grActivateCanvas(kelTreeData(tree)->canvas), 0);
  unsigned char r[18 * 30], g[18 * 30], b[18 * 30];
  grGetImageRGB(r, g, b, xOf(1) + 16, rowOf(2) - 1, 30, 18);
  int red = 0;
  for (int i = 0; i < 18 * 30; ++i)
    red += r[i] > 200 && g[i] < 100 && b[i] < 100;
  EXPECT_GT(red, 10);

  // Accepted, it opens; a double click on a branch's picture toggles it too.
  openResult = KEL_RESULT_DEFAULT;
  clickAt(boxX, boxY);
  EXPECT_EQ(get("STATE1"), "EXPANDED");
  doubleClickAt(xOf(1) + 8, rowOf(2) + 8);
  EXPECT_EQ(get("STATE1"), "COLLAPSED");
}

TEST_F(KelTreeInput, ValueSetAfterACtrlClickAndAfterAPlainClick)
{
  set("CTRL", "YES");
  clickImage(3, 2, GDK_CONTROL_MASK);
  clickImage(4, 2, GDK_CONTROL_MASK);
  EXPECT_EQ(marks(), "2 3");
  EXPECT_EQ(calls, (Calls{"sel 2 1", "sel 3 1"}));
  calls.clear();
  set("VALUE", "4");
  EXPECT_EQ(get("VALUE"), "4");
  EXPECT_EQ(marks(), "2 3") << "the focus moves without marking";
  EXPECT_TRUE(calls.empty());

  clickImage(3, 2);
  EXPECT_EQ(marks(), "2");
  calls.clear();
  set("VALUE", "4");
  EXPECT_EQ(marks(), "4") << "the marks go silently, the new node is marked through the callback";
  EXPECT_EQ(calls, (Calls{"sel 4 1"}));
}

TEST_F(KelTreeInput, CtrlAndShiftNavigationKeys)
{
  struct Case
  {
    const char* ctrl;
    const char* shift;
    guint state;
    const char* valueAfter;
    const char* marksAfter;
    const char* anchorAfter;
  };
  const Case cases[] = {
    {"NO", "NO", 0, "3", "3", "3"},
    {"NO", "NO", GDK_CONTROL_MASK, "2", "2", "2"}, // does nothing
    {"YES", "NO", GDK_CONTROL_MASK, "3", "2", "2"},
    {"NO", "NO", GDK_SHIFT_MASK, "2", "2", "2"},
    {"NO", "YES", GDK_SHIFT_MASK, "3", "2 3", "2"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.ctrl) + c.shift + std::to_string(c.state));
    set("CTRL", c.ctrl);
    set("SHIFT", c.shift);
    clickImage(3, 2);
    press(GDK_KEY_Down, c.state);
    EXPECT_EQ(get("VALUE"), c.valueAfter);
    EXPECT_EQ(marks(), c.marksAfter);
    EXPECT_EQ(get("STARTING"), c.anchorAfter);
  }
  set("CTRL", "NO");
  EXPECT_EQ(treeKey(401), KEL_RESULT_IGNORE) << "Ctrl+Down answers -1 all the same";
  EXPECT_EQ(treeKey('x'), KEL_RESULT_CONTINUE);

  // Home, End, Up on the root and Down on the last node.
  const struct
  {
    guint key;
    const char* value;
  } moves[] = {{GDK_KEY_End, "5"}, {GDK_KEY_Down, "5"}, {GDK_KEY_Up, "4"}, {GDK_KEY_Home, "0"}, {GDK_KEY_Up, "0"},
               {GDK_KEY_Page_Down, "5"}, {GDK_KEY_Page_Up, "0"}};
  for (const auto& m : moves)
  {
    press(m.key);
    EXPECT_EQ(get("VALUE"), m.value) << gdk_keyval_name(m.key);
    EXPECT_EQ(marks(), m.value);
  }
}

// Each key walks the list once, and a walk goes on by id after every callback: a selection
// callback that deletes a node while the marks go is answered for the nodes that then have the
// ids, and the new current node is marked by the id it had before the walk.
TEST_F(KelTreeInput, KeysMarkAndMoveByIdWhileTheSelectionCallbackChangesTheTree)
{
  for (int i = 0; i < 20; ++i)
    set("ADDLEAF5", "c"); // ids 6 to 25 after b1
  set("REDRAW", "YES");
  set("VALUE", "10");
  for (const char* id : {"7", "8", "9", "12"})
    set(std::string("MARKED") + id, "YES");
  calls.clear();
  deleteAfterUnmarking = 7;
  press(GDK_KEY_Down);
  EXPECT_EQ(count(), 25);
  EXPECT_EQ(calls, (Calls{"sel 7 0", "sel 8 0", "sel 9 0", "sel 11 0", "sel 11 1"}));
  EXPECT_EQ(get("VALUE"), "10");
  EXPECT_EQ(marks(), "11");
  deleteAfterUnmarking = -1;

  set("SHIFT", "YES");
  struct Step
  {
    guint key, state;
    const char* value;
    const char* marks;
    Calls calls;
  };
  const Step steps[] = {
    {GDK_KEY_Down, GDK_SHIFT_MASK, "11", "11", {"sel 11 1"}},
    {GDK_KEY_Down, GDK_SHIFT_MASK, "12", "11 12", {"sel 12 1"}},
    {GDK_KEY_Down, GDK_SHIFT_MASK, "13", "11 12 13", {"sel 13 1"}},
    // Eleven shown rows back from 13, 13 itself counted.
    {GDK_KEY_Page_Up, 0, "3", "3", {"sel 11 0", "sel 12 0", "sel 13 0", "sel 3 1"}},
    {GDK_KEY_Up, 0, "2", "2", {"sel 3 0", "sel 2 1"}},
    {GDK_KEY_End, 0, "24", "24", {"sel 2 0", "sel 24 1"}},
    {GDK_KEY_Page_Up, 0, "14", "14", {"sel 24 0", "sel 14 1"}},
  };
  for (const Step& st : steps)
  {
    SCOPED_TRACE(std::string(gdk_keyval_name(st.key)) + (st.state ? " with Shift" : ""));
    calls.clear();
    press(st.key, st.state);
    EXPECT_EQ(get("VALUE"), st.value);
    EXPECT_EQ(marks(), st.marks);
    EXPECT_EQ(calls, st.calls);
  }

  // With A collapsed its leaves are not counted: from 13, eleven shown rows back end on A
  // (13 down to 4, then 1), and eleven forward from A end on 13 again.
  press(GDK_KEY_Up);
  EXPECT_EQ(get("VALUE"), "13");
  set("STATE1", "COLLAPSED");
  press(GDK_KEY_Page_Up);
  EXPECT_EQ(get("VALUE"), "1");
  EXPECT_EQ(marks(), "1");
  press(GDK_KEY_Page_Down);
  EXPECT_EQ(get("VALUE"), "13");
  press(GDK_KEY_Home);
  press(GDK_KEY_Page_Up);
  EXPECT_EQ(get("VALUE"), "0");
}

TEST_F(KelTreeInput, PageKeysAndTheEndsScrollByTheVisibleFraction)
{
  for (int i = 0; i < 94; ++i)
    set("ADDLEAF5", nullptr);
  set("REDRAW", "YES");
  const double dy = (H / 18.0) / (100 + 0.3);
  auto text = [](double v) {
    char t[32];
    std::snprintf(t, sizeof t, "%f", v);
    return std::string(t);
  };
  EXPECT_EQ(get("DY"), text(dy));
  const double shownDy = kelTreeReal(tree, "DY");
  const struct
  {
    guint key;
    const char* value;
    std::string posy;
  } cases[] = {
    {GDK_KEY_End, "99", text(1.0 - shownDy)},
    {GDK_KEY_Down, "99", text(1.0 - shownDy)},
    {GDK_KEY_Home, "0", "0.0"},
    {GDK_KEY_Page_Down, "10", text(shownDy)}, // eleven shown rows counted from the root
    {GDK_KEY_Page_Up, "0", text(0.0)},
  };
  for (const auto& c : cases)
  {
    press(c.key);
    EXPECT_EQ(get("VALUE"), c.value) << gdk_keyval_name(c.key);
    EXPECT_EQ(get("POSY"), c.posy) << gdk_keyval_name(c.key);
  }
}

TEST_F(KelTreeInput, EnterExecutesALeafAndTogglesABranch)
{
  set("VALUE", "2");
  calls.clear();
  press(GDK_KEY_Return);
  EXPECT_EQ(calls, (Calls{"exec 2"}));
  EXPECT_EQ(treeKey(13), KEL_RESULT_IGNORE);
  set("VALUE", "0");
  calls.clear();
  press(GDK_KEY_Return);
  EXPECT_EQ(get("STATE0"), "COLLAPSED");
  EXPECT_EQ(calls, (Calls{"close 0"}));
  kelTreeComputeShown(kelTreeData(tree));
  EXPECT_EQ(kelTreeShownCount(kelTreeData(tree)), 1) << "every other node hidden";
  press(GDK_KEY_Return);
  EXPECT_EQ(get("STATE0"), "EXPANDED");
  press(GDK_KEY_Left);
  EXPECT_EQ(get("STATE0"), "COLLAPSED");
  press(GDK_KEY_Right);
  EXPECT_EQ(get("STATE0"), "EXPANDED");
}

TEST_F(KelTreeInput, TheApplicationKeyCallbackComesFirst)
{
  KelSetFunction("t_key", KelToCallback(onKey));
  set("K_ANY", "t_key");
  press(GDK_KEY_j);
  EXPECT_EQ(get("VALUE"), "1") << "'j' handled as Down";
  EXPECT_EQ(treeKey('q'), KEL_RESULT_IGNORE);
  EXPECT_EQ(treeKey('k'), KEL_RESULT_CONTINUE);
  EXPECT_EQ(get("VALUE"), "1");
  // Ctrl+Space without Ctrl marking asks for a rename; with it, inverts the current mark.
  calls.clear();
  press(GDK_KEY_space, GDK_CONTROL_MASK);
  EXPECT_EQ(calls, (Calls{"rename 1 A"}));
  set("CTRL", "YES");
  calls.clear();
  press(GDK_KEY_space, GDK_CONTROL_MASK);
  EXPECT_EQ(marks(), "");
  EXPECT_EQ(calls, (Calls{"sel 1 0"}));
}

TEST_F(KelTreeInput, RightClicksNameTheNodeUnderThePointerOrTheCurrentOne)
{
  set("VALUE", "3");
  calls.clear();
  clickAt(100, 5, 0, 3); // below the last row
  clickAt(xOf(2) + 8, rowOf(3) + 8, 0, 3);
  clickAt(xOf(1) - 13, rowOf(5) + 7, 0, 3); // B's box
  EXPECT_EQ(calls, (Calls{"right 3", "right 2", "right 4"}));
  EXPECT_EQ(get("VALUE"), "3");
  EXPECT_EQ(marks(), "3");
}

TEST_F(KelTreeInput, DoubleClicks)
{
  calls.clear();
  doubleClickAt(xOf(2) + 8, rowOf(3) + 8); // a1's picture
  EXPECT_EQ(calls, (Calls{"sel 2 1", "exec 2", "sel 2 0", "sel 2 1"}));
  // On a name without "SHOWEDIT": the rename callback alone.
  calls.clear();
  doubleClickAt(xOf(2) + 20, rowOf(4) + 6); // a2's text
  EXPECT_EQ(calls, (Calls{"sel 2 0", "sel 3 1", "rename 3 a2", "sel 3 0", "sel 3 1"}));
}

TEST_F(KelTreeInput, TheRenameFieldOpenedByADoubleClick)
{
  set("SHOWEDIT", "YES");
  struct Case
  {
    guint key;
    const char* nameAfter;
  };
  const Case cases[] = {{GDK_KEY_Return, "novo nome"}, {GDK_KEY_Escape, "a2"}};
  for (const Case& c : cases)
  {
    set("NAME3", "a2");
    calls.clear();
    std::string parentDialog;
    KelElement* fieldTree = nullptr;
    keltest::answerLater("rename field", [&]() {
      KelElement* popup = keltest::shownPopup();
      if (!popup)
        return false;
      parentDialog = str(KelGetAttribute(popup, "PARENTDIALOG"));
      fieldTree = reinterpret_cast<KelElement*>(KelGetAttribute(popup, "kel_tree"));
      KelElement* field = keltest::findOfClass(popup, KEL_CLASS_TEXT);
      if (!field)
        return false;
      EXPECT_EQ(str(KelGetAttribute(field, "VALUE")), "a2");
      KelSetFocus(field);
      GtkWidget* w = kelgtkWidget(popup);
      keltest::retype(w, "novo nome");
      keltest::key(w, c.key);
      return true;
    });
    doubleClickAt(xOf(2) + 20, rowOf(4) + 6);
    EXPECT_EQ(get("NAME3"), c.nameAfter);
    EXPECT_EQ(parentDialog, "kel_tree_dialog");
    EXPECT_EQ(fieldTree, tree);
    EXPECT_EQ(KelGetHandle("kel_tree_dialog"), dialog);
    ASSERT_GE(calls.size(), 1u);
    EXPECT_NE(std::find(calls.begin(), calls.end(), std::string("rename 3 ") + c.nameAfter), calls.end());
    EXPECT_EQ(kelgtkModalTop(), nullptr);
  }
}

// The work of a key, counted as the nodes that the tree's walks, its index and its drawing visit
// (no clock), is the same on a shown tree of 5,000 nodes as on one of 20,000 (up to the one row
// more or less that a drawing may show): a key that moves
// the current node, marks it or pages costs nothing per node. The trees are branches of 99
// leaves under the root, all expanded, with a selection callback, as in the program's browser.
TEST_F(KelTreeFixture, KeysCostTheSameWorkAtAnyNodeCount)
{
  const struct
  {
    const char* name;
    int code;
  } keys[] = {{"Down", 336}, {"Up", 328}, {"Shift+Down", 462}, {"Page Down", 337}, {"Page Up", 329},
              {"End", 335},  {"Home", 327}};
  std::vector<std::vector<long>> work;
  calls.clear();
  refuseUnmark = false;
  deleteAfterUnmarking = -1;
  KelSetFunction("t_sel_cost", KelToCallback(onSelection));
  for (int nodes : {5000, 20000})
  {
    SCOPED_TRACE(nodes);
    KelElement* t = KelTree();
    ASSERT_NE(t, nullptr);
    KelSetAttribute(t, "SELECTION_CB", "t_sel_cost");
    KelSetAttribute(t, "SHIFT", "YES");
    int made = 1;
    for (int b = 0; made < nodes; ++b)
    {
      KelStoreAttribute(t, "ADDBRANCH0", ("branch " + std::to_string(b)).c_str());
      ++made;
      for (int l = 0; l < 99 && made < nodes; ++l, ++made)
        KelStoreAttribute(t, "ADDLEAF1", ("leaf " + std::to_string(l)).c_str());
    }
    KelSetAttributes(t, "BORDER=NO, RASTERSIZE=300x400");
    KelElement* dialog = keep(KelDialog(t));
    showAndWait(dialog);
    KelTreeData* d = kelTreeData(t);
    ASSERT_EQ(kelTreeCount(d), nodes);
    KelSetAttribute(t, "VALUE", std::to_string(nodes / 2).c_str());
    KelSetAttribute(t, "REDRAW", "YES");
    auto key = KelCallbackAs<int (*)(KelElement*, int)>(KelGetFunction("kel_tree_key"));
    std::vector<long> perKey;
    for (const auto& k : keys)
    {
      const long before = kelTreeVisits(d);
      key(t, k.code);
      perKey.push_back(kelTreeVisits(d) - before);
      // At most four drawings of the rows that fit (400 / 18, and one more at each edge) and the
      // few nodes whose marks change.
      EXPECT_LE(perKey.back(), 4 * (400 / 18 + 2) + 8) << k.name;
    }
    work.push_back(perKey);
  }
  // A key draws the visible rows alone, whose count may differ by one with the scrolled fraction
  // (at the ends the last rows may be empty); a walk over the list would add thousands.
  for (size_t k = 0; k < 3; ++k)
    EXPECT_NEAR(work[1][k], work[0][k], 8) << keys[k].name << ": nodes visited at 5,000 and at 20,000 nodes";
}

} // namespace
