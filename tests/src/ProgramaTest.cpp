// The real program, run as a user runs it on this test's X server and driven from outside with
// xdotool: the project window appears, a click on "Luts 1D" brings that page, and "Projeto" >
// "Sair" ends the program with status 0. Pictures of the window are saved.
#include "ApoioDialogos.h"
#include "ApoioPrograma.h"
#include "JanelaProjeto.h"
#include "keltabs.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

const char kTitulo[] = "Tarn - Visualizacao para Controle de Qualidade";

// The pixel (0xRRGGBB) of a picture saved from the window.
unsigned pixelDe(GdkPixbuf* p, int x, int y)
{
  const guchar* px = gdk_pixbuf_get_pixels(p) + y * gdk_pixbuf_get_rowstride(p) + x * gdk_pixbuf_get_n_channels(p);
  return (px[0] << 16) | (px[1] << 8) | px[2];
}

// The measures of the tabs strip as the program lays it out: the same window built here.
struct Medidas {
  int altura = 0;     // the tabs control's height (the window's client area below the menu)
  int espessura = 0;  // the strip's thickness
  int meioLuts1D = 0; // the middle of the "Luts 1D" tab along the strip
};

class JanelaMedida : public JanelaProjeto {
public:
  Medidas medidas()
  {
    Medidas m;
    KelTabsData* d = kelTabsData(abas);
    m.altura = abas->currentHeight;
    m.espessura = d->thickness;
    for (int i = 0; i < 7; ++i)
      m.meioLuts1D += d->tabs[i].length;
    m.meioLuts1D += d->tabs[7].length / 2;
    return m;
  }
};

class ProgramaTest : public DialogoFixture {};

TEST_F(ProgramaTest, AbreMudaDeAbaESaiPeloMenu)
{
  Medidas m;
  {
    JanelaMedida medida;
    m = medida.medidas();
  }
  ASSERT_GT(m.altura, 0);

  char programa[] = TARN_EXECUTAVEL;
  char* argv[] = {programa, nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, programa, nullptr, nullptr, argv, environ), 0);

  const std::string janela = janelaDeTitulo(kTitulo, 30);
  ASSERT_FALSE(janela.empty()) << "the project window never appeared";
  std::map<std::string, int> geo = geometriaDaJanela(janela);
  const int menu = geo["HEIGHT"] - m.altura;
  ASSERT_GT(menu, 0) << "a menu bar above the tabs";

  // The current tab stands one pixel further out: column 0 of the strip is light only there.
  const int linha = menu + m.meioLuts1D;
  GdkPixbuf* antes = nullptr;
  ASSERT_TRUE(esperaAte([&] {
    if (antes)
      g_object_unref(antes);
    antes = fotoDaJanela(janela, "tarn_projeto.png");
    return desenhada(antes);
  })) << "the project window was never drawn";
  EXPECT_NE(pixelDe(antes, 0, linha), 0xFFFFFFu) << "Luts 1D is not current at the start";
  g_object_unref(antes);

  const int x = geo["X"] + m.espessura / 2, y = geo["Y"] + linha;
  std::system(("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1").c_str());
  GdkPixbuf* depois = nullptr;
  esperaAte([&] {
    if (depois)
      g_object_unref(depois);
    depois = fotoDaJanela(janela, "tarn_luts1d.png");
    return depois && pixelDe(depois, 0, linha) == 0xFFFFFFu;
  });
  ASSERT_NE(depois, nullptr);
  EXPECT_EQ(pixelDe(depois, 0, linha), 0xFFFFFFu) << "Luts 1D became the current tab";
  g_object_unref(depois);

  // "Projeto" on the menu bar, then, once its menu is on the screen, the last entry, "Sair".
  const std::string barra =
      "xdotool mousemove --sync " + std::to_string(geo["X"] + 20) + " " + std::to_string(geo["Y"] + menu / 2) + " click 1";
  int estado = -1;
  pid_t terminou = 0;
  for (int tentativa = 0; tentativa < 4 && terminou == 0; ++tentativa) {
    if (tentativa > 0)
      std::system("xdotool key Escape");
    std::system(barra.c_str());
    if (!esperaAte(menuAberto, 10))
      continue;
    std::system("xdotool key Up Return");
    esperaAte([&] { return (terminou = waitpid(pid, &estado, WNOHANG)) != 0; }, 10);
  }
  if (terminou == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &estado, 0);
    FAIL() << "the program did not end after Projeto > Sair";
  }
  ASSERT_TRUE(WIFEXITED(estado));
  EXPECT_EQ(WEXITSTATUS(estado), 0);
}

// Without a display the program says so and ends with status 1.
TEST(Programa, SemTelaTerminaComMensagem)
{
  const std::string saida =
      saidaDe(std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + TARN_EXECUTAVEL + " 2>&1; echo \"status=$?\"");
  EXPECT_NE(saida.find("tarn: não foi possível abrir a tela X"), std::string::npos) << saida;
  EXPECT_NE(saida.find("status=1"), std::string::npos) << saida;
}

// Under a file-size limit set by the shell (ulimit -f), with the signal of a write past it at its
// default as a shell leaves it, the program is not ended by that signal: here its message has
// no room in the log file it goes to, and the program still ends with its own status.
TEST(Programa, LimiteDeTamanhoNaoTerminaOPrograma)
{
  const std::string log = std::string(TARN_TEST_OUTPUT) + "/tarn_limite.log";
  std::remove(log.c_str());
  posix_spawnattr_t atributos;
  posix_spawnattr_init(&atributos);
  sigset_t padrao;
  sigemptyset(&padrao);
  sigaddset(&padrao, SIGXFSZ);
  posix_spawnattr_setsigdefault(&atributos, &padrao);
  posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSIGDEF);
  char sh[] = "/bin/sh", c[] = "-c";
  std::string comando = std::string("ulimit -f 0 && exec env -u DISPLAY -u WAYLAND_DISPLAY '") + TARN_EXECUTAVEL +
                        "' 2>'" + log + "'";
  char* argv[] = {sh, c, &comando[0], nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, sh, nullptr, &atributos, argv, environ), 0);
  posix_spawnattr_destroy(&atributos);
  int estado = 0;
  ASSERT_EQ(waitpid(pid, &estado, 0), pid);
  ASSERT_FALSE(WIFSIGNALED(estado)) << "ended by signal " << WTERMSIG(estado) << " (" << strsignal(WTERMSIG(estado))
                                    << ")";
  ASSERT_TRUE(WIFEXITED(estado));
  EXPECT_EQ(WEXITSTATUS(estado), 1) << "the program's own status without a display";
}

} // namespace
