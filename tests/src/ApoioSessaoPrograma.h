// A session of the real program as a user has it, driven from outside on an X server of the
// test's own with openbox: the program started as a user starts it (the signals it may be sent
// at their defaults; as another user through setpriv when asked), "Projeto" > "Abrir" through
// the file chooser, a change made through the project window (a new seed), the recovery
// question answered, and the program's end awaited. Where to click is measured on the same
// window built in the test's process.
#ifndef APOIO_SESSAO_PROGRAMA_H
#define APOIO_SESSAO_PROGRAMA_H

#include "ApoioDialogos.h"
#include "ApoioPrograma.h"
#include "ApoioProjeto.h"

#include "CopiaDeRecuperacao.h"
#include "JanelaProjeto.h"
#include "ServidorX.h"
#include "TravaProjeto.h"
#include "janelaprojeto/AbaSementes.h"
#include "keltabs.h"

#include <X11/Xlib.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

extern char** environ;

// Where to click in the project window.
struct MedidasDaJanela {
  int abas = 0;              // the tabs control's height
  int espessura = 0;         // the strip's thickness
  int meioSementes = 0;      // the middle of the "Sementes" tab along the strip
  int novaX = 0, novaY = 0;  // "Nova" on the Sementes page, in the window
};

// The project window built here, measured.
class JanelaDaSessaoMedida : public JanelaProjeto {
public:
  MedidasDaJanela medidas()
  {
    MedidasDaJanela m;
    mostra();
    KelElement* abaSementes = aba<AbaSementes>()->getPagina();
    KelSetHandleName("sessao_programa_sementes", abaSementes);
    KelSetAttribute(abas, "VALUE", "sessao_programa_sementes");
    GtkWidget* pagina = kelgtkWidget(abaSementes);
    esperaAte([&] {
      KelFlush();
      return pagina && gtk_widget_get_mapped(pagina);
    });
    KelFlush();
    KelTabsData* d = kelTabsData(abas);
    m.abas = abas->currentHeight;
    m.espessura = d->thickness;
    for (int i = 0; i < 9; ++i)
      m.meioSementes += d->tabs[i].length;
    m.meioSementes += d->tabs[9].length / 2;
    std::function<void(GtkWidget*)> procura = [&](GtkWidget* w) {
      if (GTK_IS_BUTTON(w) && gtk_widget_get_mapped(w) && m.novaX == 0) {
        const char* l = gtk_button_get_label(GTK_BUTTON(w));
        std::string rotulo = l ? l : "";
        rotulo.erase(std::remove(rotulo.begin(), rotulo.end(), '_'), rotulo.end());
        if (rotulo == "Nova") {
          gtk_widget_translate_coordinates(w, gtk_widget_get_toplevel(w), gtk_widget_get_allocated_width(w) / 2,
                                           gtk_widget_get_allocated_height(w) / 2, &m.novaX, &m.novaY);
          return;
        }
      }
      if (GTK_IS_CONTAINER(w)) {
        GList* filhos = gtk_container_get_children(GTK_CONTAINER(w));
        for (GList* l = filhos; l; l = l->next)
          procura(GTK_WIDGET(l->data));
        g_list_free(filhos);
      }
    };
    // Only the page on show has its buttons mapped.
    procura(gtk_widget_get_toplevel(pagina));
    return m;
  }
};

class SessaoDoPrograma : public DialogoFixture {
protected:
  static constexpr const char* kProjeto = "Tarn - Visualizacao para Controle de Qualidade";

