// The project window's "Quantizar" of a 1 GB float DVP (250 x 1000 traces of 1000 samples)
// through the real action under the toolkit's loop (needs X: xvfb-run -a -s '-screen 0
// 1280x1024x24' build/bench/bench_quantizar): the stepped scan of the file's range under its
// process window, the quantisation run from its start to its hand-over, and an "Envelope" run
// over 20,000 of the traces. A 5 ms GLib timeout notes the loop's longest gap in each. numpy does
// the same quantisation (fromfile, scale, clip, astype, tofile) in the same run; the rates
// (samples over wall-clock time), the ratio and the gaps are printed at the end.
#include <benchmark/benchmark.h>

#include "ApoioMedida.h"
#include "ArquivoDVP.h"
#include "Atributo.h"
#include "GridVolumetrico.h"
#include "JanelaProjeto.h"
#include "JanelaQuantizacao.h"
#include "Projeto.h"
#include "criaImagens.h"
#include "janela_visualizacao.h"
#include "kel.h"
#include "kelctrl.h"
#include "kelgl.h"
#include "processos.h"

#include "KelEventHelpers.h"

#include <gtk/gtk.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

const int INLINES = 250, CROSSLINES = 1000, AMOSTRAS = 1000;
const int64_t VALORES = int64_t(INLINES) * CROSSLINES * AMOSTRAS;

std::map<std::string, double> taxas;   // samples per second
std::map<std::string, double> lacunas; // the loop's longest gap, ms

class JanelaDeMedida : public JanelaProjeto {
public:
  using JanelaProjeto::execucoes;
  using JanelaProjeto::instalaProjeto;
  using JanelaProjeto::projeto;
  using JanelaProjeto::varreValores;
};

GridVolumetrico gridDoArquivo()
{
  GridVolumetrico g(1, INLINES, 1, 1, CROSSLINES, 1, 0.0f, 4.0f * (AMOSTRAS - 1), 4.0f);
  g.setCantos(0, 0, 10, 0, 10, 10, 0, 10);
  return g;
}

// The 1 GB input, made once: samples between -3 and 3.
std::string entrada()
{
  const std::string base = caminhoDeMedida("TARN_BENCH_QUANTIZAR", "tarn_quantizar_1g");
  const std::string dat = base + ".dat";
  garanteArquivo(dat, VALORES * 4, [&] {
    FILE* f = std::fopen(dat.c_str(), "wb");
    if (!f)
      return;
    std::vector<float> traco(AMOSTRAS);
    for (int k = 0; k < INLINES * CROSSLINES; ++k) {
      for (int i = 0; i < AMOSTRAS; ++i)
        traco[static_cast<size_t>(i)] = 3.0f * std::sin(0.013f * i + 0.0007f * k) * std::cos(0.0021f * i);
      std::fwrite(traco.data(), sizeof(float), traco.size(), f);
    }
    std::fclose(f);
  });
  const std::string dvp = base + ".dvp";
  FILE* f = std::fopen(dvp.c_str(), "w");
  std::fprintf(f, "DVP2.0\n");
  gridDoArquivo().imprime(f);
  const char* nome = std::strrchr(dat.c_str(), '/');
  std::fprintf(f, "header = 0\natributos_por_amostra = 1\ntipo_do_atributo = float\ndados = %s\n",
               nome ? nome + 1 : dat.c_str());
  std::fclose(f);
  return dvp;
}

// The loop's longest gap between two calls of a 5 ms timeout.
class Lacuna {
public:
  Lacuna() : ultimo(g_get_monotonic_time()), id(g_timeout_add(5, &Lacuna::nota, this)) {}
  ~Lacuna() { g_source_remove(id); }
  double maiorMs() const { return maior / 1000.0; }

private:
  static gboolean nota(gpointer p)
  {
    Lacuna* l = static_cast<Lacuna*>(p);
    const gint64 agora = g_get_monotonic_time();
    l->maior = std::max(l->maior, agora - l->ultimo);
    l->ultimo = agora;
    return G_SOURCE_CONTINUE;
  }
  gint64 ultimo;
  gint64 maior = 0;
  guint id;
};

