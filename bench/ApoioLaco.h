// The loop's pauses as the benches of whole runs see them (a 5 ms GLib timeout's longest gap and
// the scheduler's longest step within it), and the answers to the dialogs of a run's start (the
// save chooser, the overwrite question, the quantisation window), from whatever loop runs.
#ifndef APOIOLACO_H
#define APOIOLACO_H

#include "GridVolumetrico.h"
#include "JanelaQuantizacao.h"
#include "Projeto.h"
#include "criaImagens.h"
#include "janela_visualizacao.h"
#include "kel.h"
#include "kelctrl.h"
#include "kelgl.h"
#include "processos.h"

#include "KelEventHelpers.h"
#include "gtk/kelgtk.h"
#include "gtk/kelgtkint.h"

#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

// While it lives, the list of recent files is the bench's own, in a folder of its own: GTK
// reloads the desktop's list in every program that has shown a chooser whenever another program
// changes it, and rewrites it after each chooser, which on a machine shared with other programs'
// tests times their choosers too.
class RecentesProprios {
public:
  RecentesProprios()
  {
    std::snprintf(pasta, sizeof pasta, "/tmp/tarn_bench_dados_XXXXXX");
    proprio = mkdtemp(pasta) != nullptr;
    if (proprio)
      setenv("XDG_DATA_HOME", pasta, 1);
  }
  ~RecentesProprios()
  {
    std::error_code erro;
    if (proprio)
      std::filesystem::remove_all(pasta, erro);
  }
  RecentesProprios(const RecentesProprios&) = delete;
  RecentesProprios& operator=(const RecentesProprios&) = delete;

private:
  char pasta[64];
  bool proprio = false;
};

// The project window of the bench (a JanelaProjeto that shows its protected members), made once
// with the toolkit, its controls, the scheduler, GL canvases and images, and shown.
template <class J>
J* janelaDeMedida()
{
  static J* j = [] {
    KelOpen();
    KelControlsOpen();
    processos_inicia();
    KelGLCanvasOpen();
    criaImagens();
    J* nova = new J();
    nova->mostra();
    return nova;
  }();
  return j;
}

// A new project over the grid in the window, the old one let go.
template <class J>
void trocaProjeto(J* j, const GridVolumetrico& g)
{
  if (j->getJanelaVisualizacao())
    j->getJanelaVisualizacao()->setProjeto(nullptr);
  delete j->projeto;
  j->projeto = nullptr;
  j->instalaProjeto(new Projeto("medida", "/tmp", "Tempo", g));
}

// The loop until nothing is left to do (at most a few seconds): the project window has drawn
// what its new project shows (the 3D view's first frame among it), as the user finds it when
// choosing an action.
inline void esperaJanelaParada()
{
  const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (KelFlush() != 0 && std::chrono::steady_clock::now() < fim) {
  }
}

