// The tree control's keys on big trees (needs X: xvfb-run -a build/bench/bench_keltree): a tree
// of 5,000 or 20,000 nodes (branches of 99 leaves under the root, all expanded, with a selection
// callback as the program's object browser has) shown at 300 x 400 pixels, and real key events
// (Down, Up, Page Down, Page Up, End, Home, Shift+Down) sent to its window one at a time, each
// handled and drawn before the next. Prints milliseconds per key, over wall-clock time, with the
// load average, and for each key the ratio of its time at 20,000 nodes to its time at 5,000
// (goals: every key under 10 ms at 20,000 nodes, and a key's time independent of the count).
#include <benchmark/benchmark.h>

#include <gtk/gtk.h>

#include "ApoioMedida.h"
#include "KelEventHelpers.h"
#include "kel.h"
#include "keltree.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace
{

int selectionCalls = 0;

int onSelection(KelElement*, int, int)
{
  ++selectionCalls;
  return KEL_RESULT_DEFAULT;
}

void drain()
{
  while (g_main_context_pending(nullptr))
    g_main_context_iteration(nullptr, FALSE);
}

struct Tree
{
  KelElement* dialog = nullptr;
  KelElement* tree = nullptr;
  GtkWidget* window = nullptr;
};

// The root, then branches of 99 leaves until there are nodes in all. Each node is added right
// after the root or its branch, so that building costs nothing per node already there.
Tree shownTree(int nodes)
{
  Tree t;
  KelTreeOpen();
  t.tree = KelTree();
  KelSetFunction("bench_sel", KelToCallback(onSelection));
  KelSetAttribute(t.tree, "SELECTION_CB", "bench_sel");
  KelSetAttribute(t.tree, "SHIFT", "YES");
  KelSetAttribute(t.tree, "ADDEXPANDED", "YES");
  int made = 1;
  for (int b = 0; made < nodes; ++b)
  {
    KelStoreAttribute(t.tree, "ADDBRANCH0", ("branch " + std::to_string(b)).c_str());
    ++made;
    for (int l = 0; l < 99 && made < nodes; ++l, ++made)
      KelStoreAttribute(t.tree, "ADDLEAF1", ("leaf " + std::to_string(l)).c_str());
  }
  KelSetAttributes(t.tree, "BORDER=NO, RASTERSIZE=300x400");
  t.dialog = KelDialog(t.tree);
  KelShowAt(t.dialog, 20, 20);
  t.window = kelgtkWidget(t.dialog);
  for (int i = 0; i < 500 && !gtk_widget_get_mapped(t.window); ++i)
  {
    drain();
    g_usleep(2000);
  }
  gdk_display_sync(gdk_display_get_default());
  drain();
  keltest::focusWindow(t.window);
  KelSetFocus(t.tree);
  drain();
  return t;
}

struct Key
{
  const char* name;
  guint keyval, state;
};

const Key kKeys[] = {
  {"Down", GDK_KEY_Down, 0},           {"Up", GDK_KEY_Up, 0},     {"Page_Down", GDK_KEY_Page_Down, 0},
  {"Page_Up", GDK_KEY_Page_Up, 0},     {"End", GDK_KEY_End, 0},   {"Home", GDK_KEY_Home, 0},
  {"Shift+Down", GDK_KEY_Down, GDK_SHIFT_MASK},
};

std::map<std::string, double>& perKey()
{
  static std::map<std::string, double> m;
  return m;
}

// Arguments: the key's index in kKeys and the node count (each key at both counts in a row, so
// that the two meet the same load). Each iteration sends one key press
// and release and lets the window handle and draw it.
void BM_TreeKey(benchmark::State& state)
{
  if (KelOpen() != 0)
  {
    state.SkipWithError("no X display (run under xvfb-run)");
    return;
  }
  const int nodes = static_cast<int>(state.range(1));
  const Key& key = kKeys[state.range(0)];
  Tree t = shownTree(nodes);
  // Start in the middle, where Up and Down and the pages have room both ways.
  KelSetAttribute(t.tree, "VALUE", std::to_string(nodes / 2).c_str());
  drain();
  const auto t0 = std::chrono::steady_clock::now();
  long sent = 0;
  for (auto _ : state)
  {
    keltest::key(t.window, key.keyval, key.state);
    drain();
    ++sent;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / sent;
  perKey()[std::to_string(nodes) + " nodes, " + key.name] = ms;
  state.counters["ms/key"] = ms;
  state.SetLabel(std::string(key.name) + ", " + std::to_string(nodes) + " nodes, value " + KelGetAttribute(t.tree, "VALUE"));
  KelDestroy(t.dialog);
  drain();
  KelClose();
}
BENCHMARK(BM_TreeKey)
  ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {5000, 20000}})
  ->Iterations(40)
  ->UseRealTime()
  ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nmilliseconds per key (goal: under 10 at 20,000 nodes, the same at any count)  (%s)\n",
              textoCarga().c_str());
  for (const auto& [what, ms] : perKey())
    std::printf("%-28s %8.2f ms\n", what.c_str(), ms);
  for (const Key& k : kKeys)
  {
    const auto a = perKey().find(std::string("5000 nodes, ") + k.name);
    const auto b = perKey().find(std::string("20000 nodes, ") + k.name);
    if (a != perKey().end() && b != perKey().end() && a->second > 0)
      std::printf("%-12s 20,000 / 5,000 nodes: %.2f\n", k.name, b->second / a->second);
  }
  return 0;
}