// Answers the quantisation window with "Ok" and the save chooser with the path, from whatever
// loop runs.
class Respostas {
public:
  explicit Respostas(std::string caminho) : caminho(std::move(caminho)), id(g_timeout_add(10, &Respostas::olha, this)) {}
  ~Respostas() { g_source_remove(id); }

private:
  static gboolean olha(gpointer p)
  {
    Respostas* r = static_cast<Respostas*>(p);
    GList* tops = gtk_window_list_toplevels();
    // The chooser's "create it?" question first: it stands over the chooser.
    for (GList* l = tops; l; l = l->next)
      if (GTK_IS_MESSAGE_DIALOG(l->data) && gtk_widget_get_mapped(GTK_WIDGET(l->data))) {
        gtk_dialog_response(GTK_DIALOG(l->data), GTK_RESPONSE_YES);
        g_list_free(tops);
        return G_SOURCE_CONTINUE;
      }
    for (GList* l = tops; l; l = l->next) {
      GtkWidget* w = GTK_WIDGET(l->data);
      if (!gtk_widget_get_mapped(w))
        continue;
      if (GTK_IS_FILE_CHOOSER_DIALOG(w)) {
        gchar* pasta = g_path_get_dirname(r->caminho.c_str());
        gchar* nome = g_path_get_basename(r->caminho.c_str());
        // The folder is read first; the name typed once it is shown.
        gchar* atual = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(w));
        if (!atual || std::strcmp(atual, pasta) != 0)
          gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(w), pasta);
        else {
          gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(w), nome);
          gtk_dialog_response(GTK_DIALOG(w), GTK_RESPONSE_ACCEPT);
        }
        g_free(atual);
        g_free(pasta);
        g_free(nome);
        break;
      }
      KelElement* e = kelgtkElementOf(w);
      const char* titulo = e ? KelGetAttribute(e, "TITLE") : nullptr;
      if (titulo && std::strcmp(titulo, "Quantizacao") == 0) {
        JanelaQuantizacao* j = reinterpret_cast<JanelaQuantizacao*>(KelGetAttribute(e, "THIS"));
        GtkWidget* ok = kelgtkWidget(j->getBotao("Ok"));
        if (ok && gtk_widget_get_mapped(ok))
          keltest::click(ok, gtk_widget_get_allocated_width(ok) / 2, gtk_widget_get_allocated_height(ok) / 2);
        break;
      }
    }
    g_list_free(tops);
    return G_SOURCE_CONTINUE;
  }
  std::string caminho;
  guint id;
};

JanelaDeMedida* janela()
{
  static JanelaDeMedida* j = [] {
    KelOpen();
    KelControlsOpen();
    processos_inicia();
    KelGLCanvasOpen();
    criaImagens();
    JanelaDeMedida* nova = new JanelaDeMedida();
    nova->mostra();
    return nova;
  }();
  return j;
}

// A project over the file's grid, or over its first inlines.
void novoProjeto(int inlines)
{
  JanelaDeMedida* j = janela();
  GridVolumetrico g = gridDoArquivo();
  g.setLimites(1, inlines, 1, 1, CROSSLINES, 1, 0.0f, 4.0f * (AMOSTRAS - 1), 4.0f);
  if (j->getJanelaVisualizacao())
    j->getJanelaVisualizacao()->setProjeto(nullptr);
  delete j->projeto;
  j->projeto = nullptr;
  j->instalaProjeto(new Projeto("medida", "/tmp", "Tempo", g));
}

void rodaAteEntregar(JanelaDeMedida* j)
{
  while (!j->execucoes.empty())
    KelLoopStep();
}

