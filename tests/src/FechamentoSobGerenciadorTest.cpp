// Closing the program's windows as a user does under a window manager: the program is built as
// its entry builds it (the project window, its child windows, the loop of JanelaProjeto::executa)
// on an X server of this test's own with openbox, and a second thread asks the window manager to
// close windows (_NET_CLOSE_WINDOW, what a click on a close box sends).
//
// With a changed project open: "Projeto" > "Salvar" failing (its message names the project's
// file); the project window's close box, then "Salvar o projeto?" closed by its own box, with the
// main view shown and with it closed first; a run in progress, started from the project window
// ("Existem processos em andamento..."); the project window minimised through the window manager
// (the run's window goes down and comes back with it, and the main view's menus still open); the
// run's window moved off the screen and brought back by the "Janelas" menu; the run's
// window's close box (refused, saying why); the volume window left as the last window shown.
// Each time the program must keep running with the project window on the screen and the
// project's files as they were. At the end "Sim" saves and ends the program.
#include "ApoioArquivos.h"
#include "ApoioProcesso.h"
#include "ApoioProjeto.h"

#include "GridVolumetrico.h"
#include "JanelaProcesso.h"
#include "JanelaProjeto.h"
#include "janelaprojeto/Execucoes.h"
#include "JanelaVV.h"
#include "Projeto.h"
#include "criaImagens.h"
#include "kelctrl.h"
#include "kelgl.h"
#include "keltabs.h"
#include "processos.h"

#include "KelGuiFixture.h"
#include "KelModalHelpers.h"
#include "ServidorX.h"
#include "ApoioRequisitos.h"

#include <GL/glut.h>
// (after glut.h, which defines what it needs)
#include <GL/freeglut_ext.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>

// Mesa's driver and the toolkit's images made once keep a few blocks to the end of the process.
extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}

namespace {

const char kProjeto[] = "Tarn - Visualizacao para Controle de Qualidade";
const char kVista[] = "Janela de Visualizacao";
const char kVolume[] = "Visualização Volumétrica";

// The program's loop has returned (set on its thread).
std::atomic<bool> programaTerminou{false};

// Runs the function on the program's thread, from whatever loop it is in, once the callbacks
// under way have returned; what it asked of the X server is sent before the answer comes back.
// Once the program has ended nothing runs: the answer is the type's default.
template <class F>
auto naTela(F f) -> decltype(f())
{
  using R = decltype(f());
  std::packaged_task<R()> tarefa([&f] {
    struct Envia {
      ~Envia() { gdk_display_flush(gdk_display_get_default()); }
    } envia;
    return f();
  });
  std::future<R> resultado = tarefa.get_future();
  const guint fonte = g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer p) -> gboolean {
        (*static_cast<std::packaged_task<R()>*>(p))();
        return G_SOURCE_REMOVE;
      },
      &tarefa, nullptr);
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (resultado.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    // The program's thread iterates no more: the call is taken back.
    if (programaTerminou && g_source_remove(fonte))
      return R();
    if (std::chrono::steady_clock::now() > limite) {
      std::fprintf(stderr, "the program's thread answers no more\n");
      std::abort();
    }
  }
  return resultado.get();
}

class Servidor : public ServidorX {
public:
  explicit Servidor(Display* d) : ServidorX(d) {}

  bool naTela(const std::string& t) { return janela(t) != None; }

  void clica(int x, int y)
  {
    XTestFakeMotionEvent(dpy, -1, x + 30, y + 30, 0);
    XFlush(dpy);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    XTestFakeMotionEvent(dpy, -1, x, y, 0);
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XFlush(dpy);
  }

  // Asks the window manager to bring the window to the front, as a task bar does
  // (_NET_ACTIVE_WINDOW from a pager); a minimised window comes back.
  void ativa(Window w)
  {
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = atomo("_NET_ACTIVE_WINDOW");
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(dpy);
  }

  void tecla(KeySym k)
  {
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, k), True, 0);
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, k), False, 0);
    XFlush(dpy);
  }
};

