// The real program driven from outside on an X server of the test's own under openbox: where to
// click in the project window and in the save question, measured on the same windows built in
// this process before the program starts; the program started in a folder, its end awaited, its
// windows found by title, the "Projeto" menu, a file chooser, a project opened, a change that
// only a save keeps, the Arquivos page's buttons, a saved project of a float SEG-Y file.
//
// The fixture keeps one X server for the whole suite (the measures are taken on it, by this
// process's toolkit); a test may run the program on a server of its own by pointing x at it.
#ifndef PROGRAMASOBOPENBOX_H
#define PROGRAMASOBOPENBOX_H

#include "ApoioPrograma.h"
#include "ApoioProjeto.h"
#include "ApoioRequisitos.h"
#include "ApoioSegY.h"

#include "GridVolumetrico.h"
#include "JanelaProjeto.h"
#include "Projeto.h"
#include "janelaprojeto/AbaArquivos.h"
#include "janelaprojeto/AbaLuts1D.h"
#include "kelctrl.h"
#include "keltabs.h"

#include "KelModalHelpers.h"
#include "ServidorX.h"

#include <X11/Xlib.h>

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

inline const char kProjeto[] = "Tarn - Visualizacao para Controle de Qualidade";
inline const char kVista[] = "Janela de Visualizacao";
inline const char kQuestao[] = "Projeto"; // the title of the save question and of the project's messages

typedef std::pair<int, int> Ponto2;

// Centres in the client area of the project window and of the save question.
struct Medidas {
  Ponto2 abaArquivos, abaLuts1D, primeiroArquivo, atributo, quantizar, novaLut1D;
  Ponto2 sim, nao, cancelar;
  Ponto2 questao; // the save question's width and height
  Retangulo segundoArquivo; // the Arquivos list's second row, in the window
};

inline Ponto2 centro(GtkWidget* w)
{
  int x = 0, y = 0;
  gtk_widget_translate_coordinates(w, gtk_widget_get_toplevel(w), 0, 0, &x, &y);
  return {x + gtk_widget_get_allocated_width(w) / 2, y + gtk_widget_get_allocated_height(w) / 2};
}

inline void esvazia()
{
  for (int i = 0; i < 20; ++i) {
    gdk_display_sync(gdk_display_get_default());
    while (g_main_context_pending(nullptr))
      g_main_context_iteration(nullptr, FALSE);
    g_usleep(5000);
  }
}

inline KelElement* botaoDe(KelElement* raiz, const std::string& titulo)
{
  for (KelElement* k = raiz ? raiz->firstChild : nullptr; k; k = k->nextSibling) {
    const char* t = k->className == KEL_CLASS_BUTTON ? KelGetAttribute(k, "TITLE") : nullptr;
    if (t && titulo == t)
      return k;
    if (KelElement* b = botaoDe(k, titulo))
      return b;
  }
  return nullptr;
}

// The project window as the program builds it, shown here to be measured.
class JanelaMedida : public JanelaProjeto {
public:
  JanelaMedida() : JanelaProjeto(JANELAS_ADIADAS) {}

