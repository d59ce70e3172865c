// The recovery copy kept as the user works, met as a user meets it: the real program, on an X
// server of the test's own with openbox, with a changed project open, ended by what gives it no
// chance to write anything (SIGKILL at random instants; a crash, SIGSEGV raised on one of its
// own threads; a kill while a dialog or a popup menu is left open). Each time the copy on disk
// is one the next Abrir takes, with every change the copy was seen to hold before the end; the
// saved files are as they were. A copy taken back ("Sim") stays until the recovered work is
// saved, through a kill before the save.
//
// As another user (setpriv): where the copy cannot be kept beside the project (a read-only
// folder; another user's file at its name or at its lock) it is kept in the user's state folder
// and offered from there; whatever holds the copy's name and is refused (a copy cut short,
// another user's copy, a link, a FIFO, junk) is named at Abrir before the project opens.
#include "ApoioSanitizador.h"
#include "ApoioRequisitos.h"
#include "ApoioSessaoPrograma.h"

#include "CopiaContinua.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "Lut1D.h"
#include "Projeto.h"
#include "Semente.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <cstring>
#include <random>
#include <set>

// Mesa's driver keeps a few blocks to the end of the process.
extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}

namespace {

const char kCopia[] = "campo.pcq.recuperacao";
// The saved project holds enough tables that a copy takes a while to write: ends land while one
// is written too.
const int TABELAS = 400;

// The saved project in the folder (campo, with its tables), and its files.
std::map<std::string, std::string> salvaProjeto(const std::string& pasta)
{
  {
    Projeto p("campo", pasta.c_str(), "Tempo", GridVolumetrico(1, 8, 1, 1, 8, 1, 0.0f, 28.0f, 4.0f));
    for (int i = 0; i < TABELAS; ++i)
      p.adicionaLut1D(novaLut1D("tabela_" + std::to_string(i), i % 256));
    p.salva();
  }
  // Once the project has let its lock go.
  return conteudoDaPasta(pasta);
}

// The program's thread of the name, 0 when it has none.
pid_t linhaDoPrograma(pid_t programa, const std::string& nome)
{
  const std::string tarefas = "/proc/" + std::to_string(programa) + "/task";
  DIR* d = opendir(tarefas.c_str());
  pid_t achada = 0;
  while (dirent* e = d ? readdir(d) : nullptr) {
    if (e->d_name[0] == '.')
      continue;
    std::string comm = leArquivo(tarefas + "/" + e->d_name + "/comm");
    while (!comm.empty() && comm.back() == '\n')
      comm.pop_back();
    if (comm == nome)
      achada = static_cast<pid_t>(std::atoi(e->d_name));
  }
  if (d)
    closedir(d);
  return achada;
}

class CopiaNoPrograma : public SessaoDoPrograma {
protected:
  void SetUp() override
  {
    DialogoFixture::SetUp();
    REQUER(preparaSessao(), "Xvfb, openbox e xdotool");
    pasta = pastaDoTesteLimpa("copia_no_programa");
    salvo = salvaProjeto(pasta);
    copia = pasta + "/" + kCopia;
  }

  // The folder after an end without a word: the saved files as they were, the copy, and only
  // the locks the next session takes over (the project's and the copy writer's).
  void verificaPasta(const std::string& caso)
  {
    auto agora = conteudoDaPasta(pasta);
    for (const std::string& n : {std::string(kCopia), std::string(kCopia) + ".trava", std::string(TravaProjeto::ARQUIVO)})
      agora.erase(n);
    std::set<std::string> diferentes;
    for (const auto& a : agora)
      if (!salvo.count(a.first) || salvo.at(a.first) != a.second)
        diferentes.insert(a.first);
    for (const auto& a : salvo)
      if (!agora.count(a.first))
        diferentes.insert(a.first);
    EXPECT_EQ(diferentes, std::set<std::string>{}) << caso << ": the saved files changed, or something was left behind";
  }

  // A session up to a change seen in the copy, then a second change: the copy holds one seed.
  void sessaoComUmaMudancaGuardada()
  {
    iniciaTela();
    iniciaPrograma();
    abreProjeto(pasta + "/campo.pcq");
    ASSERT_TRUE(projetoAberto(pasta));
    mudaProjeto();
    ASSERT_TRUE(esperaAte([&] { return sementesDaCopia(copia, "campo") == 1; }, 60))
        << "the change never reached the copy";
    mudaProjeto();
  }