// The first shown widget that eh takes in a shown window of the title; null when there is none.
GtkWidget* procuraNaJanela(const std::string& janela, const std::function<bool(GtkWidget*)>& eh)
{
  GtkWidget* achado = nullptr;
  std::function<void(GtkWidget*)> procura = [&](GtkWidget* w) {
    if (achado != nullptr || !gtk_widget_get_mapped(w))
      return;
    if (eh(w)) {
      achado = w;
      return;
    }
    if (GTK_IS_CONTAINER(w)) {
      GList* filhos = gtk_container_get_children(GTK_CONTAINER(w));
      for (GList* l = filhos; l; l = l->next)
        procura(GTK_WIDGET(l->data));
      g_list_free(filhos);
    }
  };
  GList* topos = gtk_window_list_toplevels();
  for (GList* l = topos; l; l = l->next) {
    const char* t = gtk_window_get_title(GTK_WINDOW(l->data));
    if (t && janela == t)
      procura(GTK_WIDGET(l->data));
  }
  g_list_free(topos);
  return achado;
}

// A label as shown, without its mnemonic's underscore.
std::string semSublinhado(const char* rotulo)
{
  std::string s = rotulo ? rotulo : "";
  s.erase(std::remove(s.begin(), s.end(), '_'), s.end());
  return s;
}

// The centre of the widget on the screen; (-1, -1) for none.
std::pair<int, int> centroNaTela(GtkWidget* w)
{
  if (w == nullptr)
    return {-1, -1};
  GtkAllocation a;
  gtk_widget_get_allocation(w, &a);
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(w), &x, &y);
  if (!gtk_widget_get_has_window(w)) {
    x += a.x;
    y += a.y;
  }
  return {x + a.width / 2, y + a.height / 2};
}

// The centre on the screen of the shown button of the label in a shown window of the title;
// (-1, -1) when there is none.
std::pair<int, int> botaoNaJanela(const std::string& janela, const std::string& rotulo)
{
  return centroNaTela(procuraNaJanela(janela, [&](GtkWidget* w) {
    return GTK_IS_BUTTON(w) && semSublinhado(gtk_button_get_label(GTK_BUTTON(w))) == rotulo &&
           gtk_widget_get_allocated_width(w) > 1 && gtk_widget_get_allocated_height(w) > 1;
  }));
}

// The centre on the screen of the entry of the menu bar of the shown window of the title;
// (-1, -1) when there is none.
std::pair<int, int> itemDaBarra(const std::string& janela, const std::string& rotulo)
{
  return centroNaTela(procuraNaJanela(janela, [&](GtkWidget* w) {
    return GTK_IS_MENU_ITEM(w) && semSublinhado(gtk_menu_item_get_label(GTK_MENU_ITEM(w))) == rotulo;
  }));
}

// The centre on the screen of the shown entry of the label in an open menu; (-1, -1) when there
// is none.
std::pair<int, int> itemDeMenu(const std::string& rotulo)
{
  GtkWidget* achado = nullptr;
  GList* topos = gtk_window_list_toplevels();
  for (GList* l = topos; l && !achado; l = l->next) {
    GtkWidget* topo = GTK_WIDGET(l->data);
    GtkWidget* menu = gtk_bin_get_child(GTK_BIN(topo));
    if (!gtk_widget_get_mapped(topo) || !menu || !GTK_IS_MENU(menu))
      continue;
    GList* itens = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* i = itens; i && !achado; i = i->next)
      if (GTK_IS_MENU_ITEM(i->data) && gtk_widget_get_mapped(GTK_WIDGET(i->data)) &&
          semSublinhado(gtk_menu_item_get_label(GTK_MENU_ITEM(i->data))) == rotulo)
        achado = GTK_WIDGET(i->data);
    g_list_free(itens);
  }
  g_list_free(topos);
  return centroNaTela(achado);
}

// Whether the window manager keeps the window minimised (WM_STATE IconicState).
bool minimizada(ServidorX& x, Window w)
{
  const std::vector<long> estado = x.propriedade(w, "WM_STATE");
  return !estado.empty() && estado[0] == IconicState;
}

// Whether a popup menu is on the screen: a viewable window of the root that says it is one.
bool menuNaTela(ServidorX& x)
{
  Window raiz, pai, *filhos = nullptr;
  unsigned n = 0;
  bool aberto = false;
  if (XQueryTree(x.dpy, DefaultRootWindow(x.dpy), &raiz, &pai, &filhos, &n)) {
    const long tipoMenu = static_cast<long>(x.atomo("_NET_WM_WINDOW_TYPE_POPUP_MENU"));
    for (unsigned i = 0; i < n && !aberto; ++i) {
      if (!x.visivel(filhos[i]))
        continue;
      for (long t : x.propriedade(filhos[i], "_NET_WM_WINDOW_TYPE"))
        aberto = aberto || t == tipoMenu;
    }
  }
  if (filhos)
    XFree(filhos);
  return aberto;
}

