// The real program ends when the user says so, and only then: it runs on an X server of this
// test's own under openbox and is driven from outside (xdotool, the window manager's close
// request _NET_CLOSE_WINDOW); its state is read from the X server (the windows on the screen,
// the process running or its exit status) and the project's folder is compared before and after.
//
// - The project window's close request while a modal dialog runs (the SEG-Y reading dialog, the
//   quantisation dialog, the about box, the save question itself) or while the geometry scan of
//   "Criar de arquivo" steps: answered "leave", the program ends with status 0, the project
//   saved or left as the answer says; a second close request while the question shows opens
//   no second question.
// - Escape at "Salvar o projeto?" keeps the program, its window and the work.
// - The close box of the "Atributo" list cancels: no output chooser follows.
//
// Where to click in the project window and in the question is measured on the same windows built
// in this process before the program starts.
#include "ApoioProjeto.h"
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

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}

namespace {

const char kProjeto[] = "Tarn - Visualizacao para Controle de Qualidade";
const char kVista[] = "Janela de Visualizacao";
const char kQuestao[] = "Projeto"; // the title of the save question and of the project's messages

typedef std::pair<int, int> Ponto2;

// Centres in the client area of the project window and of the save question.
struct Medidas {
  Ponto2 abaArquivos, abaLuts1D, primeiroArquivo, atributo, quantizar, novaLut1D;
  Ponto2 sim, nao, cancelar;
};

Ponto2 centro(GtkWidget* w)
{
  int x = 0, y = 0;
  gtk_widget_translate_coordinates(w, gtk_widget_get_toplevel(w), 0, 0, &x, &y);
  return {x + gtk_widget_get_allocated_width(w) / 2, y + gtk_widget_get_allocated_height(w) / 2};
}

void esvazia()
{
  for (int i = 0; i < 20; ++i) {
    gdk_display_sync(gdk_display_get_default());
    while (g_main_context_pending(nullptr))
      g_main_context_iteration(nullptr, FALSE);
    g_usleep(5000);
  }
}

KelElement* botaoDe(KelElement* raiz, const std::string& titulo)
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
    kelTabsChange(d, 7);
    esvazia();
    m->novaLut1D = centro(kelgtkWidget(botaoDe(JanelaProjeto::aba<AbaLuts1D>()->getPagina(), "Nova")));
    KelHide(dialogo);
    esvazia();
  }
};

