// The value query of the main 3D view on llvmpipe: from a left button release on a time slice to
// the read-out drawn (the pick through the selection buffer, the query, the redraw with the box,
// its text and the marker) on a scene of a 256^3 volume, three slices and 500 seeds at 800 x 600;
// and the share of a core the program's loop uses with that scene shown and nothing moving (needs
// X: xvfb-run -a -s '-screen 0 1280x1024x24' build/bench/bench_leitura).
#include <benchmark/benchmark.h>

#include "Fatia.h"
#include "GridVolumetrico.h"
#include "Projeto.h"
#include "Quantizador.h"
#include "ScnKelCanvas.h"
#include "Semente.h"
#include "TarnCamera.h"
#include "VolumeUChar.h"
#include "criaImagens.h"
#include "gtk/kelgtkint.h"
#include "janela_visualizacao.h"
#include "kel.h"
#include "kelctrl.h"
#include "kelgl.h"
#include "manipulacao/ObjectValuePicking.h"
#include "processos.h"
#include "scngl.h"

#include <GL/gl.h>
#include <GL/glut.h>
#include <gtk/gtk.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

namespace {

double cpuDoProcesso()
{
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The scene: the project owns the objects, the view shows them.
struct Cena {
  std::unique_ptr<Projeto> projeto;
  std::unique_ptr<JanelaVisualizacao> vista;
  Fatia* tempo = nullptr;

  bool monta()
  {
    const GridVolumetrico g(1, 256, 1, 1, 256, 1, 0.0f, 1020.0f, 4.0f);
    projeto = std::make_unique<Projeto>("bench", "/tmp", "Tempo", g);
    VolumeUChar* v = new VolumeUChar(256, 256, 256);
    v->setGrid(g);
    unsigned char* a = v->getAmostras();
    for (size_t i = 0; i < static_cast<size_t>(256) * 256 * 256; ++i)
      a[i] = static_cast<unsigned char>(i * 2654435761u >> 24);
    Quantizador q(0.0f, 255.0f, -1.0f, 1.0f, 0);
    v->setQuantizador(&q);
    projeto->adicionaVolume(v);
    vista = std::make_unique<JanelaVisualizacao>();
    KelStoreAttribute(vista->getCanvas(), "RASTERSIZE", "800x600");
    KelSetAttribute(vista->getDialogo(), "SIZE", nullptr);
    vista->setGrid(g);
    vista->setProjeto(projeto.get());
    vista->adicionaObjeto(v);
    const int tipos[3] = {Fatia::INLINE, Fatia::CROSSLINE, Fatia::TEMPO};
    for (int t : tipos) {
      Fatia* f = new Fatia(v, projeto->getLut1DPadrao(), t, 128);
      projeto->adicionaFatia(f);
      vista->adicionaObjeto(f);
      if (t == Fatia::TEMPO)
        tempo = f;
    }
    std::mt19937 gerador(7);
    std::uniform_int_distribution<int> linha(1, 256);
    std::uniform_int_distribution<int> amostra(0, 255);
    for (int i = 0; i < 500; ++i) {
      Semente* s = new Semente(linha(gerador), linha(gerador), 4.0f * amostra(gerador));
      projeto->adicionaSemente(s);
      vista->adicionaObjeto(s);
    }
    vista->vistaIsometrica();
    vista->mostra();
    GtkWidget* w = kelgtkWidget(vista->getDialogo());
    for (int i = 0; i < 2000 && !(w && gtk_widget_get_mapped(w)); ++i)
      KelLoopStep();
    for (int i = 0; i < 50; ++i)
      KelLoopStep();
    return w && gtk_widget_get_mapped(w);
  }
};

Cena& cena()
{
  static Cena c;
  static bool pronta = false;
  if (!pronta) {
    int argc = 1;
    char nome[] = "bench_leitura";
    char* argv[] = {nome, nullptr};
    glutInit(&argc, argv);
    KelControlsOpen();
    KelGLCanvasOpen();
    criaImagens();
    processos_inicia();
    pronta = c.monta();
  }
  return c;
}

gboolean esconde(gpointer d)
{
  KelHide(static_cast<KelElement*>(d));
  return G_SOURCE_REMOVE;
}

// The loop for two seconds with the scene shown and nothing moving: the share of a core used.
void BM_LacoOciosoComVolume(benchmark::State& state)
{
  if (KelOpen() != 0) {
    state.SkipWithError("no X display");
    return;
  }
  Cena& c = cena();
  double cpu = 0.0, parede = 0.0;
  for (auto _ : state) {
    c.vista->mostra();
    for (int i = 0; i < 50; ++i)
      KelLoopStep();
    g_timeout_add(2000, esconde, c.vista->getDialogo());
    const double c0 = cpuDoProcesso();
    const auto t0 = std::chrono::steady_clock::now();
    KelMainLoop();
    parede += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu += cpuDoProcesso() - c0;
  }
  state.counters["cpu_percent"] = 100.0 * cpu / parede;
}
BENCHMARK(BM_LacoOciosoComVolume)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the release to the read-out drawn and finished on the canvas.
void BM_SoltaAteLeituraDesenhada(benchmark::State& state)
{
  if (KelOpen() != 0) {
    state.SkipWithError("no X display");
    return;
  }
  Cena& c = cena();
  ScnKelCanvas* canvas = c.vista->getCanvas3D();
  ObjectValuePicking* h = c.vista->getObjectValuePicking();
  canvas->removeAllHandlers();
  canvas->addHandler(h);
  canvas->makeCurrent();
  canvas->redraw();
  // The window point (0 to 1, y up) of the time slice's middle.
  c.vista->getCamera()->apply();
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  float wx, wy, wz;
  scnProject(512.0f, 128.0f, 128.0f, &wx, &wy, &wz);
  const float x = wx / vp[2], y = wy / vp[3];
  state.counters["largura"] = vp[2];
  state.counters["altura"] = vp[3];
  for (auto _ : state) {
    h->button(1, 0, x, y);
    canvas->redraw();
    glFinish();
  }
  if (!h->isMostrado())
    state.SkipWithError("the release found no slice");
  canvas->removeHandler(h);
}
BENCHMARK(BM_SoltaAteLeituraDesenhada)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
