// Toolkit benchmarks: attribute look-ups, the loop's cost per idle pass and its CPU use while
// it has nothing to do, and the layout of a large dialog. The loop benchmarks need an X display (run under xvfb-run).
#include <benchmark/benchmark.h>

#include <gtk/gtk.h>

#include "gtk/kelgtk.h"
#include "kelcore.h"

#include <chrono>
#include <ctime>
#include <string>

namespace
{

double processCpuSeconds()
{
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// An attribute found on the dialog, three levels above the button that asks for it.
void BM_KelGetAttributeInherited(benchmark::State& state)
{
  kelCoreOpen();
  KelElement* button = KelButton("Ok", "ok_act");
  KelElement* dialog = KelDialog(KelVbox(KelHbox(button, nullptr), nullptr));
  for (int i = 0; i < 30; ++i)
    KelStoreAttribute(button, ("A" + std::to_string(i)).c_str(), "x");
  KelSetAttribute(dialog, "FONT", "HELVETICA_NORMAL_8");
  for (auto _ : state)
    benchmark::DoNotOptimize(KelGetAttribute(button, "FONT"));
  KelDestroy(dialog);
  kelCoreClose();
}
BENCHMARK(BM_KelGetAttributeInherited);

int workingIdle()
{
  return KEL_RESULT_DEFAULT;
}

int sleepingIdle()
{
  return KEL_RESULT_WAIT;
}

gboolean hideLater(gpointer d)
{
  KelHide(static_cast<KelElement*>(d));
  return G_SOURCE_REMOVE;
}

KelElement* shownDialog()
{
  KelElement* d = KelDialog(KelVbox(KelFill(), nullptr));
  KelStoreAttribute(d, "RASTERSIZE", "300x200");
  KelShowAt(d, KEL_POS_CENTER, KEL_POS_CENTER);
  return d;
}

// One pass of the loop that calls a working idle function (a background process's step).
void BM_KelIdlePass(benchmark::State& state)
{
  if (KelOpen() != 0)
  {
    state.SkipWithError("no X display");
    return;
  }
  KelElement* d = shownDialog();
  KelSetFunction("kel-idle", KelToCallback(workingIdle));
  for (auto _ : state)
    benchmark::DoNotOptimize(kelgtkLoopStep(1));
  KelSetFunction("kel-idle", nullptr);
  KelDestroy(d);
  KelClose();
}
BENCHMARK(BM_KelIdlePass);

// The main loop with a dialog shown and an idle function with nothing to do, for one second:
// reports the share of a core it used.
void BM_KelIdleLoopCpu(benchmark::State& state)
{
  if (KelOpen() != 0)
  {
    state.SkipWithError("no X display");
    return;
  }
  double cpu = 0.0, wall = 0.0;
  for (auto _ : state)
  {
    KelElement* d = shownDialog();
    KelSetFunction("kel-idle", KelToCallback(sleepingIdle));
    g_timeout_add(1000, hideLater, d);
    const double c0 = processCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    KelMainLoop();
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu += processCpuSeconds() - c0;
    KelSetFunction("kel-idle", nullptr);
    KelDestroy(d);
  }
  state.counters["cpu_percent"] = 100.0 * cpu / wall;
  KelClose();
}
BENCHMARK(BM_KelIdleLoopCpu)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The layout of a mapped dialog of 200 controls (texts are measured in the controls' fonts),
// with the widgets moved to it.
void BM_KelLayoutDialog(benchmark::State& state)
{
  if (KelOpen() != 0)
  {
    state.SkipWithError("no X display");
    return;
  }
  KelElement* column = KelVbox(nullptr);
  for (int r = 0; r < 20; ++r)
  {
    KelElement* row = KelHbox(nullptr);
    for (int c = 0; c < 5; ++c)
    {
      KelAppend(row, KelLabel("Rótulo"));
      KelAppend(row, KelText(nullptr));
    }
    KelAppend(column, row);
  }
  KelElement* d = KelDialog(column);
  KelSetAttributes(d, "MARGIN=5x5, GAP=3");
  KelMap(d);
  for (auto _ : state)
  {
    kelLayoutCompute(d);
    kelgtkUpdateLayout(d);
  }
  KelDestroy(d);
  KelClose();
}
BENCHMARK(BM_KelLayoutDialog)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
