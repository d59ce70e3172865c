// The main 3D view of a project of 1,000, 10,000 and 20,000 objects (half user 1D tables, half
// small horizons, as bench/ApoioProjetoGrande.h makes them), all in the view's scene, in the
// project window under the toolkit's loop at the view's size on the screen (needs X:
// xvfb-run -a -s '-screen 0 1280x1024x24' build/bench/bench_vista):
//   - a frame with nothing changed: the canvas redrawn and the drawing finished;
//   - a horizon renamed (what "Renomear" does once its form is answered): from its notice to the
//     loop quiet again, the view's redraw within it;
//   - the view's mode buttons ("Navegacao" and "Observacao" in turn) clicked: from the click to
//     the loop quiet again.
// Every figure is wall-clock time (UseRealTime): the time the user waits.
#include <benchmark/benchmark.h>

#include "ApoioLaco.h"
#include "ApoioProjetoGrande.h"
#include "Horizonte.h"
#include "JanelaProjeto.h"
#include "Lista.h"
#include "Projeto.h"
#include "ScnKelCanvas.h"
#include "janela_visualizacao.h"
#include "kel.h"

#include "KelEventHelpers.h"
#include "gtk/kelgtk.h"

#include <GL/gl.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <string>

namespace {

class JanelaDeMedida : public JanelaProjeto {
public:
  using JanelaProjeto::atualizaAbaProjeto;
  using JanelaProjeto::instalaProjeto;
  using JanelaProjeto::projeto;
  using JanelaProjeto::tornaCorrenteVisualizacao;
};

RecentesProprios recentes;

// The window with a project of that many objects in it, its view shown with every object in its
// scene; made again only when the count changes.
JanelaDeMedida* janelaCom(int objetos)
{
  static int atual = -1;
  static std::string pasta;
  JanelaDeMedida* j = janelaDeMedida<JanelaDeMedida>();
  if (atual == objetos)
    return j;
  if (j->getJanelaVisualizacao())
    j->getJanelaVisualizacao()->setProjeto(nullptr);
  delete j->projeto;
  j->projeto = nullptr;
  if (!pasta.empty()) {
    std::error_code erro;
    std::filesystem::remove_all(pasta, erro);
  }
  char modelo[] = "/tmp/tarn_bench_vista_XXXXXX";
  pasta = mkdtemp(modelo);
  j->tornaCorrenteVisualizacao();
  j->instalaProjeto(projetoGrande(pasta, objetos / 2, objetos - objetos / 2));
  j->atualizaAbaProjeto();
  JanelaVisualizacao* vista = j->getJanelaVisualizacao();
  vista->mostra();
  esperaJanelaParada();
  atual = objetos;
  return j;
}

void BM_QuadroParado(benchmark::State& state)
{
  JanelaDeMedida* j = janelaCom(static_cast<int>(state.range(0)));
  JanelaVisualizacao* vista = j->getJanelaVisualizacao();
  for (auto _ : state) {
    vista->getCanvas3D()->redraw();
    glFinish();
  }
}

void BM_HorizonteRenomeado(benchmark::State& state)
{
  JanelaDeMedida* j = janelaCom(static_cast<int>(state.range(0)));
  const Lista* horizontes = j->projeto->getHorizontes();
  int n = 0;
  for (auto _ : state) {
    Horizonte* h = static_cast<Horizonte*>(horizontes->get(n % horizontes->getNumero()));
    h->setNome(("renomeado_" + std::to_string(n++)).c_str());
    h->notificaObservadores(nullptr);
    esperaJanelaParada();
  }
}

void BM_BotaoDeModo(benchmark::State& state)
{
  JanelaDeMedida* j = janelaCom(static_cast<int>(state.range(0)));
  JanelaVisualizacao* vista = j->getJanelaVisualizacao();
  int n = 0;
  for (auto _ : state) {
    GtkWidget* b = kelgtkWidget(vista->getBotao(n++ % 2 == 0 ? 1 : 0));
    keltest::click(b, gtk_widget_get_allocated_width(b) / 2, gtk_widget_get_allocated_height(b) / 2);
    esperaJanelaParada();
  }
}

void objetos(benchmark::internal::Benchmark* b)
{
  for (int n : {1000, 10000, 20000})
    b->Arg(n);
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_QuadroParado)->Apply(objetos);
BENCHMARK(BM_HorizonteRenomeado)->Apply(objetos);
BENCHMARK(BM_BotaoDeModo)->Apply(objetos);

} // namespace

BENCHMARK_MAIN();
