// Branch and leaf objects over the tree control: where each add operation puts its node (one
// leaf or a batch), the removals and a replaced range of leaves, the search for a leaf, and the tree's callbacks reaching the objects behind the
// nodes, also after ids have shifted; subclass destructors run when a removal deletes.
#include <gtest/gtest.h>

#include "kel.h"
#include "keltree.h"
#include "keltreeutil.h"

#include <string>
#include <vector>

namespace {

// Log shared by the test objects: their callbacks and destructors append a line, and tests compare
// the lines in order. It sits outside the objects so that a destructor's entry outlives the object
// that wrote it.
std::vector<std::string> eventos;

// The four overrides return different numbers, 7 to 10, so a result alone tells which one
// answered.
class Folha : public KelLeafWrapper {
public:
  // rotulo is the leaf's own copy of the constructor name. A later setName or rename leaves it
  // alone, so log entries keep the first name: f3 renamed to "x" still logs as "f3".
  Folha(const char* nome, void* objeto = nullptr) : KelLeafWrapper(nome, objeto), rotulo(nome) {}
  // Logged from the subclass, so the entry appears on a delete through a KelLeafWrapper pointer
  // only if the base destructor is virtual.
  ~Folha() override { eventos.push_back("~" + rotulo); }
  int selection(int status) override { return anota("sel " + std::to_string(status), 7); }
  int executeLeaf() override { return anota("exec", 8); }
  int rename(const char* texto) override { return anota(std::string("ren ") + texto, 9); }
  int rightClick() override { return anota("right", 10); }

private:
  int anota(const std::string& o, int r) {
    eventos.push_back(rotulo + " " + o);
    return r;
  }
  std::string rotulo;
};

// Every override here returns the same resultado, so branch callbacks are told apart by the logged
// text, not by the number.
class Ramo : public KelTreeWrapper {
public:
  explicit Ramo(const char* nome, int resultado = 11) : KelTreeWrapper(nome, 0), rotulo(nome), resultado(resultado) {}
  ~Ramo() override { eventos.push_back("~" + rotulo); }
  int selection(int status) override { return anota("sel " + std::to_string(status)); }
  int branchOpen() override { return anota("open"); }
  int branchClose() override { return anota("close"); }
  int rename(const char* texto) override { return anota(std::string("ren ") + texto); }
  int rightClick() override { return anota("right"); }

private:
  int anota(const std::string& o) {
    eventos.push_back(rotulo + " " + o);
    return resultado;
  }
  std::string rotulo;
  int resultado;
};

using Linhas = std::vector<std::string>;

class KelTreeUtil : public ::testing::Test {
protected:
  // KelOpen comes first, then KelTreeOpen, then the control itself. The log is cleared last, which
  // also drops the "~" entries written when the previous test's local objects went out of scope.
  void SetUp() override {
    ASSERT_EQ(KelOpen(), 0) << "no X display (run under xvfb-run)";
    KelTreeOpen();
    tree = KelTree();
    ASSERT_NE(tree, nullptr);
    // A plain KelTreeWrapper, not a Ramo, so callbacks that reach the root leave nothing in
    // eventos.
    raiz = new KelTreeWrapper(tree, "raiz", 0);
    eventos.clear();
  }

  // The root wrapper goes while its control still exists, and the control before the library is
  // closed.
  void TearDown() override {
    delete raiz;
    KelDestroy(tree);
    KelClose();
  }

  // A null attribute becomes the text "(null)", since building a std::string from a null pointer
  // is undefined. A missing attribute then shows up as an ordinary mismatch.
  std::string get(const std::string& nome) {
    const char* v = KelGetAttribute(tree, nome.c_str());
    return v ? v : "(null)";
  }

  // One line per node: depth dots, the name, "+" for a branch.
  Linhas outline() {
    Linhas linhas;
    // Ids run without gaps from 0 in display order, so a line's index in the result is also its
    // node id. A DEPTH of "-1" marks the first id past the end.
    for (int id = 0;; ++id) {
      const std::string n = std::to_string(id);
      const std::string depth = get("DEPTH" + n);
      if (depth == "-1")
        break;
      // Depth "2", name "B" and kind "BRANCH" give "..B+".
      linhas.push_back(std::string(static_cast<size_t>(std::stoi(depth)), '.') + get("NAME" + n) +
                       (get("KIND" + n) == "BRANCH" ? "+" : ""));
    }
    return linhas;
  }