// The save question as the program asks it, measured from inside its own loop.
void medeQuestao(Medidas* m)
{
  keltest::answerLater("the question measured", [m]() {
    KelElement* d = keltest::shownPopup();
    if (!d)
      return false;
    esvazia();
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

void xdo(const std::string& args)
{
  std::system(("xdotool " + args + " >/dev/null 2>&1").c_str());
}

std::string id(Window w)
{
  return std::to_string(static_cast<unsigned long>(w));
}

class SaidaDoPrograma : public ::testing::Test {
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
    pronto = medidas.nao.first > 0 && medidas.atributo.first > 0 && medidas.primeiroArquivo.second > 0;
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
      GTEST_SKIP() << "Xvfb, openbox or xdotool is missing";
    ASSERT_TRUE(pronto) << "the windows could not be measured";
    x.reset(new ServidorX(dpy));
  }

  // Whatever a test did, a program still running must show a window: one with none left on
  // the screen holds the project with no way back to it.
  void TearDown() override
  {
    if (x && rodando()) {
      bool naTela = false;
      for (Window w : x->clientes())
        naTela = naTela || x->visivel(w);
      EXPECT_TRUE(naTela) << "the program runs with no window shown";
    }
    encerra();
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

  // The program started in the folder, where its file choosers open.
  void inicia(const std::string& pasta)
  {
    encerra();
    char sh[] = "/bin/sh", c[] = "-c";
    std::string comando = "cd '" + pasta + "' && exec '" + TARN_EXECUTAVEL + "' >/dev/null 2>&1";
    char* argv[] = {sh, c, &comando[0], nullptr};
    ASSERT_EQ(posix_spawn(&tarn, sh, nullptr, nullptr, argv, environ), 0);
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
    struct stat st;
    return esperaAte([&] { return stat((pasta + "/.projeto.trava").c_str(), &st) == 0; });
  }

  // A change that only a save keeps: a new 1D table named on the Luts 1D page.
  bool mudaProjeto()
  {
    const Window p = x->janela(kProjeto);
    clica(p, medidas.abaLuts1D);
    for (int tentativa = 0; tentativa < 4; ++tentativa) {
      clica(p, medidas.novaLut1D);
      const Window forma = espera("Lut1D", 10 + 10 * tentativa);
      if (forma == None)
        continue;
      teclas(forma, "ctrl+a");
      xdo("type --delay 20 nova");
      xdo("key Return");
      return some("Lut1D");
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

  // The project window's close request, then the question answered at the button.
  bool fechaEResponde(Ponto2 botao)
  {
    x->fecha(x->janela(kProjeto));
    const Window q = espera(kQuestao);
    if (q == None)
      return false;
    clica(q, botao);
    return true;
  }

  static pid_t servidor, gerenciador;
  static Display* dpy;
  static Medidas medidas;
  static bool pronto;
  std::unique_ptr<ServidorX> x;
  pid_t tarn = -1;
};

pid_t SaidaDoPrograma::servidor = -1;
pid_t SaidaDoPrograma::gerenciador = -1;
Display* SaidaDoPrograma::dpy = nullptr;
Medidas SaidaDoPrograma::medidas;
bool SaidaDoPrograma::pronto = false;

// With a changed project open, a modal dialog on the screen: the project window's close request
// and the answer. "Não" ends the program and leaves the files as saved; "Sim" saves and ends.
TEST_F(SaidaDoPrograma, FechoDuranteUmDialogoModalTerminaQuandoConfirmado)
{
  struct Caso {
    const char* nome;
    const char* pasta;
    const char* dialogo; // the modal dialog's title
    bool sim;            // the answer: "Sim", or "Não"
  };
  const Caso casos[] = {
      {"the SEG-Y reading dialog", "saida_leitura_segy", "Parâmetros de Leitura de Arquivo SEGY", false},
      {"the quantisation dialog", "saida_quantizacao", "Quantizacao", true},
      {"the save question itself (a second close request)", "saida_questao", kQuestao, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::string segy;
    const std::string pasta = projetoSalvo(c.pasta, &segy);
    const auto salvo = arquivosDoProjeto(pasta);
    inicia(pasta);
    ASSERT_TRUE(abre(pasta, "campo.pcq"));
    ASSERT_TRUE(mudaProjeto());

    if (std::string(c.dialogo) == "Quantizacao") {
      ASSERT_NE(botaoArquivos(medidas.quantizar, c.dialogo), None);
    } else if (std::string(c.dialogo) == kQuestao) {
      x->fecha(x->janela(kProjeto));
      ASSERT_NE(espera(kQuestao), None);
    } else {
      const Window chooser = menuProjeto(1, "Criar projeto a partir de arquivo");
      ASSERT_NE(chooser, None);
      ASSERT_TRUE(escolheArquivo(chooser, "Criar projeto a partir de arquivo", segy));
      ASSERT_NE(espera(c.dialogo), None);
    }
    x->fecha(x->janela(kProjeto));
    // One question, over the project window.
    const Window q = espera(kQuestao);
    ASSERT_NE(q, None);
    XSync(dpy, False);
    EXPECT_EQ(quantas(kQuestao), 1) << "a second question";
    clica(q, c.sim ? medidas.sim : medidas.nao);
    EXPECT_EQ(fim(), 0) << "the program did not end after the confirmed close";
    if (rodando())
      continue;
    std::map<std::string, std::string> depois = conteudoDaPasta(pasta);
    EXPECT_EQ(depois.count(".projeto.trava"), 0u) << "the lock was left behind";
    if (c.sim) {
      EXPECT_NE(depois, salvo) << "\"Sim\" saved nothing";
      EXPECT_EQ(depois.count("lut1d_011.ocq"), 1u) << "the new table was not saved";
    } else
      EXPECT_EQ(depois, salvo) << "\"Não\" changed the project";
  }
}

// Without a project the close request asks nothing: the program ends from inside the about box
// and from inside the geometry scan of "Criar de arquivo".
TEST_F(SaidaDoPrograma, FechoSemProjetoDuranteSobreOuVarreduraTermina)
{
  const std::string pasta = pastaDeProjetoLimpa("saida_sem_projeto");
  apoio_segy::Cubo cubo;
  cubo.grade(1, 12, 1, 1, 10, 1, 0);
  const std::string segy = pasta + "/dados.sgy";
  cubo.grava(segy);

  // "Ajuda" > "Sobre...": the last menu of the bar, its one entry.
  inicia(pasta);
  Window sobre = None;
  for (int tentativa = 0; tentativa < 4 && sobre == None; ++tentativa) {
    teclas(x->janela(kProjeto), "Escape Escape F10");
    xdo("key Left Down Return");
    sobre = espera("Tarn", 10 + 10 * tentativa);
  }
  ASSERT_NE(sobre, None) << "the about box never came";
  x->fecha(x->janela(kProjeto));
  EXPECT_EQ(fim(), 0) << "the program did not end from the about box";

  // The reading dialog's Ok and the close request reach the program together, while it is held
  // still, as on a busy machine: the close is handled between the scan's steps.
  inicia(pasta);
  const Window chooser = menuProjeto(1, "Criar projeto a partir de arquivo");
  ASSERT_NE(chooser, None);
  ASSERT_TRUE(escolheArquivo(chooser, "Criar projeto a partir de arquivo", segy));
  const Window leitura = espera("Parâmetros de Leitura de Arquivo SEGY");
  ASSERT_NE(leitura, None);
  xdo("windowactivate --sync " + id(leitura));
  ASSERT_EQ(kill(tarn, SIGSTOP), 0);
  xdo("key Return");
  XSync(dpy, False);
  x->fecha(x->janela(kProjeto));
  XSync(dpy, False);
  ASSERT_EQ(kill(tarn, SIGCONT), 0);
  EXPECT_EQ(fim(), 0) << "the program did not end from the scan";
  EXPECT_EQ(conteudoDaPasta(pasta).size(), 1u) << "only the SEG-Y file";
}

// Escape at "Salvar o projeto?", asked by the close request and by "Sair", keeps the program,
// its window and the work; then "Não" ends it with the files as saved.
TEST_F(SaidaDoPrograma, EscapeNaQuestaoFicaComOTrabalho)
{
  std::string segy;
  const std::string pasta = projetoSalvo("saida_escape", &segy);
  const auto salvo = arquivosDoProjeto(pasta);
  inicia(pasta);
  ASSERT_TRUE(abre(pasta, "campo.pcq"));
  ASSERT_TRUE(mudaProjeto());
  for (int vez = 0; vez < 2; ++vez) {
    if (vez == 0)
      x->fecha(x->janela(kProjeto));
    else
      ASSERT_NE(menuProjeto(6, kQuestao), None);
    const Window q = espera(kQuestao);
    ASSERT_NE(q, None);
    if (vez == 0) {
      g_mkdir_with_parents(TARN_TEST_OUTPUT, 0755);
      std::system(("import -window " + id(q) + " " TARN_TEST_OUTPUT "/saida_questao.png").c_str());
    }
    teclas(q, "Escape");
    EXPECT_TRUE(some(kQuestao)) << vez;
    XSync(dpy, False);
    EXPECT_TRUE(rodando()) << vez;
    EXPECT_NE(x->janela(kProjeto), None) << "the project window is gone (" << vez << ")";
    EXPECT_EQ(arquivosDoProjeto(pasta), salvo) << vez;
  }
  ASSERT_TRUE(fechaEResponde(medidas.nao));
  EXPECT_EQ(fim(), 0);
  EXPECT_EQ(conteudoDaPasta(pasta), salvo);
}

// The "Atributo" list closed by its box: nothing is computed and no output chooser comes; the
// project window's close request is then the next thing the program answers.
TEST_F(SaidaDoPrograma, FecharAListaDeAtributosCancela)
{
  std::string segy;
  const std::string pasta = projetoSalvo("saida_atributo", &segy);
  const auto salvo = arquivosDoProjeto(pasta);
  inicia(pasta);
  ASSERT_TRUE(abre(pasta, "campo.pcq"));
  const Window lista = botaoArquivos(medidas.atributo, "Atributo");
  ASSERT_NE(lista, None);
  x->fecha(lista);
  EXPECT_TRUE(some("Atributo"));
  // The next request is answered by the question, not by a chooser in front of it.
  x->fecha(x->janela(kProjeto));
  const Window q = espera(kQuestao);
  ASSERT_NE(q, None);
  EXPECT_EQ(x->janela("Selecionar arquivo de atributo"), None) << "the close box chose the highlighted attribute";
  clica(q, medidas.nao);
  EXPECT_EQ(fim(), 0);
  EXPECT_EQ(conteudoDaPasta(pasta), salvo);
}

} // namespace