  std::string pasta, copia;
  std::map<std::string, std::string> salvo;
};

// The instant of the end after the second change, from 0 to past the copy's period and its
// writing, one per case with a random part.
class FimAoAcaso : public CopiaNoPrograma, public ::testing::WithParamInterface<int> {
protected:
  int instanteMs()
  {
    std::random_device r;
    return GetParam() * 400 + static_cast<int>(r() % 400);
  }
};

using MortoAoAcaso = FimAoAcaso;

TEST_P(MortoAoAcaso, ACopiaGuardaOQueJaTinhaSidoVisto)
{
  sessaoComUmaMudancaGuardada();
  const int ms = instanteMs();
  SCOPED_TRACE("killed " + std::to_string(ms) + " ms after the second change");
  g_usleep(static_cast<gulong>(ms) * 1000);
  kill(programa, SIGKILL);
  const int estado = fimDoPrograma();
  ASSERT_NE(estado, -1);
  EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << "status " << estado;
  const int sementes = sementesDaCopia(copia, "campo");
  EXPECT_TRUE(sementes == 1 || sementes == 2) << "the copy holds " << sementes << " seeds";
  verificaPasta("SIGKILL");
}

INSTANTIATE_TEST_SUITE_P(VinteInstantes, MortoAoAcaso, ::testing::Range(0, 20));

using QuedaAoAcaso = FimAoAcaso;

TEST_P(QuedaAoAcaso, UmaLinhaQueCaiNaoLevaACopia)
{
  sessaoComUmaMudancaGuardada();
  const pid_t linha = linhaDoPrograma(programa, "tarn-copia");
  ASSERT_NE(linha, 0) << "the copy's writer thread is not there";
  const int ms = instanteMs();
  SCOPED_TRACE("crashed " + std::to_string(ms) + " ms after the second change");
  g_usleep(static_cast<gulong>(ms) * 1000);
  ASSERT_EQ(syscall(SYS_tgkill, programa, linha, SIGSEGV), 0);
  const int estado = fimDoPrograma();
  ASSERT_NE(estado, -1);
#ifdef TARN_COM_ASAN
  // The sanitizer reports the fault and ends the program with a failure status.
  EXPECT_TRUE((WIFSIGNALED(estado) && WTERMSIG(estado) == SIGSEGV) || (WIFEXITED(estado) && WEXITSTATUS(estado) != 0))
      << "status " << estado;
#else
  EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGSEGV) << "status " << estado;
#endif
  const int sementes = sementesDaCopia(copia, "campo");
  EXPECT_TRUE(sementes == 1 || sementes == 2) << "the copy holds " << sementes << " seeds";
  verificaPasta("SIGSEGV");
}

INSTANTIATE_TEST_SUITE_P(CincoInstantes, QuedaAoAcaso, ::testing::Values(0, 4, 8, 12, 16));

// Killed 10 s after a change (what the user is promised to keep, the copy not looked at before),
// then opened again: the copy is offered and taken back ("Sim"); killed again before the save,
// the copy is still there and offered again; taken back and saved, it goes, and the saved project
// holds the change.
TEST_F(CopiaNoPrograma, UmaCopiaRecuperadaFicaAteOSalvamento)
{
  iniciaTela();
  iniciaPrograma();
  abreProjeto(pasta + "/campo.pcq");
  ASSERT_TRUE(projetoAberto(pasta));
  mudaProjeto();
  g_usleep(10500 * 1000);
  kill(programa, SIGKILL);
  ASSERT_NE(fimDoPrograma(), -1);
  encerraTela();
  ASSERT_EQ(sementesDaCopia(copia, "campo"), 1) << "the change of 10 s before the kill is not in the copy";

  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez == 0 ? "killed before the save" : "saved");
    iniciaTela();
    iniciaPrograma();
    abreProjeto(pasta + "/campo.pcq");
    respondeRecuperacao(true, "recuperada_" + std::to_string(vez));
    ASSERT_TRUE(projetoAberto(pasta));
    EXPECT_EQ(sementesDaCopia(copia, "campo"), 1) << "the copy went as soon as it was taken back";
    if (vez == 0) {
      kill(programa, SIGKILL);
      ASSERT_NE(fimDoPrograma(), -1);
      EXPECT_EQ(sementesDaCopia(copia, "campo"), 1);
    } else {
      salvaESai("recuperada");
      EXPECT_EQ(leArquivo(pasta + "/sementes.ocq").rfind("Numero_de_sementes = 1\n", 0), 0u);
      const auto depois = conteudoDaPasta(pasta);
      EXPECT_EQ(depois.count(kCopia), 0u) << "the save left the copy";
      EXPECT_EQ(depois.count(TravaProjeto::ARQUIVO), 0u);
      EXPECT_EQ(depois.count(std::string(kCopia) + ".trava"), 0u);
    }
    encerraTela();
  }
}