  // Measures the window; false when a tool is missing (the test then skips).
  bool preparaSessao()
  {
    if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v openbox >/dev/null 2>&1 && command -v xdotool "
                    ">/dev/null 2>&1") != 0)
      return false;
    JanelaDaSessaoMedida medida;
    m = medida.medidas();
    return m.abas > 0 && m.novaX > 0;
  }

  void TearDown() override
  {
    encerraPrograma();
    encerraTela();
    DialogoFixture::TearDown();
  }

  static void xdo(const std::string& args) { std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()); }

  // The window (first visible one) of the exact title, or "", within the seconds (times
  // kFatorDeEspera).
  static std::string janela(const std::string& titulo, int segundos = 30)
  {
    return janelaDeTitulo(titulo, segundos * kFatorDeEspera);
  }

  static bool aberta(const std::string& titulo, const std::string& id)
  {
    return janelaVisivel(titulo, id);
  }

  // The window of the title given the keyboard, then the keys, until the window has gone (a key
  // may reach a dialog before it takes keys, so they are pressed again). False when the window
  // never came or never went.
  static bool respondeEFecha(const std::string& titulo, const std::string& teclas)
  {
    const std::string id = janela(titulo, 30);
    if (id.empty())
      return false;
    for (int tentativa = 0; tentativa < 5; ++tentativa) {
      xdo("windowfocus --sync " + id);
      xdo("key " + teclas);
      if (esperaAte([&] { return !aberta(titulo, id); }, 5 + 5 * tentativa))
        return true;
    }
    return false;
  }

  // An X server with openbox for the program (DISPLAY now names it).
  void iniciaTela()
  {
    servidor = iniciaXvfb("1280x1024");
    ASSERT_GT(servidor, 0) << "Xvfb did not start";
    gerenciador = iniciaOpenbox();
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    ServidorX x(d);
    const bool pronto = esperaAte([&] {
      return x.propriedade(DefaultRootWindow(d), "_NET_WORKAREA").size() >= 4 &&
             !x.propriedade(DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK").empty();
    });
    XCloseDisplay(d);
    ASSERT_TRUE(pronto) << "openbox did not start";
  }

  void encerraTela()
  {
    for (pid_t* p : {&gerenciador, &servidor})
      if (*p > 0) {
        kill(*p, SIGTERM);
        waitpid(*p, nullptr, 0);
        *p = -1;
      }
  }

  // The program started as a user starts it: the signals it may be sent at their defaults. With
  // a user id, as that user (setpriv, no other group), its home and state folder given.
  void iniciaPrograma(uid_t usuario = 0, const std::string& casa = "")
  {
    posix_spawnattr_t atributos;
    posix_spawnattr_init(&atributos);
    sigset_t sinais, nenhum;
    sigemptyset(&sinais);
    for (int s : {SIGTERM, SIGHUP, SIGINT, SIGSEGV})
      sigaddset(&sinais, s);
    sigemptyset(&nenhum);
    posix_spawnattr_setsigdefault(&atributos, &sinais);
    posix_spawnattr_setsigmask(&atributos, &nenhum);
    posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<std::string> args;
    if (usuario != 0) {
      const std::string u = std::to_string(usuario);
      args = {"/usr/bin/setpriv", "--reuid=" + u, "--regid=" + u, "--clear-groups", TARN_EXECUTAVEL};
    } else {
      args = {TARN_EXECUTAVEL};
    }
    std::vector<char*> argv;
    for (std::string& a : args)
      argv.push_back(&a[0]);
    argv.push_back(nullptr);
    std::vector<std::string> ambiente;
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (casa.empty() || (v.rfind("HOME=", 0) != 0 && v.rfind("XDG_STATE_HOME=", 0) != 0))
        ambiente.push_back(v);
    }
    if (!casa.empty())
      ambiente.push_back("HOME=" + casa);
    std::vector<char*> envp;
    for (std::string& v : ambiente)
      envp.push_back(&v[0]);
    envp.push_back(nullptr);
    ASSERT_EQ(posix_spawn(&programa, argv[0], nullptr, &atributos, argv.data(), envp.data()), 0);
    posix_spawnattr_destroy(&atributos);
    idProjeto = janela(kProjeto, 60);
    ASSERT_FALSE(idProjeto.empty()) << "the project window never appeared";
    // The client area as the X server places it (under a window manager xdotool's geometry
    // counts the frame in).
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    ServidorX x(d);
    Retangulo r;
    esperaAte([&] {
      r = x.cliente(std::stoul(idProjeto));
      return x.emoldurada(std::stoul(idProjeto));
    });
    XCloseDisplay(d);
    geo = {{"X", r.x}, {"Y", r.y}, {"WIDTH", r.largura}, {"HEIGHT", r.altura}};
  }

  // Waits for the program's end; its status from waitpid, or -1 when it runs on.
  int fimDoPrograma(int segundos = 60)
  {
    int estado = 0;
    pid_t r = 0;
    esperaAte([&] { return (r = waitpid(programa, &estado, WNOHANG)) != 0; }, segundos);
    if (r != programa)
      return -1;
    programa = -1;
    return estado;
  }

  bool rodando() { return programa > 0 && waitpid(programa, nullptr, WNOHANG) == 0; }

  void encerraPrograma()
  {
    if (programa > 0) {
      kill(programa, SIGKILL);
      waitpid(programa, nullptr, 0);
      programa = -1;
    }
  }

  void clica(int x, int y)
  {
    xdo("mousemove --sync " + std::to_string(geo["X"] + x) + " " + std::to_string(geo["Y"] + y) + " click 1");
  }

  // An entry of the "Projeto" menu by its place from the top (-1: the last, "Sair").
  bool menuProjeto(int entrada, const std::string& titulo)
  {
    const int menu = geo["HEIGHT"] - m.abas;
    for (int tentativa = 0; tentativa < 4; ++tentativa) {
      // On a loaded machine the window may come after the last try gave up on it: the Escape
      // below would close it again, so it is taken as it is.
      if (!janela(titulo, 1).empty())
        return true;
      xdo("key Escape");
      // The click goes to whatever window is on top at that point of the screen: the program's
      // other windows (the 3D view) may be placed over the menu bar.
      xdo("windowraise " + idProjeto);
      xdo("windowfocus --sync " + idProjeto);
      clica(20, menu / 2);
      if (!esperaAte(menuAberto, 20))
        continue;
      std::string teclas = entrada < 0 ? "Up" : "";
      for (int i = 0; i < entrada; ++i)
        teclas += " Down";
      xdo("key " + teclas + " Return");
      if (!janela(titulo, 30).empty())
        return true;
    }
    return false;
  }

  // The visible windows, one "id name" a line: what a failure to find one shows instead.
  static std::string janelasNaTela()
  {
    return saidaDe("for w in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do "
                   "echo \"$w $(xdotool getwindowname $w 2>/dev/null)\"; done");
  }

  // "Projeto" > "Abrir" on the project file; what comes next (the recovery question, a message)
  // is left open.
  void abreProjeto(const std::string& arquivo)
  {
    ASSERT_TRUE(menuProjeto(4, "Abrir projeto")) << "the file chooser never came; on the screen:\n" << janelasNaTela();
    escolheArquivo("Abrir projeto", arquivo);
  }

  // The file typed into the open chooser of the title (its location field), then Enter, until
  // the chooser has gone.
  static void escolheArquivo(const std::string& titulo, const std::string& arquivo)
  {
    const std::string id = janela(titulo, 15);
    for (int tentativa = 0; tentativa < 5 && aberta(titulo, id); ++tentativa) {
      xdo("windowfocus --sync " + id);
      xdo("key --window " + id + " ctrl+l");
      xdo("key ctrl+a");
      xdo("type --delay 10 '" + arquivo + "'");
      xdo("key Return");
      esperaAte([&] { return !aberta(titulo, id); }, 10);
    }
    ASSERT_FALSE(aberta(titulo, id)) << "the chooser stayed";
  }

  // The project of the folder opened by this program: it holds the folder's lock.
  bool projetoAberto(const std::string& pasta)
  {
    return esperaAte([&] {
      return leArquivo(pasta + "/" + TravaProjeto::ARQUIVO).find("processo = " + std::to_string(programa) + "\n") !=
             std::string::npos;
    });
  }

  // A change the program has not saved: a new seed ("Sementes" > "Nova", the position form
  // accepted). The page is chosen again at each try (a click can reach the window before it takes
  // input, just after Abrir), and "Nova" is not pressed again while a form is still open.
  void mudaProjeto()
  {
    const int menu = geo["HEIGHT"] - m.abas;
    bool feito = false;
    for (int tentativa = 0; tentativa < 4 && !feito; ++tentativa) {
      if (janela("Semente", 1).empty()) {
        xdo("windowraise " + idProjeto);
        clica(m.espessura / 2, menu + m.meioSementes);
        clica(m.novaX, m.novaY);
      }
      feito = respondeEFecha("Semente", "Return");
    }
    ASSERT_TRUE(feito) << "the seed's form never came";
  }

  // "Projeto" > "Sair" when no question is expected (a read-only project): true when the program
  // ended, its status then in estadoFinal; false when it stayed, or asked "Salvar o projeto?"
  // instead (the question left open).
  bool saiSemPergunta()
  {
    const int menu = geo["HEIGHT"] - m.abas;
    const auto terminou = [&] {
      if (programa > 0 && waitpid(programa, &estadoFinal, WNOHANG) == programa)
        programa = -1;
      return programa <= 0;
    };
    for (int tentativa = 0; tentativa < 4 && !terminou(); ++tentativa) {
      if (!janela("Projeto", 1).empty())
        return false;
      xdo("key Escape");
      // The click goes to whatever window is on top at that point of the screen: the program's
      // other windows (the 3D view) may be placed over the menu bar.
      xdo("windowraise " + idProjeto);
      xdo("windowfocus --sync " + idProjeto);
      clica(20, menu / 2);
      if (!esperaAte(menuAberto, 20))
        continue;
      xdo("key Up Return");
      esperaAte([&] { return terminou() || !janela("Projeto", 1).empty(); }, 30);
    }
    return terminou();
  }

  // The window's picture saved under the name once it is drawn.
  static void fotografaDesenhada(const std::string& id, const std::string& nome)
  {
    GdkPixbuf* foto = nullptr;
    esperaAte([&] {
      if (foto)
        g_object_unref(foto);
      foto = fotoDaJanela(id, nome.c_str());
      return desenhada(foto);
    });
    if (foto)
      g_object_unref(foto);
  }

  // The recovery question answered (its picture saved): "Sim" takes the copy back, "Não" drops it.
  void respondeRecuperacao(bool aceita, const std::string& caso)
  {
    const std::string id = janela("Projeto", 30);
    ASSERT_FALSE(id.empty()) << caso << ": the copy was not offered";
    fotografaDesenhada(id, "pergunta_recuperacao_" + caso + ".png");
    // Enter presses the first button; Tab takes the focus from it to the second.
    ASSERT_TRUE(respondeEFecha("Projeto", aceita ? "Return" : "Tab space")) << caso;
  }

  // "Projeto" > "Sair", "Salvar o projeto?" answered "Sim": the program saves and ends with 0.
  void salvaESai(const std::string& caso)
  {
    ASSERT_TRUE(menuProjeto(-1, "Projeto")) << caso << ": no exit question";
    ASSERT_TRUE(respondeEFecha("Projeto", "Return")) << caso;
    const int estado = fimDoPrograma();
    ASSERT_NE(estado, -1) << caso << ": the program did not end";
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << caso;
  }

  MedidasDaJanela m;
  pid_t servidor = -1, gerenciador = -1, programa = -1;
  int estadoFinal = 0;
  std::string idProjeto;
  std::map<std::string, int> geo;
};

#endif