  KelElement* tree = nullptr;
  KelTreeWrapper* raiz = nullptr;
};

TEST_F(KelTreeUtil, TheRootTakesNodeZeroAndBindsTheCallbacks) {
  EXPECT_EQ(get("NAME0"), "raiz");
  EXPECT_EQ(KelTreeGetNodeData(tree, 0), raiz);
  // WRAPPER hands back a raw object pointer through a char pointer, so it is cast here and must
  // not go through get(), which would read it as text.
  EXPECT_EQ(reinterpret_cast<KelTreeWrapper*>(KelGetAttribute(tree, "WRAPPER")), raiz);
  const char* const bound[][2] = {
    {"RIGHTCLICK_CB", "KelTreeWrapper_RightClick"}, {"SELECTION_CB", "KelTreeWrapper_Selection"},
    {"BRANCHOPEN_CB", "KelTreeWrapper_BranchOpen"}, {"BRANCHCLOSE_CB", "KelTreeWrapper_BranchClose"},
    {"EXECUTELEAF_CB", "KelTreeWrapper_ExecuteLeaf"}, {"RENAMENODE_CB", "KelTreeWrapper_Rename"},
  };
  // Checks both halves of a binding: the attribute holds the function's name, and that name
  // resolves to a registered function.
  for (const auto& b : bound) {
    EXPECT_EQ(get(b[0]), b[1]);
    EXPECT_NE(KelGetFunction(b[1]), nullptr) << b[1];
  }
  EXPECT_EQ(raiz->getId(), 0);
  EXPECT_EQ(raiz->getDepth(raiz), 0);
  raiz->setName("projeto");
  EXPECT_EQ(get("NAME0"), "projeto");
  EXPECT_STREQ(raiz->_name, "projeto");
  // Built without a tree, so it has no node: its id is -1 until something adds it.
  KelTreeWrapper solto("solto", 3);
  EXPECT_EQ(solto.getId(), -1);
  EXPECT_EQ(solto._value, 3);
  EXPECT_EQ(solto._parent, nullptr);
}

TEST_F(KelTreeUtil, WhereEachAddOperationPutsItsNode) {
  // These objects live on the stack, so the tree must let go of them without deleting before the
  // test ends.
  Folha f1("f1"), f2("f2"), f3("f3"), g1("g1"), h1("h1");
  Ramo a("A"), b("B"), c("C"), d("D");
  raiz->appendLeaf(&f1);
  EXPECT_EQ(outline(), (Linhas{"raiz+", ".f1"})) << "an empty branch's first leaf right under it";
  EXPECT_EQ(f1.getId(), 1);
  EXPECT_EQ(f1._parent, raiz);
  EXPECT_EQ(f1._tree, tree);
  raiz->appendBranch(&a);
  EXPECT_EQ(outline(), (Linhas{"raiz+", ".A+", ".f1"})) << "branches stay ahead of leaves";
  a.appendLeaf(&g1);
  a.prependLeaf(&f2);
  EXPECT_EQ(outline(), (Linhas{"raiz+", ".A+", "..f2", "..g1", ".f1"}));
  a.appendBranch(&b);
  EXPECT_EQ(outline(), (Linhas{"raiz+", ".A+", "..B+", "..f2", "..g1", ".f1"}))
      << "a branch with leaves and no child branch: its new branch at its own id + 1";
  b.appendLeaf(&h1);
  // B is id 2 and its leaf h1 id 3, so C lands at id 4 with depth 2, and A's leaves move down by
  // one.
  a.appendBranch(&c);
  EXPECT_EQ(outline(), (Linhas{"raiz+", ".A+", "..B+", "...h1", "..C+", "..f2", "..g1", ".f1"}))
      << "after the last child branch's last leaf, one level above it";
  raiz->prependBranch(&d);
  raiz->appendLeaf(&f3);
  EXPECT_EQ(outline(), (Linhas{"raiz+", ".D+", ".A+", "..B+", "...h1", "..C+", "..f2", "..g1", ".f1", ".f3"}));
  EXPECT_EQ(raiz->getDepth(&h1), 3);
  EXPECT_EQ(h1._parent, &b);
  // The list follows the order in the tree, not the order of the calls: A was added first, but D
  // was prepended.
  EXPECT_EQ(raiz->_branches, (std::vector<KelTreeWrapper*>{&d, &a}));
  EXPECT_EQ(a._leaves, (std::vector<KelLeafWrapper*>{&f2, &g1}));
  raiz->setDepth(&f3, 4);
  EXPECT_EQ(raiz->getDepth(&f3), 4);
  f3.setName("nova");
  // f3 is the tenth line of the outline above, hence id 9.
  EXPECT_EQ(get("NAME9"), "nova");
  EXPECT_STREQ(f3._name, "nova");
  // The first flag extends the removal to sub-branches, the second deletes the objects. The second
  // must be false here because the objects are locals.
  raiz->removeBranches(false, false);
  raiz->removeLeaves(false, false);
}

TEST_F(KelTreeUtil, CallbacksReachTheObjectsBehindTheNodesAfterARemoval) {
  Folha f1("f1"), f2("f2"), f3("f3");
  Ramo a("A");
  raiz->appendBranch(&a);
  a.appendLeaf(&f1);
  a.appendLeaf(&f2);
  a.appendLeaf(&f3);
  // Before this call f1, f2 and f3 are nodes 2, 3 and 4. Afterwards f2 is 2 and f3 is 3, and the
  // callbacks below use those shifted ids.
  EXPECT_TRUE(a.removeLeaf(&f1));
  EXPECT_FALSE(a.removeLeaf(&f1)) << "no longer the branch's";
  EXPECT_FALSE(raiz->removeLeaf(&f2)) << "not the root's own";
  EXPECT_EQ(outline(), (Linhas{"raiz+", ".A+", "..f2", "..f3"}));
  EXPECT_EQ(f1._parent, nullptr);
  EXPECT_EQ(f1.getId(), -1);
  EXPECT_EQ(f2.getId(), 2);

  struct Caso {
    int result;
    const char* evento;
  };
  // A braced list is evaluated left to right, so the calls run in the order written and eventos[i]
  // belongs to casos[i].
  const Caso casos[] = {
    {KelTreeWrapper_Selection(tree, 2, 1), "f2 sel 1"},
    {KelTreeWrapper_Selection(tree, 1, 0), "A sel 0"},
    {KelTreeWrapper_ExecuteLeaf(tree, 3), "f3 exec"},
    {KelTreeWrapper_Rename(tree, 3, const_cast<char*>("x")), "f3 ren x"},
    {KelTreeWrapper_Rename(tree, 1, const_cast<char*>("y")), "A ren y"},
    {KelTreeWrapper_RightClick(tree, 2, const_cast<char*>("  3   ")), "f2 right"},
    {KelTreeWrapper_RightClick(tree, 1, nullptr), "A right"},
    {KelTreeWrapper_BranchOpen(tree, 1), "A open"},
    {KelTreeWrapper_BranchClose(tree, 1), "A close"},
  };
  // Parallel to casos: 7 to 10 come from the Folha overrides, 11 from Ramo.
  const std::vector<int> results = {7, 11, 8, 9, 11, 10, 11, 11, 11};
  ASSERT_EQ(eventos.size(), sizeof casos / sizeof casos[0]);
  for (size_t i = 0; i < eventos.size(); ++i) {
    EXPECT_EQ(eventos[i], casos[i].evento);
    EXPECT_EQ(casos[i].result, results[i]) << casos[i].evento;
  }

  // The tree itself calls them: A's branchClose answers 11, so A stays open.
  eventos.clear();
  KelSetAttribute(tree, "STATE1", "COLLAPSED");
  KelSetAttribute(tree, "VALUE", "3");
  EXPECT_EQ(get("STATE1"), "EXPANDED");
  EXPECT_EQ(eventos, (Linhas{"A close", "f3 sel 1"}));
  EXPECT_EQ(get("MARKED3"), "YES") << "f3's answer (7) is no refusal";

  // A node added to the tree directly carries no object.
  KelSetAttribute(tree, "ADDLEAF3", "solta");
  eventos.clear();
  // The leaf added after node 3 has id 4. Id 99 below has no node at all, and both cases give the
  // default answer without logging.
  EXPECT_EQ(KelTreeWrapper_Selection(tree, 4, 1), KEL_RESULT_DEFAULT);
  EXPECT_EQ(KelTreeWrapper_ExecuteLeaf(tree, 4), KEL_RESULT_DEFAULT);
  EXPECT_EQ(KelTreeWrapper_RightClick(tree, 99, nullptr), KEL_RESULT_DEFAULT);
  EXPECT_TRUE(eventos.empty());
  raiz->removeBranches(false, false);
}

TEST_F(KelTreeUtil, ACallbackOfTheOtherKindAnswersMinusTwo) {
  Folha f("f");
  Ramo a("A");
  raiz->appendBranch(&a);
  a.appendLeaf(&f);
  eventos.clear();
#ifdef NDEBUG
  // With assert compiled out, the mismatch is answered with the default result. In the other build
  // the same call aborts, so it is tested as a death, which runs in a child process and leaves
  // this one's tree intact.
  EXPECT_EQ(KelTreeWrapper_BranchOpen(tree, 2), KEL_RESULT_DEFAULT);
  EXPECT_EQ(KelTreeWrapper_BranchClose(tree, 2), KEL_RESULT_DEFAULT);
  EXPECT_EQ(KelTreeWrapper_ExecuteLeaf(tree, 1), KEL_RESULT_DEFAULT);
  EXPECT_TRUE(eventos.empty()) << "nothing cast to the wrong class";
#else
  EXPECT_DEATH(KelTreeWrapper_BranchOpen(tree, 2), "!isLeaf\\(self, id\\)");
  EXPECT_DEATH(KelTreeWrapper_ExecuteLeaf(tree, 1), "isLeaf\\(self, id\\)");
#endif
  raiz->removeBranches(false, false);
}

TEST_F(KelTreeUtil, FindingALeafByItsObject) {
  // All three hold 0, so only a comparison by address can tell them apart: &o3 must find nothing.
  int o1 = 0, o2 = 0, o3 = 0;
  Folha f1("f1", &o1), f2("f2", &o2), f2b("f2b", &o2);
  Ramo a("A"), b("B");
  raiz->appendBranch(&a);
  a.appendBranch(&b);
  a.appendLeaf(&f1);
  b.appendLeaf(&f2);
  raiz->appendLeaf(&f2b);
  // f2 carries the same object, but inside B. The root's own leaf is the one found.
  EXPECT_EQ(raiz->findLeaf(&o2, false), &f2b);
  EXPECT_EQ(raiz->findLeaf(&o1, false), nullptr) << "sub-branches not searched";
  EXPECT_EQ(raiz->findLeaf(&o1, true), &f1);
  EXPECT_EQ(a.findLeaf(&o2, true), &f2);
  EXPECT_EQ(raiz->findLeaf(&o3, true), nullptr);
  EXPECT_EQ(f1.getObjeto(), &o1);
  raiz->removeBranches(false, false);
  raiz->removeLeaves(false, false);
}

TEST_F(KelTreeUtil, RemovingLeavesAndBranchesWithAndWithoutDeleting) {
  Folha* f1 = new Folha("f1");
  Folha* f2 = new Folha("f2");
  Folha* f3 = new Folha("f3");
  Ramo* a = new Ramo("A");
  Ramo* b = new Ramo("B");
  raiz->appendBranch(a);
  a->appendBranch(b);
  a->appendLeaf(f1);
  b->appendLeaf(f2);
  raiz->appendLeaf(f3);
  eventos.clear();

  // Detaches leaves at every level without deleting, so the three pointers stay valid and are
  // added again below.
  EXPECT_TRUE(raiz->removeLeaves(true, false));
  EXPECT_EQ(outline(), (Linhas{"raiz+", ".A+", "..B+"}));
  EXPECT_TRUE(eventos.empty()) << "nothing deleted";
  for (Folha* f : {f1, f2, f3})
    EXPECT_EQ(f->_parent, nullptr);
  EXPECT_TRUE(a->_leaves.empty());

  a->appendLeaf(f1);
  b->appendLeaf(f2);
  raiz->appendLeaf(f3);
  EXPECT_EQ(outline(), (Linhas{"raiz+", ".A+", "..B+", "...f2", "..f1", ".f3"}));
  // Without the first flag B's leaf f2 stays. f1 is deleted, so its pointer must not be used from
  // here on.
  EXPECT_TRUE(a->removeLeaves(false, true));
  EXPECT_EQ(eventos, (Linhas{"~f1"}));
  EXPECT_EQ(outline(), (Linhas{"raiz+", ".A+", "..B+", "...f2", ".f3"}));
  eventos.clear();
  EXPECT_TRUE(raiz->removeBranches(true, true));
  // The root's own leaf f3 goes too, not just the leaves inside branches. Leaves are deleted
  // before branches, and the inner branch B before its parent A.
  EXPECT_EQ(eventos, (Linhas{"~f2", "~f3", "~B", "~A"})) << "each subclass's destructor runs";
  EXPECT_EQ(outline(), (Linhas{"raiz+"}));
  EXPECT_TRUE(raiz->_branches.empty());
  EXPECT_TRUE(raiz->_leaves.empty());
}

// Leaves added in one batch land where appendLeaf one by one puts them, under their branch after
// its sub-branches; a range of leaves replaced takes out those leaves alone (deleting them when
// asked), the current node staying on its own leaf.
TEST_F(KelTreeUtil, ManyLeavesAtOnceAndAReplacedRange) {
  Ramo* a = new Ramo("A");
  Ramo* b = new Ramo("B");
  raiz->appendBranch(a);
  a->appendBranch(b);
  b->appendLeaf(new Folha("b1"));
  raiz->appendLeaf(new Folha("r1"));
  // Only the addresses serve, as search keys; the values are never read.
  int objetos[6];
  std::vector<KelLeafWrapper*> lote;
  for (int i = 0; i < 4; ++i)
    lote.push_back(new Folha(("f" + std::to_string(i)).c_str(), &objetos[i]));
  a->appendLeaves(lote);
  a->appendLeaves({});
  EXPECT_EQ(outline(), (Linhas{"raiz+", ".A+", "..B+", "...b1", "..f0", "..f1", "..f2", "..f3", ".r1"}));
  EXPECT_EQ(a->_leaves, lote);
  for (int i = 0; i < 4; ++i) {
    // raiz, A, B and b1 hold ids 0 to 3, so the batch starts at 4.
    EXPECT_EQ(lote[i]->getId(), 4 + i);
    EXPECT_EQ(lote[i]->_parent, a);
    EXPECT_EQ(lote[i]->_tree, tree);
    EXPECT_EQ(a->findLeaf(&objetos[i], false), lote[i]);
  }

  KelStoreAttribute(tree, "VALUE", "7"); // f3
  eventos.clear();
  std::vector<KelLeafWrapper*> novas{new Folha("n0", &objetos[4]), new Folha("n1", &objetos[5]), new Folha("n2")};
  // Start 3 plus count 2 reaches 5, past the four leaves; below, start 5 is out of range even with
  // count 0. The same novas go into the next call, so a refusal must neither insert nor delete
  // them.
  EXPECT_FALSE(a->replaceLeaves(3, 2, novas, true)) << "a range past the leaves";
  EXPECT_FALSE(a->replaceLeaves(5, 0, novas, true));
  // Positions index A's _leaves, not node ids: start 1, count 2 takes f1 and f2.
  EXPECT_TRUE(a->replaceLeaves(1, 2, novas, true));
  EXPECT_EQ(eventos, (Linhas{"~f1", "~f2"}));
  EXPECT_EQ(outline(), (Linhas{"raiz+", ".A+", "..B+", "...b1", "..f0", "..n0", "..n1", "..n2", "..f3", ".r1"}));
  EXPECT_EQ(a->_leaves, (std::vector<KelLeafWrapper*>{lote[0], novas[0], novas[1], novas[2], lote[3]}));
  // f3 was node 7; two leaves out and three in before it give 7 - 2 + 3 = 8.
  EXPECT_EQ(get("VALUE"), "8") << "still f3";
  for (KelLeafWrapper* f : novas)
    EXPECT_EQ(f->_parent, a);

  // From the first leaf, nothing taken: before the others, after the sub-branch.
  Folha* primeira = new Folha("p");
  EXPECT_TRUE(a->replaceLeaves(0, 0, {primeira}, true));
  EXPECT_EQ(outline(), (Linhas{"raiz+", ".A+", "..B+", "...b1", "..p", "..f0", "..n0", "..n1", "..n2", "..f3", ".r1"}));
  // All of them taken, nothing put back.
  EXPECT_TRUE(a->replaceLeaves(0, a->_leaves.size(), {}, true));
  EXPECT_EQ(outline(), (Linhas{"raiz+", ".A+", "..B+", "...b1", ".r1"}));
  EXPECT_TRUE(a->_leaves.empty());
  // The remaining objects came from new and are deleted through the root, so the test has no
  // delete of its own.
  raiz->removeBranches(true, true);
  raiz->removeLeaves(false, true);
}

} // namespace