  void mede(Medidas* m)
  {
    mostra();
    esvazia();
    KelTabsData* d = kelTabsData(abas);
    int ax = 0, ay = 0;
    gtk_widget_translate_coordinates(kelgtkWidget(abas), gtk_widget_get_toplevel(kelgtkWidget(abas)), 0, 0, &ax, &ay);
    auto aba = [&](int indice) {
      int ao = 0;
      for (int i = 0; i < indice; ++i)
        ao += d->tabs[i].length;
      return Ponto2{ax + d->thickness / 2, ay + ao + d->tabs[indice].length / 2};
    };
    m->abaArquivos = aba(1);
    m->abaLuts1D = aba(7);
    kelTabsChange(d, 1);
    esvazia();
    m->atributo = centro(kelgtkWidget(botaoDe(JanelaProjeto::aba<AbaArquivos>()->getPagina(), "Atributo")));
    m->quantizar = centro(kelgtkWidget(botaoDe(JanelaProjeto::aba<AbaArquivos>()->getPagina(), "Quantizar")));
    // The list's first row, with a name in it.
    KelSetAttribute(JanelaProjeto::aba<AbaArquivos>()->getLista(), "1", "arquivo");
    KelSetAttribute(JanelaProjeto::aba<AbaArquivos>()->getLista(), "2", "arquivo");
    esvazia();
    GtkWidget* vista = kelgtkListView(JanelaProjeto::aba<AbaArquivos>()->getLista());
    GtkTreePath* caminho = gtk_tree_path_new_from_indices(0, -1);
    GdkRectangle r;
    gtk_tree_view_get_background_area(GTK_TREE_VIEW(vista), caminho, nullptr, &r);
    gtk_tree_path_free(caminho);
    int wx = 0, wy = 0, tx = 0, ty = 0;
    gtk_tree_view_convert_bin_window_to_widget_coords(GTK_TREE_VIEW(vista), r.x + 10, r.y + r.height / 2, &wx, &wy);
    gtk_widget_translate_coordinates(vista, gtk_widget_get_toplevel(vista), wx, wy, &tx, &ty);
    m->primeiroArquivo = {tx, ty};
    // The second row whole, where a file added to the project shows its name.
    caminho = gtk_tree_path_new_from_indices(1, -1);
    gtk_tree_view_get_background_area(GTK_TREE_VIEW(vista), caminho, nullptr, &r);
    gtk_tree_path_free(caminho);
    gtk_tree_view_convert_bin_window_to_widget_coords(GTK_TREE_VIEW(vista), r.x, r.y, &wx, &wy);
    gtk_widget_translate_coordinates(vista, gtk_widget_get_toplevel(vista), wx, wy, &tx, &ty);
    GdkRectangle visivel;
    gtk_tree_view_get_visible_rect(GTK_TREE_VIEW(vista), &visivel);
    m->segundoArquivo = {tx, ty, visivel.width, r.height};
    kelTabsChange(d, 7);
    esvazia();
    m->novaLut1D = centro(kelgtkWidget(botaoDe(JanelaProjeto::aba<AbaLuts1D>()->getPagina(), "Nova")));
    KelHide(dialogo);
    esvazia();
  }
};

// The save question as the program asks it, measured from inside its own loop.
inline void medeQuestao(Medidas* m)
{
  keltest::answerLater("the question measured", [m]() {
    KelElement* d = keltest::shownPopup();
    if (!d)
      return false;
    esvazia();
    GtkWidget* janela = kelgtkWidget(d);
    m->questao = {gtk_widget_get_allocated_width(janela), gtk_widget_get_allocated_height(janela)};
    m->sim = centro(kelgtkWidget(KelGetHandle("KelAlarmButton1")));
    m->nao = centro(kelgtkWidget(KelGetHandle("KelAlarmButton2")));
    m->cancelar = centro(kelgtkWidget(KelGetHandle("KelAlarmButton3")));
    kelgtkCloseLoop(nullptr);
    return true;
  });
  KelAlarm("Projeto", "Salvar o projeto?", "Sim", "Não", "Cancelar");
  keltest::endPendingSteps();
  esvazia();
}

inline void xdo(const std::string& args)
{
  std::system(("xdotool " + args + " >/dev/null 2>&1").c_str());
}

inline std::string id(Window w)
{
  return std::to_string(static_cast<unsigned long>(w));
}

