// Scene objects on Mesa's llvmpipe in an off-screen GLX pbuffer of 800 x 600 (needs X:
// xvfb-run -a build/bench/bench_cena):
// - three 1024 x 2048 slices drawn per frame, on the palette-shader path beside the pixel-map
//   path;
// - a slice's image filled from a 512 x 512 x 1024 byte volume in each orientation, beside
//   numpy's contiguous copy of the same transposed plane;
// - a 1000 x 1000 horizon drawn in modes 0 and 1;
// - the contour segments of a smooth 2000 x 2000 field, beside skimage's find_contours.
// Every rate is over wall-clock time (UseRealTime), the clock the Python peers are timed on;
// the ratios are printed at the end.
#include <benchmark/benchmark.h>

#include "Fatia.h"
#include "Horizonte.h"
#include "Lut1D.h"
#include "OpcoesDesenho.h"
#include "VolumeUChar.h"
#include "geraCurvasDeNivel.h"
#include "ContextoPbuffer.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const int LARGURA = 800, ALTURA = 600;

// Seconds per operation measured here, by name, for the ratios.
std::map<std::string, double>& medidas()
{
  // Built on the first call. The library may run a benchmark several times while it settles the
  // iteration count, and each run overwrites its key, so the last run's figure stays. The
  // "plano_..." and "curvas" keys must match the names the Python script prints.
  static std::map<std::string, double> m;
  return m;
}

class Contexto {
public:
  Contexto()
  {
    // The member initialisers have already run here, so what the call stores in dpy is kept.
    pronto = criaContextoPbuffer(LARGURA, ALTURA, &dpy);
  }
  bool pronto = false;
  Display* dpy = nullptr;
};

Contexto& contexto()
{
  // One context serves all the drawing benchmarks: it is created on the first call, and a failure
  // is remembered in pronto rather than tried again.
  static Contexto c;
  return c;
}

// Looks at the box time 0..tf, crossline c0..c1, inline i0..i1 from an oblique direction.
void olha(double tf, double c0, double c1, double i0, double i1)
{
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1.3, 1.3, -1.0, 1.0, -10, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Vertices meet these calls in reverse order: the box is centred on the origin, scaled to a unit
  // cube, then turned. With tf = 2048, time 2048 becomes (2048 - 1024) / 2048 = 0.5. The cube's
  // half diagonal, about 0.87, stays inside the ortho limits at any angle. An empty range (tf = 0,
  // c0 = c1 or i0 = i1) would divide by zero.
  glRotated(20, 1, 0, 0);
  glRotated(-30, 0, 1, 0);
  glScaled(1.0 / tf, 1.0 / (c1 - c0), 1.0 / (i1 - i0));
  glTranslated(-tf / 2, -(c0 + c1) / 2, -(i0 + i1) / 2);
}

