// A volume filter started from the project window's Volumes page ("Filtro", the filter chosen in
// the list dialog) on a 256 x 256 x 512 byte volume, run to its end under the toolkit's loop: the
// samples filtered a second (wall clock) and the largest gap a 5 ms GLib timeout sees meanwhile,
// which is how long the windows stop answering at worst (goal: under 50 ms), with the load
// average; each filter also beside a CPU hog (one spinning process per core at normal priority;
// the same goal). The run starts once the window has drawn its first frame (needs X:
// xvfb-run -a -s '-screen 0 1280x1024x24' build/bench/bench_filtrar).
#include <benchmark/benchmark.h>

#include "ApoioLaco.h"
#include "ApoioMedida.h"
#include "GridVolumetrico.h"
#include "Item.h"
#include "JanelaProjeto.h"
#include "janelaprojeto/AbaVolumes.h"
#include "Lista.h"
#include "Projeto.h"
#include "Quantizador.h"
#include "VolumeUChar.h"
#include "criaImagens.h"
#include "gtk/kelgtkint.h"
#include "kel.h"
#include "kelctrl.h"
#include "kelgl.h"
#include "processos.h"

#include <GL/glut.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

const int NT = 512, NX = 256, NI = 256;

class JanelaDeMedida : public JanelaProjeto {
public:
  using JanelaProjeto::instalaProjeto;
  Projeto* getProjeto() const { return projeto; }
};

// The window with a project holding one volume of random bytes, built once.
JanelaDeMedida* janela()
{
  static JanelaDeMedida* j = nullptr;
  if (j)
    return j;
  int argc = 1;
  char nome[] = "bench_filtrar";
  char* argv[] = {nome, nullptr};
  glutInit(&argc, argv);
  KelControlsOpen();
  KelGLCanvasOpen();
  criaImagens();
  processos_inicia();
  j = new JanelaDeMedida();
  GridVolumetrico g(1, NI, 1, 1, NX, 1, 0.0f, 4.0f * (NT - 1), 4.0f);
  Projeto* projeto = new Projeto("medida", "/tmp/bench_filtrar", "Tempo", g);
  j->instalaProjeto(projeto);
  auto* v = new VolumeUChar(NT, NX, NI);
  v->setGrid(g);
  v->setNome("sismica");
  std::vector<unsigned char> bytes(static_cast<size_t>(NT) * NX * NI);
  std::mt19937 gerador(7);
  for (unsigned char& b : bytes)
    b = static_cast<unsigned char>(gerador() & 0xff);
  v->setAmostras(bytes.data(), NT, NX, NI);
  Quantizador q(0.0f, 255.0f, -1.0f, 1.0f, 0);
  v->setQuantizador(&q);
  projeto->adicionaVolume(v);
  j->atualizaAbaProjeto();
  j->mostra();
  return j;
}

// The list dialog "Filtro" answered with the filter at linha (from 1).
gboolean escolheFiltro(gpointer dados)
{
  KelElement* d = kelgtkModalTop();
  // Once on screen: the dialog selects its first line as it shows.
  if (!d || !gtk_widget_get_mapped(kelgtkWidget(d)))
    return G_SOURCE_CONTINUE;
  const std::string linha = std::to_string(GPOINTER_TO_INT(dados));
  KelElement* ok = KelGetHandle("KelListOkButton");
  if (!ok)
    return G_SOURCE_CONTINUE;
  // The list is the dialog's only one: its value is the chosen line.
  std::vector<KelElement*> pilha{d};
  while (!pilha.empty()) {
    KelElement* e = pilha.back();
    pilha.pop_back();
    if (e->className == KEL_CLASS_LIST) {
      // The line selected as a click selects it.
      GtkTreeSelection* selecao = gtk_tree_view_get_selection(GTK_TREE_VIEW(kelgtkListView(e)));
      GtkTreePath* caminho = gtk_tree_path_new_from_indices(std::stoi(linha) - 1, -1);
      gtk_tree_selection_select_path(selecao, caminho);
      gtk_tree_path_free(caminho);
    }
    for (KelElement* c = KelGetNextChild(e, nullptr); c; c = KelGetNextChild(e, c))
      pilha.push_back(c);
  }
  gtk_button_clicked(GTK_BUTTON(kelgtkWidget(ok)));
  return G_SOURCE_REMOVE;
}

void BM_FiltroPelaJanela(benchmark::State& state)
{
  if (KelOpen() != 0) {
    state.SkipWithError("no X display");
    return;
  }
  JanelaDeMedida* j = janela();
  const int linha = static_cast<int>(state.range(0));
  const bool comCarga = state.range(1) != 0;
  double maiorMs = 0.0;
  std::string passo = "nenhum passo";
  for (auto _ : state) {
    esperaJanelaParada();
    const Lista* volumes = j->getProjeto()->getVolumes();
    const int antes = volumes->getNumero();
    KelSetAttribute(j->aba<AbaVolumes>()->getLista(), "VALUE", "1");
    g_timeout_add(10, escolheFiltro, GINT_TO_POINTER(linha));
    j->aba<AbaVolumes>()->filtrarVolume();
    if (processos_numero() == 0) {
      state.SkipWithError("the filter did not start");
      return;
    }
    std::unique_ptr<CargaCPU> carga(comCarga ? new CargaCPU : nullptr);
    {
      Lacuna lacuna;
      // Until the run is handed over (its window reports the end from a deferred call).
      while (processos_numero() > 0 || volumes->getNumero() == antes)
        KelLoopStep();
      if (lacuna.maiorMs() > maiorMs) {
        maiorMs = lacuna.maiorMs();
        passo = lacuna.passo();
      }
    }
    carga.reset();
    // The run's result joined the project under the chosen filter's prefix.
    const std::string resultado = volumes->get(volumes->getNumero() - 1)->getNome();
    if (resultado.rfind(linha == 1 ? "Laplaciano_" : "Eigenstr_", 0) != 0) {
      state.SkipWithError(("the run made " + resultado).c_str());
      return;
    }
  }
  state.SetLabel(std::string(linha == 1 ? "Laplaciano" : "Eigenstructure") +
                (comCarga ? " ao lado de uma carga de CPU" : "") + " (" + textoCarga() +
                "; maior intervalo no passo " + passo + ")");
  state.counters["amostras_por_s"] = benchmark::Counter(static_cast<double>(NT) * NX * NI * state.iterations(),
                                                        benchmark::Counter::kIsRate);
  state.counters["maior_intervalo_ms"] = maiorMs;
}
BENCHMARK(BM_FiltroPelaJanela)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