class ProgramaSobOpenbox : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v openbox >/dev/null 2>&1 && "
                    "command -v xdotool >/dev/null 2>&1") != 0)
      return;
    servidor = iniciaXvfb("1280x1024");
    if (servidor <= 0)
      return;
    gerenciador = iniciaOpenbox();
    dpy = XOpenDisplay(nullptr);
    if (!dpy)
      return;
    ServidorX x(dpy);
    if (!esperaAte([&] {
          return x.propriedade(DefaultRootWindow(dpy), "_NET_WORKAREA").size() >= 4 &&
                 !x.propriedade(DefaultRootWindow(dpy), "_NET_SUPPORTING_WM_CHECK").empty();
        }))
      return;
    // The measures, on windows that are gone before the program starts.
    if (KelOpen() != 0)
      return;
    KelControlsOpen();
    {
      JanelaMedida janela;
      janela.mede(&medidas);
    }
    medeQuestao(&medidas);
    esvazia();
    pronto = medidas.nao.first > 0 && medidas.questao.first > 0 && medidas.atributo.first > 0 &&
             medidas.primeiroArquivo.second > 0;
  }

  static void TearDownTestSuite()
  {
    if (dpy)
      XCloseDisplay(dpy);
    for (pid_t p : {gerenciador, servidor})
      if (p > 0) {
        kill(p, SIGTERM);
        waitpid(p, nullptr, 0);
      }
  }

  void SetUp() override
  {
    if (servidor <= 0 || !dpy)
      FALTA_REQUISITO("Xvfb, openbox ou xdotool");
    ASSERT_TRUE(pronto) << "the windows could not be measured";
    x.reset(new ServidorX(dpy));
  }

  // Whatever a test did, a program still running must show a window: one with none left on
  // the screen holds the project with no way back to it.
  void TearDown() override
  {
    if (HasFailure())
      descreveTela();
    if (x && rodando()) {
      bool naTela = false;
      for (Window w : x->clientes())
        naTela = naTela || x->visivel(w);
      EXPECT_TRUE(naTela) << "the program runs with no window shown";
    }
    encerra();
  }

  // What a failed test left: the program's state and output, and every window on the screen
  // (the program's windows by title and size), so that a failure on a machine nobody watches
  // can be read from its log.
  void descreveTela()
  {
    if (tarn > 0)
      std::printf("  program %d %s\n", static_cast<int>(tarn), rodando() ? "running" : "ended");
    if (saidaDoPrograma != "/dev/null")
      std::printf("  its output:\n%s\n", leArquivo(saidaDoPrograma).c_str());
    if (!x)
      return;
    for (Window w : x->clientes()) {
      const Retangulo r = x->cliente(w);
      std::printf("  window 0x%lx \"%s\" %dx%d+%d+%d%s%s\n", static_cast<unsigned long>(w), x->titulo(w).c_str(),
                  r.largura, r.altura, r.x, r.y, x->visivel(w) ? " viewable" : "", x->emoldurada(w) ? " framed" : "");
    }
  }

  // A program that did not end when it should have is ended here.
  void encerra()
  {
    if (tarn > 0) {
      kill(tarn, SIGKILL);
      waitpid(tarn, nullptr, 0);
      tarn = -1;
    }
  }

  // The program started in the folder, where its file choosers open, as a user starts it: the
  // signals it may be sent at their defaults, none blocked.
  void inicia(const std::string& pasta)
  {
    encerra();
    char sh[] = "/bin/sh", c[] = "-c";
    std::string comando = "cd '" + pasta + "' && exec '" + TARN_EXECUTAVEL + "' >'" + saidaDoPrograma + "' 2>&1";
    char* argv[] = {sh, c, &comando[0], nullptr};
    ASSERT_EQ(lancaComoUsuario(&tarn, sh, argv), 0);
    ASSERT_NE(espera(kProjeto), None) << "the project window never came";
    ASSERT_NE(espera(kVista), None) << "the main view never came";
  }

  // The program's exit status once it has ended by itself, or -1 when it still runs after the
  // seconds.
  int fim(int segundos = 60)
  {
    int estado = 0;
    pid_t r = 0;
    esperaAte([&] { return (r = waitpid(tarn, &estado, WNOHANG)) != 0; }, segundos);
    if (r != tarn)
      return -1;
    tarn = -1;
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
  }

  bool rodando() { return tarn > 0 && waitpid(tarn, nullptr, WNOHANG) == 0; }

  Window espera(const std::string& titulo, int segundos = 60)
  {
    Window w = None;
    esperaAte([&] { return (w = x->janela(titulo)) != None; }, segundos);
    return w;
  }

  bool some(const std::string& titulo, int segundos = 60)
  {
    return esperaAte([&] { return x->janela(titulo) == None; }, segundos);
  }

  // How many windows of the title are on the screen.
  int quantas(const std::string& titulo)
  {
    int n = 0;
    for (Window w : x->clientes())
      n += x->emoldurada(w) && x->titulo(w) == titulo;
    return n;
  }

  void clica(Window w, Ponto2 p)
  {
    const Retangulo r = x->cliente(w);
    xdo("mousemove --sync " + std::to_string(r.x + p.first) + " " + std::to_string(r.y + p.second) + " click 1");
  }

  void teclas(Window w, const std::string& t)
  {
    xdo("windowactivate --sync " + id(w));
    xdo("key " + t);
  }

  // An entry of the project window's "Projeto" menu, from the keyboard: 0 "Novo", 1 "Criar de
  // arquivo", 3 "Abrir", 6 "Sair". Repeated until the window of the title comes (a
  // key can reach a window before it takes keys on a loaded server).
  Window menuProjeto(int entrada, const std::string& titulo)
  {
    std::string baixo;
    for (int i = 0; i <= entrada; ++i)
      baixo += " Down";
    for (int tentativa = 0; tentativa < 4; ++tentativa) {
      const Window p = x->janela(kProjeto);
      if (p == None)
        return None;
      teclas(p, "Escape Escape F10");
      xdo("key" + baixo + " Return");
      const Window w = espera(titulo, 10 + 10 * tentativa);
      if (w != None)
        return w;
    }
    return None;
  }

  // The path typed in the file chooser of the title.
  bool escolheArquivo(Window chooser, const std::string& titulo, const std::string& caminho)
  {
    for (int tentativa = 0; tentativa < 4; ++tentativa) {
      if (x->janela(titulo) == None)
        return true;
      xdo("windowactivate --sync " + id(chooser));
      xdo("key --window " + id(chooser) + " ctrl+l");
      xdo("key ctrl+a");
      xdo("type --delay 20 '" + caminho + "'");
      xdo("key Return");
      if (some(titulo, 10 + 10 * tentativa))
        return true;
    }
    return false;
  }

  // "Projeto" > "Abrir" of the project file; true once the program holds the project's lock.
  bool abre(const std::string& pasta, const std::string& pcq)
  {
    const Window chooser = menuProjeto(3, "Abrir projeto");
    if (chooser == None || !escolheArquivo(chooser, "Abrir projeto", pasta + "/" + pcq))
      return false;
    return esperaAbertura(pasta);
  }

  // Whether the program holds the project's lock file of the folder open: it has opened the
  // project there (a lock file left by a program killed before it proves nothing).
  bool seguraATrava(const std::string& pasta)
  {
    if (tarn <= 0)
      return false;
    // By the file, not its name: the lock file is written under a name of its own, then linked
    // in at the lock's name, and the descriptor still names the first.
    struct stat trava;
    if (::stat((pasta + "/.projeto.trava").c_str(), &trava) != 0)
      return false;
    const std::string fds = "/proc/" + std::to_string(tarn) + "/fd";
    bool segura = false;
    if (DIR* d = opendir(fds.c_str())) {
      while (dirent* e = readdir(d)) {
        struct stat s;
        segura = segura || (e->d_name[0] != '.' && ::fstatat(dirfd(d), e->d_name, &s, 0) == 0 &&
                            s.st_dev == trava.st_dev && s.st_ino == trava.st_ino);
      }
      closedir(d);
    }
    return segura;
  }

  bool esperaAbertura(const std::string& pasta) { return esperaAte([&] { return seguraATrava(pasta); }); }

  // A change that only a save keeps: a new 1D table named on the Luts 1D page.
  bool mudaProjeto() { return novaTabela("nova"); }

  // A new 1D table of the name; true once its form has taken the name and gone. Each step is
  // tried again while it shows no effect: on a loaded server a click can reach the window before
  // it takes input, and a key can reach the form before it has the focus.
  bool novaTabela(const std::string& nome)
  {
    for (int tentativa = 0; tentativa < 4; ++tentativa) {
      const Window p = x->janela(kProjeto);
      if (p == None)
        return false;
      Window forma = x->janela("Lut1D");
      if (forma == None) {
        clica(p, medidas.abaLuts1D);
        clica(p, medidas.novaLut1D);
        forma = espera("Lut1D", 10 + 10 * tentativa);
        if (forma == None)
          continue;
      }
      teclas(forma, "ctrl+a");
      xdo("type --delay 20 " + nome);
      xdo("key Return");
      if (some("Lut1D", 10 + 10 * tentativa))
        return true;
    }
    return false;
  }

  // The first file of the Arquivos page selected and its button pressed; the window of the
  // title that comes.
  Window botaoArquivos(Ponto2 botao, const std::string& titulo)
  {
    const Window p = x->janela(kProjeto);
    clica(p, medidas.abaArquivos);
    for (int tentativa = 0; tentativa < 4; ++tentativa) {
      clica(p, medidas.primeiroArquivo);
      clica(p, botao);
      const Window w = espera(titulo, 10 + 10 * tentativa);
      if (w != None)
        return w;
    }
    return None;
  }

  // A saved project of a float SEG-Y file (its path returned in segy), unchanged since.
  std::string projetoSalvo(const std::string& nome, std::string* segy)
  {
    const std::string pasta = pastaDeProjetoLimpa(nome);
    apoio_segy::Cubo cubo;
    cubo.grade(1, 12, 1, 1, 10, 1, 0);
    *segy = pasta + "/dados.sgy";
    cubo.grava(*segy);
    GridVolumetrico g(1, 12, 1, 1, 10, 1, 100.0f, 122.0f, 2.0f);
    Projeto p("campo", pasta.c_str(), "Tempo", g);
    p.adicionaArquivo(cubo.arquivo(*segy, g, 0));
    p.salva();
    return pasta;
  }

  // The project window's close request until the save question comes; the question, or None.
  // While a process is registered (the quantisation dialog's histogram is made on a thread and
  // taken in at a later pass of the loop) the close is refused with the message "Existem
  // processos em andamento..." under the same title: that message is answered and the close
  // asked again, as a user does. A request that brought nothing is sent again (the program
  // answers a second request while its question is up with that same question).
  Window fechaAteAQuestao()
  {
    for (int tentativa = 0; tentativa < 20; ++tentativa) {
      if (!rodando())
        return None;
      Window q = x->janela(kQuestao);
      if (q == None) {
        x->fecha(x->janela(kProjeto));
        q = espera(kQuestao, 10 + 5 * std::min(tentativa, 10));
        if (q == None)
          continue;
      }
      // Told from the messages by its size, once it has taken it: a loaded server can frame the
      // window before the toolkit has sized it.
      if (esperaAte([&] {
            const Retangulo r = x->cliente(q);
            return Ponto2{r.largura, r.altura} == medidas.questao;
          }, 5))
        return q;
      teclas(q, "Return");
      if (!some(kQuestao))
        return None;
    }
    return None;
  }

  // The project window's close request, then the question answered at the button.
  bool fechaEResponde(Ponto2 botao)
  {
    const Window q = fechaAteAQuestao();
    if (q == None)
      return false;
    clica(q, botao);
    return true;
  }

  static inline pid_t servidor = -1, gerenciador = -1;
  static inline Display* dpy = nullptr;
  static inline Medidas medidas;
  static inline bool pronto = false;
  std::unique_ptr<ServidorX> x;
  pid_t tarn = -1;
  // Where the program's standard output and error go.
  std::string saidaDoPrograma = "/dev/null";
};

#endif