// The loop turned as the program's own loop turns it, until the condition holds (at most ten
// minutes; false when it did not): a step that waits for an event when nothing is pending, with a
// 5 ms timeout so that the condition is looked at while nothing else comes. A loop that never
// waits (KelLoopStep) would itself be a CPU hog on the loop's thread, and beside other work it
// would lose the favour the system's scheduler gives a thread that wakes from a wait.
inline bool rodaLacoAte(const std::function<bool()>& condicao)
{
  const guint vigia = g_timeout_add(5, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  const auto fim = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  bool ok = true;
  while (!condicao()) {
    if (std::chrono::steady_clock::now() > fim) {
      ok = false;
      break;
    }
    kelgtkLoopStep(0);
  }
  g_source_remove(vigia);
  return ok;
}

// The seconds of the stages of an opening: the read, the project put into the window, the window
// brought in line with it.
struct EtapasAbrir {
  double leitura = 0, instalacao = 0, atualizacao = 0;
};

// What "Abrir" does once the chooser gave the path of a saved project (the window's project
// closed before): read for writing, put into the window (its recovery copy kept from then on, as
// the user works), the window brought in line with it. J shows tornaCorrenteVisualizacao.
template <class J>
EtapasAbrir abreNaJanela(J* j, const std::string& caminho)
{
  EtapasAbrir e;
  auto t = std::chrono::steady_clock::now();
  const auto segundos = [&t] {
    const auto agora = std::chrono::steady_clock::now();
    const double s = std::chrono::duration<double>(agora - t).count();
    t = agora;
    return s;
  };
  j->tornaCorrenteVisualizacao();
  Projeto* aberto = new Projeto(caminho.c_str(), "", Projeto::ESCRITA);
  e.leitura = segundos();
  j->instalaProjeto(aberto);
  e.instalacao = segundos();
  j->atualizaAbaProjeto();
  e.atualizacao = segundos();
  return e;
}

// The window's project closed as "Fechar" does after its question (its recovery copies given up
// with it), and the loop until the window has drawn it; the seconds taken (0: none was open).
template <class J>
double fechaNaJanela(J* j)
{
  if (!j->projeto)
    return 0;
  const auto t0 = std::chrono::steady_clock::now();
  j->fechaProjetoAberto();
  esperaJanelaParada();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The description of a float DVP over the grid whose samples are the file dat (named in it by
// its name alone, beside the description).
inline void escreveDescricaoFloat(const std::string& dvp, const GridVolumetrico& g, const std::string& dat)
{
  FILE* f = std::fopen(dvp.c_str(), "w");
  if (!f)
    return;
  std::fprintf(f, "DVP2.0\n");
  g.imprime(f);
  const char* nome = std::strrchr(dat.c_str(), '/');
  std::fprintf(f, "header = 0\natributos_por_amostra = 1\ntipo_do_atributo = float\ndados = %s\n",
               nome ? nome + 1 : dat.c_str());
  std::fclose(f);
}

// The loop's longest gap between two calls of a 5 ms timeout, and the longest step the scheduler
// gave within it (its process and stage): a gap much longer than its step came from outside the
// steps (drawing, the toolkit).
class Lacuna {
public:
  Lacuna()
      : inicio(g_get_monotonic_time()), ultimo(inicio), cpuUltimo(cpuDoLaco()),
        id(g_timeout_add(5, &Lacuna::nota, this))
  {
    processos_zera_passo_mais_longo();
  }
  ~Lacuna() { g_source_remove(id); }
  // No later gap is noted: what follows (a dialog of another program's library) is not measured.
  void suspende() { suspensa = true; }
  double maiorMs() const { return maior / 1000.0; }
  // The loop thread's CPU time within the longest gap, in ms: near the gap, the loop was working;
  // far below it, the thread waited (for a lock, the disk, or a processor).
  double cpuMs() const { return cpuMaior / 1e6; }
  // When the longest gap began, in ms from the start.
  double quandoMs() const { return quando / 1000.0; }
  // The step within the longest gap: "process: stage (ms)"; a gap that no step filled for its
  // greater part is said to come from outside the steps.
  std::string passo() const
  {
    if (passoMaior.processo.empty())
      return "nenhum: fora dos passos";
    char ms[32];
    std::snprintf(ms, sizeof ms, " (%.1f ms)", passoMaior.ms);
    const std::string p = passoMaior.processo + ": " + passoMaior.etapa + ms;
    return 2 * passoMaior.ms < maiorMs() ? "fora dos passos, o mais longo no intervalo " + p : p;
  }

private:
  static gboolean nota(gpointer p)
  {
    Lacuna* l = static_cast<Lacuna*>(p);
    const gint64 agora = g_get_monotonic_time();
    const int64_t cpu = cpuDoLaco();
    if (!l->suspensa && agora - l->ultimo > l->maior) {
      l->maior = agora - l->ultimo;
      l->quando = l->ultimo - l->inicio;
      l->passoMaior = processos_passo_mais_longo();
      l->cpuMaior = cpu - l->cpuUltimo;
    }
    processos_zera_passo_mais_longo();
    l->ultimo = agora;
    l->cpuUltimo = cpu;
    return G_SOURCE_CONTINUE;
  }
  // The calling (loop) thread's CPU time, in ns.
  static int64_t cpuDoLaco()
  {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
  }
  gint64 inicio;
  gint64 ultimo;
  int64_t cpuUltimo;
  int64_t cpuMaior = 0;
  gint64 maior = 0;
  gint64 quando = 0;
  bool suspensa = false;
  PassoMaisLongo passoMaior;
  guint id;
};

// Answers the save chooser with the path, the overwrite question with "Sim" and the quantisation
// window with "Ok" once its histogram is drawn (as the user would look at it first), from
// whatever loop runs. A gap timer given is suspended at that "Ok": the save chooser follows.
class Respostas {
public:
  explicit Respostas(std::string caminho, Lacuna* lacuna = nullptr)
      : caminho(std::move(caminho)), lacuna(lacuna), id(g_timeout_add(10, &Respostas::olha, this))
  {
  }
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
    if (KelElement* sim = KelGetHandle("KelAlarmButton1")) {
      GtkWidget* b = kelgtkWidget(sim);
      if (b && gtk_widget_get_mapped(b)) {
        keltest::click(b, gtk_widget_get_allocated_width(b) / 2, gtk_widget_get_allocated_height(b) / 2);
        g_list_free(tops);
        return G_SOURCE_CONTINUE;
      }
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
        if (ok && gtk_widget_get_mapped(ok) && !j->calculandoHistograma()) {
          if (r->lacuna)
            r->lacuna->suspende();
          keltest::click(ok, gtk_widget_get_allocated_width(ok) / 2, gtk_widget_get_allocated_height(ok) / 2);
        }
        break;
      }
    }
    g_list_free(tops);
    return G_SOURCE_CONTINUE;
  }
  std::string caminho;
  Lacuna* lacuna;
  guint id;
};

#endif