// A change made just before a dialog of GTK's own (the file chooser of "Abrir") that stays open:
// killed 12 s after the change, the copy holds it. The dialog's wait runs the loop that keeps the
// copy.
TEST_F(CopiaNoPrograma, UmaMudancaAntesDeUmDialogoNaoSePerde)
{
  const std::string dialogo = "Abrir projeto";
  iniciaTela();
  iniciaPrograma();
  abreProjeto(pasta + "/campo.pcq");
  ASSERT_TRUE(projetoAberto(pasta));
  mudaProjeto();
  const gint64 mudanca = g_get_monotonic_time();
  ASSERT_TRUE(menuProjeto(4, dialogo)) << "the chooser never came; on the screen:\n" << janelasNaTela();
  const std::string id = janela(dialogo, 5);
  ASSERT_FALSE(id.empty());
  const gint64 ate = mudanca + 12 * G_USEC_PER_SEC;
  if (g_get_monotonic_time() < ate)
    g_usleep(static_cast<gulong>(ate - g_get_monotonic_time()));
  EXPECT_TRUE(aberta(dialogo, id)) << "the dialog closed before the end";
  kill(programa, SIGKILL);
  ASSERT_NE(fimDoPrograma(), -1);
  EXPECT_EQ(sementesDaCopia(copia, "campo"), 1) << "the change made before the " << dialogo << " was lost";
  verificaPasta("SIGKILL");
}

// The same with a popup menu left open (the 3D view's browser, a right click on "Fatias"): the
// menu's wait runs the same loop, so the copy is still taken.
TEST_F(CopiaNoPrograma, UmaMudancaAntesDeUmMenuAbertoNaoSePerde)
{
  iniciaTela();
  iniciaPrograma();
  abreProjeto(pasta + "/campo.pcq");
  ASSERT_TRUE(projetoAberto(pasta));
  mudaProjeto();
  const gint64 mudanca = g_get_monotonic_time();
  const std::string vista = janela("Janela de Visualizacao", 30);
  ASSERT_FALSE(vista.empty()) << "no 3D view; on the screen:\n" << janelasNaTela();
  bool aberto = false;
  for (int tentativa = 0; tentativa < 4 && !aberto; ++tentativa) {
    xdo("key Escape");
    xdo("windowactivate --sync " + vista);
    xdo("mousemove --window " + vista + " 748 174 click 3");
    aberto = esperaAte(menuAberto, 20);
  }
  ASSERT_TRUE(aberto) << "the browser's popup menu never came; on the screen:\n" << janelasNaTela();
  const gint64 ate = mudanca + 12 * G_USEC_PER_SEC;
  if (g_get_monotonic_time() < ate)
    g_usleep(static_cast<gulong>(ate - g_get_monotonic_time()));
  EXPECT_TRUE(menuAberto()) << "the menu closed before the end";
  kill(programa, SIGKILL);
  ASSERT_NE(fimDoPrograma(), -1);
  EXPECT_EQ(sementesDaCopia(copia, "campo"), 1) << "the change made before the popup menu was lost";
  verificaPasta("SIGKILL");
}