void BM_VarreduraPassoAPasso(benchmark::State& estado)
{
  const std::string dvp = entrada();
  novoProjeto(INLINES);
  for (auto _ : estado) {
    ArquivoDVP arquivo(dvp.c_str());
    Lacuna lacuna;
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = janela()->varreValores(&arquivo);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    estado.SetIterationTime(s);
    if (!ok)
      estado.SkipWithError("scan cancelled");
    taxas["varredura"] = double(VALORES) / s;
    lacunas["varredura"] = lacuna.maiorMs();
  }
  estado.SetItemsProcessed(estado.iterations() * VALORES);
}
BENCHMARK(BM_VarreduraPassoAPasso)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_Quantizar(benchmark::State& estado)
{
  const std::string dvp = entrada();
  const std::string saida = caminhoDeMedida("TARN_BENCH_QUANTIZADO", "tarn_quantizado_1g.dvp");
  for (auto _ : estado) {
    estado.PauseTiming();
    novoProjeto(INLINES);
    JanelaDeMedida* j = janela();
    ArquivoDVP* arquivo = new ArquivoDVP(dvp.c_str());
    arquivo->setNome(dvp.c_str());
    j->projeto->adicionaArquivo(arquivo);
    // A samples file left by an earlier run is removed too: truncating it would time the file
    // system's flush of the old blocks.
    std::remove(saida.c_str());
    std::remove((saida.substr(0, saida.size() - 4) + ".dat").c_str());
    {
      Respostas respostas(saida);
      j->varreValores(arquivo); // the range known before the dialogs
      j->quantiza(arquivo, arquivo->getNome());
    }
    Lacuna lacuna;
    const auto t0 = std::chrono::steady_clock::now();
    estado.ResumeTiming();
    rodaAteEntregar(j);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    taxas["Quantizar"] = double(VALORES) / s;
    lacunas["Quantizar"] = lacuna.maiorMs();
    if (j->projeto->getArquivos()->getNumero() != 2)
      estado.SkipWithError("the quantised file was not handed over");
  }
  estado.SetItemsProcessed(estado.iterations() * VALORES);
}
BENCHMARK(BM_Quantizar)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_Envelope(benchmark::State& estado)
{
  const std::string dvp = entrada();
  const std::string saida = caminhoDeMedida("TARN_BENCH_ENVELOPE", "tarn_envelope_20k.dvp");
  const int inlines = 20;
  const int64_t valores = int64_t(inlines) * CROSSLINES * AMOSTRAS;
  for (auto _ : estado) {
    estado.PauseTiming();
    novoProjeto(inlines);
    JanelaDeMedida* j = janela();
    ArquivoDVP* arquivo = new ArquivoDVP(dvp.c_str());
    arquivo->setNome(dvp.c_str());
    j->projeto->adicionaArquivo(arquivo);
    Atributo* envelope = nullptr;
    for (int i = 0; i < j->getPrototiposAtributo()->getNumero(); ++i)
      if (std::strcmp(j->getPrototiposAtributo()->get(i)->getNome(), "Envelope") == 0)
        envelope = static_cast<Atributo*>(j->getPrototiposAtributo()->get(i));
    std::remove(saida.c_str());
    std::remove((saida.substr(0, saida.size() - 4) + ".dat").c_str());
    {
      Respostas respostas(saida);
      j->calculaAtributo(arquivo, envelope, arquivo->getNome());
    }
    Lacuna lacuna;
    const auto t0 = std::chrono::steady_clock::now();
    estado.ResumeTiming();
    rodaAteEntregar(j);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    taxas["Envelope"] = double(valores) / s;
    lacunas["Envelope"] = lacuna.maiorMs();
  }
  estado.SetItemsProcessed(estado.iterations() * valores);
}
BENCHMARK(BM_Envelope)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// numpy's quantisation of the same file with the thresholds the action chose (symmetric, 0 and
// the largest magnitude): samples per second, read from its own wall clock.
double taxaNumpy(const std::string& dvp)
{
  ArquivoDVP arquivo(dvp.c_str());
  const double u = std::max(std::fabs(arquivo.getMenorValor()), std::fabs(arquivo.getMaiorValor()));
  const std::string dat = dvp.substr(0, dvp.size() - 4) + ".dat";
  const std::string py = dvp + ".py";
  FILE* f = std::fopen(py.c_str(), "w");
  if (!f)
    return 0;
  std::fputs("import sys, time, numpy as np\n"
             "u = float(sys.argv[2]); saida = sys.argv[3]\n"
             "t = time.perf_counter()\n"
             "x = np.fromfile(sys.argv[1], '<f4')\n"
             "c = np.clip(127 + np.trunc(np.clip(x, -u, u) * (127.0 / u)), 0, 254).astype(np.uint8)\n"
             "c.tofile(saida)\n"
             "t = time.perf_counter() - t\n"
             "print(x.size / t)\n",
             f);
  std::fclose(f);
  const std::string saida = caminhoDeMedida("TARN_BENCH_NUMPY", "tarn_numpy_1g.u8");
  char limiar[64];
  std::snprintf(limiar, sizeof limiar, "%.9g", u);
  const double taxa = numeroDoComando("/usr/bin/python3 " + py + " " + dat + " " + limiar + " " + saida);
  std::remove(saida.c_str());
  return taxa;
}

} // namespace

int main(int argc, char** argv)
{
  rodaMedidas(&argc, argv);
  const double numpy = taxaNumpy(entrada());
  imprimeTaxas(taxas, "numpy (fromfile, scale, clip, astype, tofile)", numpy, "Quantizar");
  for (const auto& l : lacunas)
    std::printf("%s: maior intervalo do laco %.1f ms\n", l.first.c_str(), l.second);
  const auto q = taxas.find("Quantizar");
  const auto l = lacunas.find("Quantizar");
  if (q != taxas.end() && l != lacunas.end() && numpy > 0)
    std::printf("\nmeta Quantizar >= 5x numpy com intervalo < 50 ms: %.2fx, %.1f ms: %s\n", q->second / numpy,
                l->second, q->second >= 5 * numpy && l->second < 50 ? "atingida" : "NAO atingida");
  return 0;
}