void BM_TresFatias(benchmark::State& state)
{
  if (!contexto().pronto) {
    state.SkipWithError("no X display");
    return;
  }
  const int caminho = static_cast<int>(state.range(0));
  // 2048 times, 1024 crosslines, 3 inlines: each inline slice is 1024 x 2048.
  VolumeUChar v(2048, 1024, 3);
  v.setGrid(GridVolumetrico(1, 3, 1, 1, 1024, 1, 0.0f, 2047.0f, 1.0f));
  // i >> 11 is the trace number, as a trace has 2048 samples. Without it all traces would be
  // equal, since 7 * 2048 is a multiple of 256: sample 0 of trace 0 gives 0, that of trace 1 gives
  // 1.
  for (int64_t i = 0; i < int64_t{2048} * 1024 * 3; ++i)
    v.getAmostras()[i] = static_cast<unsigned char>((i * 7) ^ (i >> 11));
  Lut1D lut(256);
  // The path is forced only while the slices are constructed; it is back at -1 before the first
  // draw. The setting is static, so leaving it forced would reach slices built later.
  Fatia::forcaCaminho(caminho);
  // Declared after the volume and the table whose addresses the slices receive, so the slices are
  // destroyed first.
  std::vector<std::unique_ptr<Fatia>> fatias;
  for (int k = 0; k < 3; ++k)
    fatias.emplace_back(new Fatia(&v, &lut, Fatia::INLINE, k));
  Fatia::forcaCaminho(-1);
  olha(2048, 1, 1024, 1, 3);
  OpcoesDesenho opcoes;
  auto inicio = std::chrono::steady_clock::now();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (auto& f : fatias)
      f->desenha(&opcoes);
    // Waits until the frame is really rendered; otherwise the clock could stop with GL commands
    // still pending.
    glFinish();
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  state.counters["quadros/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  medidas()["fatias" + std::to_string(caminho)] = s / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TresFatias)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PreencheImagem(benchmark::State& state)
{
  if (!contexto().pronto) {
    state.SkipWithError("no X display");
    return;
  }
  // 256 MiB, filled once and kept for the three orientations and their reruns, so the fill stays
  // out of the timing.
  static std::unique_ptr<VolumeUChar> v;
  if (!v) {
    v.reset(new VolumeUChar(1024, 512, 512));
    v->setGrid(GridVolumetrico(1, 512, 1, 1, 512, 1, 0.0f, 1023.0f, 1.0f));
    unsigned char* b = v->getAmostras();
    // The product is taken in 64 bits and the cast keeps bits 24 to 31: i = 1 gives 158. The
    // Python script builds its array by the same formula, so the two must change together.
    for (int64_t i = 0; i < int64_t{1024} * 512 * 512; ++i)
      b[i] = static_cast<unsigned char>(i * 2654435761u >> 24);
  }
  const int tipo = static_cast<int>(state.range(0));
  // Index 200 is also the plane the Python script copies.
  Fatia f(v.get(), nullptr, tipo, 200);
  auto inicio = std::chrono::steady_clock::now();
  for (auto _ : state) {
    f.preencheImagem();
    benchmark::DoNotOptimize(f.getImagem()[0]);
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  // Indexed by the slice type, so the order must follow the types 0, 1 and 2 of the registration
  // below.
  const char* nomes[3] = {"inline", "crossline", "tempo"};
  medidas()[std::string("plano_") + nomes[tipo]] = s / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PreencheImagem)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Horizonte(benchmark::State& state)
{
  if (!contexto().pronto) {
    state.SkipWithError("no X display");
    return;
  }
  const int modo = static_cast<int>(state.range(0));
  Horizonte h;
  h.setGrid(GridVolumetrico(1, 1000, 1, 1, 1000, 1, 0.0f, 1000.0f, 4.0f));
  for (int r = 0; r < 1000; ++r)
    for (int c = 0; c < 1000; ++c) {
      // A round hole of radius 50 about row 500, column 300: in that row column 349 is inside
      // (2401) and column 350 outside (2500). Its nodes get -1 as both attribute and height; the
      // others keep attributes 0 to 255, within the table's 256 entries.
      const bool buraco = (r - 500) * (r - 500) + (c - 300) * (c - 300) < 2500;
      h.setAtributo(r, c, buraco ? -1 : (r + c) % 256);
      h.setAltura(r, c, buraco ? -1.0f : 500.0f + 100.0f * std::sin(r * 0.01f) * std::cos(c * 0.013f));
    }
  // These three updates come after the last height is set and before the clock starts, so the loop
  // times drawing alone.
  h.atualizaFaixaTempo();
  h.atualizaMalha();
  h.atualizaVertices();
  Lut1D lut(256);
  h.setLut1D(&lut);
  h.setVisualizacao(modo);
  // Turns on the lamp only; it has an effect only while GL_LIGHTING is enabled, which this
  // function does not do itself.
  glEnable(GL_LIGHT0);
  olha(1000, 1, 1000, 1, 1000);
  OpcoesDesenho opcoes;
  auto inicio = std::chrono::steady_clock::now();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    h.desenha(&opcoes);
    glFinish();
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  medidas()["horizonte" + std::to_string(modo)] = s / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Horizonte)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurvasDeNivel(benchmark::State& state)
{
  const int N = 2000;
  std::vector<float> h(static_cast<size_t>(N) * N);
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i)
      h[static_cast<size_t>(j) * N + i] = std::sin(i * 0.01f) * std::sin(j * 0.013f);
  auto inicio = std::chrono::steady_clock::now();
  for (auto _ : state) {
    int n = 0;
    // Each call hands back a buffer that the caller must free, so the release is part of the
    // measured time.
    float* s = geraCurvasDeNivel(N, N, 0.3f, h.data(), &n);
    benchmark::DoNotOptimize(s);
    std::free(s);
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  medidas()["curvas"] = s / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CurvasDeNivel)->Unit(benchmark::kMillisecond)->UseRealTime();

// The Python peers on the same inputs: seconds per operation, one "name value" a line.
const char* const PARES =
    "import time, numpy as np\n"
    "def melhor(f, n):\n"
    "  t = []\n"
    "  for _ in range(n):\n"
    "    a = time.perf_counter(); f(); t.append(time.perf_counter() - a)\n"
    "  return min(t)\n"
    "v = (np.arange(512 * 512 * 1024, dtype=np.uint64) * 2654435761 >> 24).astype(np.uint8).reshape(512, 512, 1024)\n"
    "print('plano_inline', melhor(lambda: np.ascontiguousarray(v[200].T), 20))\n"
    "print('plano_crossline', melhor(lambda: np.ascontiguousarray(v[:, 200, :].T), 20))\n"
    "print('plano_tempo', melhor(lambda: np.ascontiguousarray(v[:, :, 200]), 20))\n"
    "del v\n"
    "try:\n"
    "  from skimage.measure import find_contours\n"
    "  j, i = np.mgrid[0:2000, 0:2000].astype(np.float32)\n"
    "  h = (np.sin(i * np.float32(0.01)) * np.sin(j * np.float32(0.013))).astype(np.float32)\n"
    "  print('curvas', melhor(lambda: find_contours(h, 0.3), 5))\n"
    "except ImportError:\n"
    "  pass\n";

} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::map<std::string, double>& m = medidas();
  std::printf("\n");
  // A benchmark filtered out or skipped leaves no key, and m[...] would insert a zero and divide
  // by it. The values are seconds per frame, so 0.01 and 0.04 print as 100 and 25 frames/s, ratio
  // 4.0x.
  if (m.count("fatias0") && m.count("fatias1"))
    std::printf("three slices: palette path %.1f frames/s, pixel-map path %.1f frames/s, ratio %.1fx\n",
                1 / m["fatias0"], 1 / m["fatias1"], m["fatias1"] / m["fatias0"]);
  for (int modo = 0; modo < 2; ++modo) {
    std::string k = "horizonte" + std::to_string(modo);
    if (m.count(k))
      std::printf("1000 x 1000 horizon, mode %d: %.3f s a frame\n", modo, m[k]);
  }
  // The "-" makes Python read its program from the pipe. The peers are optional: without them the
  // run still ends with 0.
  FILE* p = popen("/usr/bin/python3 - 2>/dev/null", "w");
  if (p == nullptr)
    return 0;
  // The script writes its answers to a file: popen gives one direction only.
  std::string saida = "/tmp/tarn_bench_cena_pares.txt";
  std::fprintf(p, "import sys\nsys.stdout = open('%s', 'w')\n%s", saida.c_str(), PARES);
  // Closes the script's input and waits for it to exit, so the answers are completely written
  // before the file is opened.
  pclose(p);
  FILE* r = std::fopen(saida.c_str(), "r");
  if (r == nullptr)
    return 0;
  char nome[64];
  double segundos;
  // The width 63 leaves room for the terminator in nome, and the loop ends at the first line that
  // is not a name and a number. Peers without a measurement here are passed over. Above 1x ours is
  // faster: 0.002 s against 0.006 s prints 3.00x. Ours is a mean over the iterations, the peer's
  // the best of its repetitions.
  while (std::fscanf(r, "%63s %lf", nome, &segundos) == 2)
    if (m.count(nome))
      std::printf("%-16s ours %.6f s, peer %.6f s: %.2fx\n", nome, m[nome], segundos, segundos / m[nome]);
  std::fclose(r);
  std::remove(saida.c_str());
  return 0;
}