// A copy that does not continue the save the folder holds is never applied over it at the next
// Abrir: one taken before a later save (made by a second program), one of another project of the
// same name (the folder copied whole, as a backup restored). The user is told; "Abrir à parte"
// (Enter) opens it read-only, which leaves with no question and writes nothing; "Abrir o salvo"
// opens the later save and keeps the copy aside. The saved files stay as they are.
TEST_F(CopiaNoPrograma, UmaCopiaDeOutroSalvamentoNaoEAplicadaSobreOSalvo)
{
  // Killed with a change in the copy.
  iniciaTela();
  iniciaPrograma();
  abreProjeto(pasta + "/campo.pcq");
  ASSERT_TRUE(projetoAberto(pasta));
  mudaProjeto();
  ASSERT_TRUE(esperaAte([&] { return sementesDaCopia(copia, "campo") == 1; }, 60));
  kill(programa, SIGKILL);
  ASSERT_NE(fimDoPrograma(), -1);
  encerraTela();
  const std::string bytes = leArquivo(copia);

  // Another folder holding the same project and its copy; then the project of the first folder
  // saved by a second program with two seeds (its copy put back, as one kept elsewhere would be).
  const std::string outra = pastaDoTesteLimpa("copia_no_programa_outra");
  ASSERT_EQ(std::system(("cp -a '" + pasta + "/.' '" + outra + "/'").c_str()), 0);
  {
    Projeto depois((pasta + "/campo.pcq").c_str());
    depois.adicionaSemente(new Semente(1, 1, 4.0f));
    depois.adicionaSemente(new Semente(2, 2, 8.0f));
    depois.salva();
  }
  escreveArquivo(copia, bytes);

  const struct {
    const char* caso;
    std::string pasta;
    bool aParte; // "Abrir à parte", else "Abrir o salvo"
  } casos[] = {{"an earlier save", pasta, true}, {"another project of the same name", outra, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const std::string aqui = CopiaDeRecuperacao::caminho(c.pasta, "campo");
    const auto salvos = [&] {
      auto m = conteudoDaPasta(c.pasta);
      for (const std::string& n : {std::string(kCopia), std::string(kCopia) + ".anterior", std::string(kCopia) + ".trava",
                                   std::string(TravaProjeto::ARQUIVO)})
        m.erase(n);
      return m;
    };
    const auto antes = salvos();
    iniciaTela();
    iniciaPrograma();
    abreProjeto(c.pasta + "/campo.pcq");
    const std::string id = janela("Projeto", 30);
    ASSERT_FALSE(id.empty()) << "nothing was said at Abrir";
    fotografaDesenhada(id, std::string("copia_de_outro_salvamento_") + (c.aParte ? "a_parte" : "salvo") + ".png");
    ASSERT_TRUE(respondeEFecha("Projeto", c.aParte ? "Return" : "Tab space"));
    if (c.aParte) {
      // Read-only: nothing to save, no question.
      const bool saiu = saiSemPergunta();
      if (!saiu && !janela("Projeto", 5).empty())
        respondeEFecha("Projeto", "Return"); // the save the copy would have been put over
      EXPECT_TRUE(saiu) << "the copy was not opened apart, read-only";
      if (saiu) {
        EXPECT_TRUE(WIFEXITED(estadoFinal) && WEXITSTATUS(estadoFinal) == 0) << estadoFinal;
      }
      EXPECT_EQ(leArquivo(aqui), bytes) << "the copy was not left where it is";
    } else {
      ASSERT_TRUE(projetoAberto(c.pasta));
      EXPECT_TRUE(esperaAte([&] { return sementesDaCopia(aqui + ".anterior", "campo") == 1; }, 10))
          << "the copy was not kept aside";
      struct stat st;
      EXPECT_NE(lstat(aqui.c_str(), &st), 0) << "the copy is still at its name";
      kill(programa, SIGKILL);
      ASSERT_NE(fimDoPrograma(), -1);
    }
    encerraPrograma();
    encerraTela();
    EXPECT_EQ(salvos(), antes) << "the saved files changed";
  }
}

// A project opened and left as it was writes no copy, even where an object's text does not read
// back as written (a horizon whose heights another program wrote with more decimals than a float
// holds): not after the copy's period (killed 12 s after the open), nor at an end from outside
// (SIGTERM), which keeps what is unsaved.
TEST_F(CopiaNoPrograma, UmProjetoSoOlhadoNaoDeixaCopia)
{
  {
    Projeto p((pasta + "/campo.pcq").c_str());
    Horizonte* h = new Horizonte();
    h->setNome("h");
    h->setGrid(GridVolumetrico(1, 8, 1, 1, 8, 1, 0.0f, 28.0f, 4.0f));
    h->alocaNos(8, 8);
    for (int r = 0; r < 8; ++r)
      for (int col = 0; col < 8; ++col) {
        h->setAtributo(r, col, 100);
        h->setAltura(r, col, 8.0f);
      }
    h->setAltura(0, 0, 0.0f); // the start: the other nodes two samples below it
    h->setLut1D(p.getLut1DPadrao());
    p.adicionaHorizonte(h);
    p.salva();
  }
  std::string texto = leArquivo(pasta + "/horizonte_001.ocq");
  int trocas = 0;
  for (size_t k = texto.find(" 2.000000 "); k != std::string::npos; k = texto.find(" 2.000000 ", k + 1), ++trocas)
    texto.replace(k, 10, " 2.0000001 ");
  ASSERT_GT(trocas, 0) << texto;
  escreveArquivo(pasta + "/horizonte_001.ocq", texto);
  salvo = conteudoDaPasta(pasta);
  {
    Projeto lido((pasta + "/campo.pcq").c_str(), "", Projeto::LEITURA);
    ASSERT_FALSE(CopiaContinua::igualAoSalvo(pasta, lido.instantaneo())) << "the horizon reads back as written";
  }
  for (int sinal : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE(sinal == SIGKILL ? "killed 12 s after the open" : "SIGTERM");
    iniciaTela();
    iniciaPrograma();
    abreProjeto(pasta + "/campo.pcq");
    ASSERT_TRUE(projetoAberto(pasta));
    if (sinal == SIGKILL)
      g_usleep(12 * G_USEC_PER_SEC);
    kill(programa, sinal);
    ASSERT_NE(fimDoPrograma(), -1);
    encerraTela();
    EXPECT_EQ(conteudoDaPasta(pasta).count(kCopia), 0u) << "a copy of a project nobody changed";
    verificaPasta(sinal == SIGKILL ? "SIGKILL" : "SIGTERM");
  }
}

// Two users of the machine: the program runs as the first; the second plants files in a folder
// both may write (sticky, as /tmp).
const uid_t USUARIO_A = 61011, USUARIO_B = 61012;

std::string como(uid_t u)
{
  return "setpriv --reuid=" + std::to_string(u) + " --regid=" + std::to_string(u) + " --clear-groups ";
}

// sementesDaCopia as the user reads it (a copy is taken only by its owner).
int sementesDaCopiaComo(uid_t usuario, const std::string& caminho)
{
  const pid_t filho = fork();
  if (filho == 0) {
    if (setgid(usuario) != 0 || setuid(usuario) != 0)
      _exit(255);
    _exit(sementesDaCopia(caminho, "campo") + 1);
  }
  int estado = 0;
  waitpid(filho, &estado, 0);
  return WIFEXITED(estado) && WEXITSTATUS(estado) != 255 ? WEXITSTATUS(estado) - 1 : -2;
}

class CopiaDeOutroUsuario : public SessaoDoPrograma {
protected:
  void SetUp() override
  {
    DialogoFixture::SetUp();
    REQUER(geteuid() == 0, "o superusuario: os dois usuarios sao feitos com setpriv");
    REQUER(preparaSessao(), "Xvfb, openbox e xdotool");
    raiz = pastaDoTesteLimpa("copia_de_outro_usuario");
    chmod(raiz.c_str(), 0755);
    casa = raiz + "/casa_a";
    comum = raiz + "/comum";
    ASSERT_EQ(std::system(("mkdir -m 0700 '" + casa + "' && chown " + std::to_string(USUARIO_A) + ":" +
                           std::to_string(USUARIO_A) + " '" + casa + "' && mkdir -m 1777 '" + comum + "'")
                              .c_str()),
              0);
    // Every folder above the test's own lets the users through.
    for (std::string p = raiz; p.size() > 1; p = p.substr(0, p.rfind('/'))) {
      struct stat st;
      if (stat(p.c_str(), &st) == 0)
        chmod(p.c_str(), st.st_mode | 0111);
    }
  }

  // The project of user A in the folder: saved by A, the folder then left as modo gives it.
  void projetoDeA(const std::string& p)
  {
    pasta = p;
    copia = pasta + "/" + kCopia;
    ASSERT_EQ(std::system(("mkdir -p '" + pasta + "' && chown " + std::to_string(USUARIO_A) + ":" +
                           std::to_string(USUARIO_A) + " '" + pasta + "'")
                              .c_str()),
              0);
    {
      Projeto projeto("campo", pasta.c_str(), "Tempo", GridVolumetrico(1, 8, 1, 1, 8, 1, 0.0f, 28.0f, 4.0f));
      projeto.salva();
    }
    ASSERT_EQ(std::system(("chown -R " + std::to_string(USUARIO_A) + ":" + std::to_string(USUARIO_A) + " '" + pasta +
                           "'")
                              .c_str()),
              0);
  }

  // A's state copy of the project.
  std::string copiaNoEstado()
  {
    setenv("HOME", casa.c_str(), 1);
    unsetenv("XDG_STATE_HOME");
    const std::string c = CopiaDeRecuperacao::caminhoNoEstado(pasta, "campo");
    unsetenv("HOME");
    return c;
  }

  // A's session: the project opened (what Abrir shows first is answered by antes).
  void sessaoDeA(const std::function<void()>& antes = nullptr)
  {
    iniciaTela();
    iniciaPrograma(USUARIO_A, casa);
    abreProjeto(pasta + "/campo.pcq");
    if (antes)
      antes();
  }

  // A message box titled "Projeto" came (its picture saved) and was closed.
  void mensagemNomeada(const std::string& caso)
  {
    const std::string id = janela("Projeto", 30);
    ASSERT_FALSE(id.empty()) << caso << ": nothing was said at Abrir";
    fotografaDesenhada(id, "copia_recusada_" + caso + ".png");
    ASSERT_TRUE(respondeEFecha("Projeto", "Return")) << caso;
  }

  std::string raiz, casa, comum, pasta, copia;
};

// Where the copy cannot be kept beside the project, A's changes are kept in A's state folder,
// under a name of the project; killed, the program offers them from there at the next Abrir
// (after naming what holds the name beside the project, when something does), and "Sim" brings
// them back. What is in the way is left as it was.
TEST_F(CopiaDeOutroUsuario, ForaDoLugarACopiaFicaNaPastaDeEstadoEEOferecida)
{
  const struct {
    const char* caso;
    std::string estranho; // B's file, beside the project ("" for none)
    bool somenteLeitura;  // the folder is root's, A may only read it
  } casos[] = {
      {"pasta_somente_leitura", "", true},
      {"copia_de_outro_usuario", kCopia, false},
      {"trava_de_outro_usuario", std::string(kCopia) + ".trava", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    projetoDeA(comum + "/" + c.caso);
    if (c.somenteLeitura)
      ASSERT_EQ(std::system(("chown root:root '" + pasta + "' && chmod 0755 '" + pasta + "'").c_str()), 0);
    else
      ASSERT_EQ(chmod(pasta.c_str(), 01777), 0);
    std::string plantado;
    if (!c.estranho.empty()) {
      plantado = pasta + "/" + c.estranho;
      ASSERT_EQ(std::system((como(USUARIO_B) + "sh -c 'echo de B > \"" + plantado + "\" && chmod 600 \"" + plantado +
                             "\"'")
                                .c_str()),
                0);
    }
    const auto antes = entradasDaPasta(pasta);
    const std::string noEstado = copiaNoEstado();

    // What holds the name beside the project is named at each Abrir.
    const auto nomeiaAoAbrir = [&] {
      if (c.estranho == kCopia)
        mensagemNomeada(c.caso);
    };
    sessaoDeA(nomeiaAoAbrir);
    mudaProjeto();
    ASSERT_TRUE(esperaAte([&] { return sementesDaCopiaComo(USUARIO_A, noEstado) == 1; }, 60))
        << "no copy in the state folder " << noEstado;
    struct stat st;
    ASSERT_EQ(stat(noEstado.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, USUARIO_A);
    kill(programa, SIGKILL);
    ASSERT_NE(fimDoPrograma(), -1);
    encerraTela();
    auto depois = entradasDaPasta(pasta);
    depois.erase(TravaProjeto::ARQUIVO);
    auto esperado = antes;
    esperado.erase(TravaProjeto::ARQUIVO);
    EXPECT_EQ(depois, esperado) << "the project's folder changed";

    sessaoDeA(nomeiaAoAbrir);
    respondeRecuperacao(true, c.caso);
    // Taken back: A's seed is in the project, whose next copy goes where the first went.
    mudaProjeto();
    ASSERT_TRUE(esperaAte([&] { return sementesDaCopiaComo(USUARIO_A, noEstado) == 2; }, 60));
    encerraPrograma();
    encerraTela();
    if (!plantado.empty()) {
      EXPECT_EQ(leArquivo(plantado), "de B\n");
    }
    std::remove(noEstado.c_str());
  }
}

// What holds the copy's name and is not a whole copy of A's is named at Abrir, before the project
// opens as saved, and left as it was.
TEST_F(CopiaDeOutroUsuario, OQueEstaNoLugarDaCopiaENomeadoNoAbrir)
{
  std::vector<CopiaDeRecuperacao::Arquivo> arquivos = {{"campo.pcq", "versao = 8\n"}, {"campo.grid", "grid\n"}};
  const std::string inteira = CopiaDeRecuperacao::codifica("campo", arquivos);
  escreveArquivo(raiz + "/inteira", inteira);
  escreveArquivo(raiz + "/cortada", inteira.substr(0, inteira.size() / 2));
  const struct {
    const char* caso;
    uid_t usuario;
    std::string comando; // run by the user in the project's folder
  } casos[] = {
      {"cortada", USUARIO_A, "cp '" + raiz + "/cortada' " + kCopia},
      {"de_outro_usuario", USUARIO_B, "cp '" + raiz + "/inteira' " + kCopia},
      {"link", USUARIO_A, std::string("ln -s campo.pcq ") + kCopia},
      {"fifo", USUARIO_A, std::string("mkfifo ") + kCopia},
      {"lixo", USUARIO_A, std::string("head -c 3000 /dev/urandom > ") + kCopia},
  };
  int n = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    projetoDeA(comum + "/nomeada_" + std::to_string(n++));
    ASSERT_EQ(chmod(pasta.c_str(), 01777), 0);
    ASSERT_EQ(std::system((como(c.usuario) + "sh -c \"cd '" + pasta + "' && " + c.comando + "\"").c_str()), 0);
    const auto antes = entradasDaPasta(pasta);
    sessaoDeA([&] { mensagemNomeada(c.caso); });
    ASSERT_TRUE(projetoAberto(pasta)) << "the project did not open after the message";
    EXPECT_TRUE(janela("Projeto", 2).empty()) << "a recovery question for what was refused";
    encerraPrograma();
    encerraTela();
    auto depois = entradasDaPasta(pasta);
    depois.erase(TravaProjeto::ARQUIVO);
    EXPECT_EQ(depois, antes) << "what was found was touched";
  }
}

} // namespace

namespace {

// A's project folder renamed (by A) while the project is open, its copy kept in the state folder
// (B's file holds its name beside the project): after a kill, Abrir from the new name offers the
// copy, and "Sim" brings the changes back. The copy is named after the folder itself, which the
// rename keeps.
TEST_F(CopiaDeOutroUsuario, UmaPastaRenomeadaAbertaAchaSuaCopia)
{
  projetoDeA(comum + "/antes_de_renomear");
  ASSERT_EQ(chmod(pasta.c_str(), 01777), 0);
  const std::string plantado = pasta + "/" + kCopia;
  ASSERT_EQ(std::system((como(USUARIO_B) + "sh -c 'echo de B > \"" + plantado + "\" && chmod 600 \"" + plantado +
                         "\"'")
                            .c_str()),
            0);
  const std::string noEstado = copiaNoEstado();
  sessaoDeA([&] { mensagemNomeada("renomeada"); });
  mudaProjeto();
  ASSERT_TRUE(esperaAte([&] { return sementesDaCopiaComo(USUARIO_A, noEstado) == 1; }, 60))
      << "no copy in the state folder " << noEstado;
  const std::string renomeada = comum + "/depois_de_renomear";
  ASSERT_EQ(std::system((como(USUARIO_A) + "mv '" + pasta + "' '" + renomeada + "'").c_str()), 0);
  // The writer goes on with the folder renamed.
  mudaProjeto();
  ASSERT_TRUE(esperaAte([&] { return sementesDaCopiaComo(USUARIO_A, noEstado) == 2; }, 60));
  kill(programa, SIGKILL);
  ASSERT_NE(fimDoPrograma(), -1);
  encerraTela();

  pasta = renomeada;
  EXPECT_EQ(copiaNoEstado(), noEstado) << "the state folder's name follows the folder, not its path";
  sessaoDeA([&] { mensagemNomeada("renomeada"); });
  respondeRecuperacao(true, "renomeada");
  mudaProjeto();
  ASSERT_TRUE(esperaAte([&] { return sementesDaCopiaComo(USUARIO_A, noEstado) == 3; }, 60))
      << "the copy was not taken back from the new name";
  encerraPrograma();
  encerraTela();
  EXPECT_EQ(leArquivo(renomeada + "/" + kCopia), "de B\n");
  std::remove(noEstado.c_str());
}

} // namespace