// The text of the message box of the title on the screen; empty when there is none.
std::string textoDaMensagem(const std::string& titulo)
{
  std::string texto;
  GList* topos = gtk_window_list_toplevels();
  for (GList* l = topos; l; l = l->next) {
    const char* t = gtk_window_get_title(GTK_WINDOW(l->data));
    if (t && titulo == t && GTK_IS_MESSAGE_DIALOG(l->data) && gtk_widget_get_mapped(GTK_WIDGET(l->data))) {
      gchar* p = nullptr;
      g_object_get(l->data, "text", &p, nullptr);
      texto = p ? p : "";
      g_free(p);
    }
  }
  g_list_free(topos);
  return texto;
}

// The program, with what the test reaches.
class Programa : public JanelaProjeto {
public:
  using JanelaProjeto::dialogo;
  using JanelaProjeto::janelaVV;
  using JanelaProjeto::projeto;
  void abre(Projeto* p) { instalaProjeto(p); }
};

class FechamentoSobGerenciador : public ::testing::Test {
protected:
  void SetUp() override
  {
    if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v openbox >/dev/null 2>&1") != 0)
      FALTA_REQUISITO("Xvfb ou openbox");
    if (gdk_display_get_default())
      FALTA_REQUISITO("um processo so para o teste (como o ctest o roda)");
    XInitThreads();
    iniciaServidor();
    usuarioDpy = XOpenDisplay(nullptr);
    ASSERT_NE(usuarioDpy, nullptr);
    iniciaGerenciador();
  }

  void TearDown() override
  {
    if (usuarioDpy)
      XCloseDisplay(usuarioDpy);
    for (pid_t p : {gerenciador, servidor})
      if (p > 0) {
        kill(p, SIGTERM);
        waitpid(p, nullptr, 0);
      }
  }

  void iniciaServidor()
  {
    servidor = iniciaXvfb("1280x1024");
    ASSERT_GT(servidor, 0) << "Xvfb did not start";
  }

  void iniciaGerenciador()
  {
    gerenciador = iniciaOpenbox();
    Servidor x(usuarioDpy);
    ASSERT_TRUE(esperaAte([&] {
      return x.propriedade(DefaultRootWindow(usuarioDpy), "_NET_WORKAREA").size() >= 4 &&
             !x.propriedade(DefaultRootWindow(usuarioDpy), "_NET_SUPPORTING_WM_CHECK").empty();
    })) << "openbox did not start";
  }

  pid_t servidor = -1, gerenciador = -1;
  Display* usuarioDpy = nullptr;
};

TEST_F(FechamentoSobGerenciador, SoSaiQuandoOUsuarioConfirma)
{
  ASSERT_EQ(KelOpen(), 0);
  KelControlsOpen();
  processos_inicia();
  KelGLCanvasOpen();
  KelTabsOpen();
  int argumentos = 1;
  char nomePrograma[] = "tarn";
  char* vetor[] = {nomePrograma, nullptr};
  glutInit(&argumentos, vetor);
  criaImagens();
  Programa* programa = new Programa();

  // A saved project, then changed: any save from here on changes its files.
  const std::string pasta = pastaDeProjetoLimpa("fechamento_gerenciador");
  programa->abre(new Projeto("campo", pasta.c_str(), "Tempo", GridVolumetrico(1, 8, 1, 1, 8, 1, 0.0f, 28.0f, 4.0f)));
  programa->projeto->salva();
  const auto salvo = arquivosDoProjeto(pasta);
  ASSERT_FALSE(salvo.empty());
  programa->projeto->adicionaLut1D(novaLut1D("nova"));

  programa->mostraVisualizacao();
  programa->mostra();

  ProcessoTeste processo;
  processo.setNome("longo");
  // Each step waits a little, as work on a thread of its own would.
  processo.acao = [](ProcessoTeste&) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
  JanelaProcesso* janelaProcesso = nullptr;
  std::atomic<guint> limpeza{0};

  std::thread usuario([&] {
    Servidor x(usuarioDpy);
    // Whether the program still runs with the project window on the screen, once what the last
    // callback did has reached the X server.
    auto segue = [&] {
      naTela([] { return 0; });
      XSync(usuarioDpy, False);
      return !programaTerminou && x.naTela(kProjeto);
    };
    // The project window's close box, then the question closed by its own box.
    auto fechaEDesiste = [&](const char* caso) {
      x.fecha(x.janela(kProjeto));
      ASSERT_TRUE(esperaAte([&] { return x.naTela("Projeto"); })) << caso << ": no question";
      x.fecha(x.janela("Projeto"));
      ASSERT_TRUE(esperaAte([&] { return !x.naTela("Projeto"); })) << caso;
      EXPECT_TRUE(segue()) << caso << ": the user said to stay";
      EXPECT_EQ(arquivosDoProjeto(pasta), salvo) << caso;
    };
    // The user's steps; each stage stops the walk when the program ended under it.
    auto passos = [&] {
      ASSERT_TRUE(esperaAte([&] { return x.naTela(kProjeto) && x.naTela(kVista); }));

      // "Projeto" > "Salvar" failing (a write past a size limit, as on a full disk): the message
      // names the project's file, not the temporary written in its place; the files stay.
      {
        LimiteDeTamanho limite(1024);
        const std::pair<int, int> barra = naTela([] { return itemDaBarra(kProjeto, "Projeto"); });
        ASSERT_GE(barra.first, 0);
        // Its fifth entry, from the keyboard; again when the keys came before the menu took them
        // (a loaded machine).
        std::string falha;
        for (int tentativa = 0; tentativa < 4 && falha.empty(); ++tentativa) {
          for (int escape = 0; escape < 3 && menuNaTela(x); ++escape) {
            x.tecla(XK_Escape);
            esperaAte([&] { return !menuNaTela(x); }, 5);
          }
          x.clica(barra.first, barra.second);
          if (!esperaAte([&] { return menuNaTela(x); }, 10))
            continue;
          for (int i = 0; i < 5; ++i)
            x.tecla(XK_Down);
          x.tecla(XK_Return);
          esperaAte([&] { return !(falha = naTela([] { return textoDaMensagem("Projeto"); })).empty(); },
                    10 + 10 * tentativa);
        }
        EXPECT_FALSE(falha.empty()) << "no message of the failed save";
        EXPECT_EQ(falha.rfind("Erro na gravacao de arquivo.\n" + pasta + "/lut1d_011.ocq\n", 0), 0u) << falha;
        EXPECT_EQ(falha.find(".novo"), std::string::npos) << falha;
        EXPECT_TRUE(esperaAte([&] {
          x.tecla(XK_Return);
          return esperaAte([&] { return naTela([] { return textoDaMensagem("Projeto"); }).empty(); }, 5);
        }));
      }
      EXPECT_TRUE(segue()) << "after the failed save";
      EXPECT_EQ(arquivosDoProjeto(pasta), salvo) << "the failed save";

      fechaEDesiste("with the main view");
      if (programaTerminou)
        return;

      x.fecha(x.janela(kVista));
      ASSERT_TRUE(esperaAte([&] { return !x.naTela(kVista); }));
      EXPECT_TRUE(segue());
      fechaEDesiste("with the main view closed");
      if (programaTerminou)
        return;

      // A run in progress, its process window owned by the project window.
      naTela([&] {
        programa->mostraVisualizacao();
        programa->mostra();
        return 0;
      });
      ASSERT_TRUE(esperaAte([&] { return x.naTela(kVista); }));
      // The run is started from the project window: the user acts in it first.
      {
        const Retangulo r = x.cliente(x.janela(kProjeto));
        ASSERT_TRUE(esperaAte([&] {
          x.clica(r.x + r.largura / 2, r.y + r.altura - 10);
          return naTela([&] {
            return kelgtkDialogParent(nullptr, 0) == GTK_WINDOW(kelgtkWidget(programa->dialogo));
          });
        }));
      }
      naTela([&] {
        janelaProcesso = new JanelaProcesso(&processo, programa);
        processo.inicia();
        janelaProcesso->mostra();
        return 0;
      });
      ASSERT_TRUE(esperaAte([&] { return x.naTela("Processo"); }));
      // The project window minimised through the window manager during the run: the run's
      // window, which belongs to it, goes down with it and stays down (the main view stays);
      // brought back, both come back. The main view's menus still open.
      {
        const Window processoNaTela = x.janela("Processo"), projetoNaTela = x.janela(kProjeto);
        ASSERT_EQ(x.transiente(processoNaTela), projetoNaTela) << "the run's window belongs to the project window";
        x.minimiza(projetoNaTela);
        EXPECT_TRUE(esperaAte([&] {
          naTela([] { return 0; });
          XSync(usuarioDpy, False);
          return minimizada(x, projetoNaTela) && minimizada(x, processoNaTela) && x.naTela(kVista);
        })) << "the project window and its run's window do not minimise together (minimised: project "
            << minimizada(x, projetoNaTela) << ", run " << minimizada(x, processoNaTela) << "; main view on the screen "
            << x.naTela(kVista) << ")";
        // Nothing brings either back on its own.
        for (int i = 0; i < 3; ++i)
          naTela([] { return 0; });
        XSync(usuarioDpy, False);
        EXPECT_TRUE(minimizada(x, projetoNaTela) && minimizada(x, processoNaTela)) << "a minimised window came back";
        x.ativa(projetoNaTela);
        EXPECT_TRUE(esperaAte([&] {
          naTela([] { return 0; });
          XSync(usuarioDpy, False);
          return x.naTela("Processo") && x.naTela(kProjeto) && x.naTela(kVista) && !minimizada(x, processoNaTela) &&
                 !minimizada(x, projetoNaTela);
        })) << "the project window and its run's window do not come back together";

        // The run's window moved off the screen (the window manager leaves a corner of it in
        // reach): the project window's "Janelas" menu names it, and its entry brings it back
        // wholly inside the work area.
        const Retangulo area = x.areaDeTrabalho();
        XMoveWindow(usuarioDpy, processoNaTela, area.x + area.largura + 400, area.y + area.altura + 400);
        XFlush(usuarioDpy);
        auto dentro = [&] {
          const Retangulo m = x.moldura(processoNaTela);
          return m.x >= area.x && m.y >= area.y && m.x + m.largura <= area.x + area.largura &&
                 m.y + m.altura <= area.y + area.altura;
        };
        EXPECT_TRUE(esperaAte([&] { return !dentro(); })) << "the window manager kept the run's window on the screen";
        const std::string entrada = "Processo - longo";
        std::pair<int, int> item{-1, -1};
        ASSERT_TRUE(esperaAte([&] {
          for (int escape = 0; escape < 3 && menuNaTela(x); ++escape) {
            x.tecla(XK_Escape);
            esperaAte([&] { return !menuNaTela(x); }, 5);
          }
          const std::pair<int, int> barra = naTela([] { return itemDaBarra(kProjeto, "Janelas"); });
          if (barra.first < 0)
            return false;
          x.clica(barra.first, barra.second);
          return esperaAte([&] { return (item = naTela([&] { return itemDeMenu(entrada); })).first >= 0; }, 10);
        })) << "the \"Janelas\" menu does not name the run's window";
        // Its fourth entry, after "Superficie", "Volume" and "Visualizacao", from the keyboard.
        for (int i = 0; i < 4; ++i)
          x.tecla(XK_Down);
        x.tecla(XK_Return);
        EXPECT_TRUE(esperaAte([&] {
          naTela([] { return 0; });
          XSync(usuarioDpy, False);
          return dentro() && x.naTela("Processo") && !minimizada(x, processoNaTela);
        })) << "the menu's entry does not bring the run's window back: " << x.moldura(processoNaTela).texto();
        const std::pair<int, int> menu = naTela([] { return itemDaBarra(kVista, "Projeto"); });
        ASSERT_GE(menu.first, 0);
        x.clica(menu.first, menu.second);
        EXPECT_TRUE(esperaAte([&] { return menuNaTela(x); })) << "the main view's menu does not open";
        x.tecla(XK_Escape);
        EXPECT_TRUE(esperaAte([&] { return !menuNaTela(x); }));
        std::system("import -window root " TARN_TEST_OUTPUT "/fechamento_minimizada.png");
        // The view closed again, as it was: nothing stands over the run's window.
        x.fecha(x.janela(kVista));
        ASSERT_TRUE(esperaAte([&] { return !x.naTela(kVista); }));
      }
      x.fecha(x.janela(kProjeto));
      ASSERT_TRUE(esperaAte([&] { return x.naTela("Projeto"); })) << "no message of the processes";
      x.fecha(x.janela("Projeto"));
      ASSERT_TRUE(esperaAte([&] { return !x.naTela("Projeto"); }));
      EXPECT_TRUE(segue()) << "during a run";
      if (programaTerminou)
        return;

      // The process window's close box leaves it there, its buttons in reach.
      // It says why, and what to do instead.
      x.fecha(x.janela("Processo"));
      std::string porque;
      EXPECT_TRUE(esperaAte([&] { return !(porque = naTela([] { return textoDaMensagem("Processo"); })).empty(); }))
          << "the close box is refused without a word";
      EXPECT_NE(porque.find("em andamento"), std::string::npos) << porque;
      EXPECT_NE(porque.find("Cancela"), std::string::npos) << porque;
      EXPECT_NE(porque.find("Pausa"), std::string::npos) << porque;
      // Return answers the message (it has the keyboard).
      EXPECT_TRUE(esperaAte([&] {
        x.tecla(XK_Return);
        return esperaAte([&] { return naTela([] { return textoDaMensagem("Processo"); }).empty(); }, 5);
      }));
      EXPECT_TRUE(esperaAte([&] {
        int janelas = 0;
        for (Window w : x.clientes())
          janelas += x.emoldurada(w) && x.titulo(w) == "Processo";
        return janelas == 1 && naTela([] { return textoDaMensagem("Processo"); }).empty();
      })) << "the message stays";
      naTela([] { return 0; });
      XSync(usuarioDpy, False);
      EXPECT_TRUE(x.naTela("Processo")) << "the process window is hidden while its run goes on";
      std::pair<int, int> pausa{-1, -1};
      ASSERT_TRUE(esperaAte([&] {
        return (pausa = naTela([] { return botaoNaJanela("Processo", "Pausa"); })).first >= 0;
      }));
      x.clica(pausa.first, pausa.second);
      EXPECT_TRUE(esperaAte([&] { return processo.getEstado() == Processo::SUSPENSO; })) << "Pausa out of reach";
      // The run ends: the window goes with it (its owner's part), and the program still runs.
      naTela([&] {
        processo.termina();
        delete janelaProcesso;
        janelaProcesso = nullptr;
        return 0;
      });
      EXPECT_TRUE(esperaAte([&] { return !x.naTela("Processo"); }));
      EXPECT_TRUE(segue()) << "after the run";
      EXPECT_EQ(arquivosDoProjeto(pasta), salvo);
      if (programaTerminou)
        return;

      // The volume window left as the last one shown (the project window hidden by other means):
      // its close box does not end the program; the project window comes back.
      naTela([&] {
        dynamic_cast<JanelaVV*>(programa->janelaVV)->mostra();
        return 0;
      });
      ASSERT_TRUE(esperaAte([&] { return x.naTela(kVolume); }));
      naTela([&] {
        KelHide(programa->dialogo);
        return 0;
      });
      ASSERT_TRUE(esperaAte([&] { return !x.naTela(kProjeto); }));
      x.fecha(x.janela(kVolume));
      EXPECT_TRUE(esperaAte([&] { return x.naTela(kProjeto) || programaTerminou; }));
      EXPECT_TRUE(segue()) << "the volume window was the last one";
      EXPECT_EQ(arquivosDoProjeto(pasta), salvo);
      if (programaTerminou)
        return;

      // The end the user confirms: the close box, "Sim".
      x.fecha(x.janela(kProjeto));
      ASSERT_TRUE(esperaAte([&] { return x.naTela("Projeto"); }));
      std::pair<int, int> sim{-1, -1};
      ASSERT_TRUE(esperaAte([&] {
        return (sim = naTela([] { return botaoNaJanela("Projeto", "Sim"); })).first >= 0;
      }));
      x.clica(sim.first, sim.second);
    };
    passos();
    if (esperaAte([&] { return programaTerminou.load(); }, 60))
      return;
    // Should it still run (a step failed), its dialogs are given up and, the project dropped
    // unsaved, "Sair" ends it from its own thread.
    ADD_FAILURE() << "the program did not end after the confirmed close";
    limpeza = g_timeout_add(50, [](gpointer p) -> gboolean {
      keltest::abandonDialogs();
      Programa* programa = static_cast<Programa*>(p);
      programa->projeto = nullptr;
      if (programa->sair() == KEL_RESULT_CLOSE)
        kelgtkCloseLoop(nullptr);
      return G_SOURCE_CONTINUE;
    }, programa);
    esperaAte([&] { return programaTerminou.load(); }, 60);
  });
  programa->executa();
  gdk_display_flush(gdk_display_get_default());
  programaTerminou = true;
  usuario.join();
  if (limpeza)
    g_source_remove(limpeza);

  EXPECT_NE(arquivosDoProjeto(pasta), salvo) << "\"Sim\" saved the project";

  delete janelaProcesso;
  programa->getExecucoes().retiraPrototiposDoEscalonador();
  programa->getExecucoes().liberaExecucoes();
  processos_finaliza();
  delete programa;
  KelControlsClose();
  KelClose();
  glutExit();
}

} // namespace
