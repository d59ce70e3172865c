// Two copies of the program on one project folder: one writer at a time, told to the other by
// name; a read-only open that never saves; a lock that dies with its holder; a recovery that
// never touches a live writer's save; and real processes racing to save, whose folder always
// opens as the whole save of one writer that was told "saved".
#include "ApoioExcecao.h"
#include "ApoioIsolado.h"
#include "ApoioProjeto.h"
#include "ApoioRequisitos.h"
#include "ExcecaoBase.h"
#include "ExcecaoProjetoAberto.h"
#include "GravacaoPasta.h"
#include "GridVolumetrico.h"
#include "Projeto.h"
#include "TravaProjeto.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const int TABELAS = 3;

// A project "campo" of three user tables named after a mark, saved in the folder.
void criaProjeto(const std::string& pasta, const std::string& marca)
{
  Projeto p("campo", pasta.c_str(), "Tempo", GridVolumetrico(1, 3, 1, 1, 4, 1, 0.0f, 28.0f, 4.0f));
  for (int i = 0; i < TABELAS; ++i)
    p.adicionaLut1D(novaLut1D(marca + "_" + std::to_string(i), 20 + i));
  p.salva();
}

// The names of the user tables of a project.
std::vector<std::string> tabelas(Projeto& p)
{
  std::vector<std::string> nomes;
  for (int i = Projeto::NUMERO_LUTS_PADRAO; i < p.getLuts1D()->getNumero(); ++i)
    nomes.push_back(p.getLuts1D()->get(i)->getNome());
  return nomes;
}

std::vector<std::string> tabelasMarcadas(const std::string& marca)
{
  std::vector<std::string> nomes;
  for (int i = 0; i < TABELAS; ++i)
    nomes.push_back(marca + "_" + std::to_string(i));
  return nomes;
}

// What the opener of a folder held by this process is told.
std::string aberto(const std::string& caminho, long processo, const char* complemento)
{
  char maquina[HOST_NAME_MAX + 1] = "";
  gethostname(maquina, sizeof maquina);
  return "O projeto " + caminho + " está aberto por outro processo (máquina " + maquina + ", processo " +
         std::to_string(processo) + ")." + complemento;
}

std::string lePipe(int fd)
{
  std::string m;
  char b[256];
  ssize_t n;
  while ((n = read(fd, b, sizeof b)) > 0)
    m.append(b, static_cast<size_t>(n));
  return m;
}

void escreve(int fd, const std::string& texto)
{
  (void)!write(fd, texto.data(), texto.size());
}

// Another program holding the project open for writing until it is killed: its process id once
// it holds it, -1 when it could not open it.
pid_t outroEscritor(const std::string& caminho)
{
  int pronto[2];
  if (pipe(pronto) != 0)
    return -1;
  const pid_t filho = fork();
  if (filho == 0) {
    close(pronto[0]);
    try {
      Projeto p(caminho.c_str());
      escreve(pronto[1], "a");
      for (;;)
        pause();
    } catch (...) {
      _exit(2);
    }
  }
  close(pronto[1]);
  char c = 0;
  const bool aberto = filho > 0 && read(pronto[0], &c, 1) == 1;
  close(pronto[0]);
  if (!aberto && filho > 0)
    waitpid(filho, nullptr, 0);
  return aberto ? filho : -1;
}

// One writer holds the folder: a second open for writing is told so by name, with this machine
// and process; it may open read-only, and then every save is refused; a new project saved into
// the folder is refused too. None of them changes a byte. Once the writer closes, the lock file
// is gone and the folder opens for writing again.
TEST(ProjetoTrava, OutroEscritorOuveQueEstaAberto)
{
  const std::string pasta = pastaDeProjetoLimpa("projeto_trava");
  const std::string caminho = pasta + "/campo.pcq";
  criaProjeto(pasta, "salvo");
  const auto salvo = conteudoDaPasta(pasta);
  auto escritor = std::make_unique<Projeto>(caminho.c_str(), "", Projeto::ESCRITA);
  const auto aberta = conteudoDaPasta(pasta);
  ASSERT_EQ(aberta.size(), salvo.size() + 1) << "the lock file";

  std::string recusa = "(nada lancado)";
  try {
    Projeto segundo(caminho.c_str());
  } catch (ExcecaoProjetoAberto& e) {
    recusa = e.getMensagem();
  }
  EXPECT_EQ(recusa, aberto(caminho, getpid(), "\nEle pode ser aberto somente para leitura."));
  EXPECT_EQ(conteudoDaPasta(pasta), aberta);

  {
    Projeto leitor(caminho.c_str(), "", Projeto::LEITURA);
    EXPECT_TRUE(leitor.isSomenteLeitura());
    EXPECT_EQ(tabelas(leitor), tabelasMarcadas("salvo"));
    leitor.getLuts1D()->get(Projeto::NUMERO_LUTS_PADRAO)->setNome("mudada");
    EXPECT_EQ(mensagemDe([&] { leitor.salva(); }),
              "O projeto " + caminho + " foi aberto somente para leitura.\nO projeto não foi gravado.");
    Projeto novo("campo", pasta.c_str(), "Tempo", GridVolumetrico());
    EXPECT_EQ(mensagemDe([&] { novo.salva(); }), aberto(caminho, getpid(), "\nO projeto não foi gravado."));
  }
  EXPECT_EQ(conteudoDaPasta(pasta), aberta);

  // The writer itself saves as before.
  escritor->getLuts1D()->get(Projeto::NUMERO_LUTS_PADRAO)->setNome("do_escritor");
  EXPECT_EQ(mensagemDe([&] { escritor->salva(); }), "(nada lancado)");
  escritor.reset();
  auto depois = conteudoDaPasta(pasta);
  EXPECT_EQ(depois.size(), salvo.size()) << "no lock file left";
  Projeto outro(caminho.c_str());
  EXPECT_EQ(tabelas(outro)[0], "do_escritor");
}

// A FIFO at the lock's name, the user's own or another user's (the project's folder one everyone
// may write): the user's open for writing neither waits for a writer of the FIFO nor touches
// it, and loads the project. The open runs in a child, as the user, so that a wait shows as a
// failure instead of a hung test.
TEST(ProjetoTrava, UmFIFONoLugarDaTravaNaoPrendeOAbrir)
{
  REQUER(geteuid() == 0, "o superusuario: o usuario e o outro usuario sao feitos com setuid");
  const uid_t USUARIO = 61040, OUTRO = 61041;
  // f run in a child as the user u; its answer, or "" when it waited past the bound (a bound far
  // above any open of three tables, that only tells a wait from a load).
  auto comoUsuario = [](uid_t u, const std::function<std::string()>& f) {
    int canal[2];
    if (pipe(canal) != 0)
      return std::string("pipe");
    const pid_t filho = fork();
    if (filho == 0) {
      close(canal[0]);
      std::string r = "o usuario nao pode ser assumido";
      if (setgroups(0, nullptr) == 0 && setgid(u) == 0 && setuid(u) == 0)
        r = f();
      escreve(canal[1], r);
      _exit(0);
    }
    close(canal[1]);
    pollfd espera{canal[0], POLLIN, 0};
    const bool respondeu = poll(&espera, 1, 60000) == 1;
    if (!respondeu)
      kill(filho, SIGKILL);
    const std::string r = respondeu ? lePipe(canal[0]) : "";
    close(canal[0]);
    waitpid(filho, nullptr, 0);
    return r;
  };
  for (const uid_t dono : {USUARIO, OUTRO}) {
    SCOPED_TRACE(dono == USUARIO ? "o FIFO do proprio usuario" : "o FIFO de outro usuario");
    const std::string pasta = pastaDeProjetoLimpa(dono == USUARIO ? "trava_fifo_proprio" : "trava_fifo_outro");
    const std::string caminho = pasta + "/campo.pcq";
    criaProjeto(pasta, "salvo");
    ASSERT_EQ(chmod(pasta.c_str(), 01777), 0);
    const std::string fifo = pasta + "/" + TravaProjeto::ARQUIVO;
    ASSERT_EQ(comoUsuario(dono, [&] { return mkfifo(fifo.c_str(), 0644) == 0 ? "ok" : "mkfifo"; }), "ok");
    struct stat antes;
    ASSERT_EQ(lstat(fifo.c_str(), &antes), 0);
    const std::string r = comoUsuario(USUARIO, [&] {
      std::string lido;
      try {
        Projeto p(caminho.c_str(), "", Projeto::ESCRITA);
        for (const std::string& t : tabelas(p))
          lido += t + " ";
      } catch (const ExcecaoBase& e) {
        lido = std::string("recusado: ") + e.getMensagem();
      }
      return lido;
    });
    EXPECT_NE(r, "") << "the open waited on the FIFO at the lock's name";
    EXPECT_EQ(r, "salvo_0 salvo_1 salvo_2 ");
    struct stat depois;
    const bool fica = lstat(fifo.c_str(), &depois) == 0;
    EXPECT_TRUE(fica) << "the FIFO stays";
    if (fica) {
      EXPECT_TRUE(S_ISFIFO(depois.st_mode));
      EXPECT_EQ(depois.st_ino, antes.st_ino);
      EXPECT_EQ(depois.st_uid, antes.st_uid);
      EXPECT_EQ(depois.st_mode, antes.st_mode);
    }
  }
}

// A writer killed while it holds the folder leaves no lock behind: the kernel drops its flock,
// and the next open takes the folder (its stale lock file named the dead one).
TEST(ProjetoTrava, UmEscritorMortoNaoTrancaOProjeto)
{
  const std::string pasta = pastaDeProjetoLimpa("projeto_trava_morto");
  const std::string caminho = pasta + "/campo.pcq";
  criaProjeto(pasta, "salvo");
  const pid_t filho = outroEscritor(caminho);
  ASSERT_GT(filho, 0);
  EXPECT_EQ(mensagemDe([&] { Projeto p(caminho.c_str()); }),
            aberto(caminho, filho, "\nEle pode ser aberto somente para leitura."));
  kill(filho, SIGKILL);
  int estado = 0;
  waitpid(filho, &estado, 0);
  std::unique_ptr<Projeto> p;
  EXPECT_EQ(mensagemDe([&] { p = std::make_unique<Projeto>(caminho.c_str()); }), "(nada lancado)");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(tabelas(*p), tabelasMarcadas("salvo"));
}

// The writer's lock file removed while it holds the folder (by hand, or by a program through
// another mount that found it stale): a second program then finds the name free and opens the
// project for writing. The first one's saves are refused from the moment its file is gone, naming
// what stands at the name, and write nothing; the second's lock file is left to it.
TEST(ProjetoTrava, TravaPerdidaRecusaOSalvamento)
{
  const std::string pasta = pastaDeProjetoLimpa("projeto_trava_perdida");
  const std::string caminho = pasta + "/campo.pcq", travaDaPasta = pasta + "/.projeto.trava";
  criaProjeto(pasta, "salvo");
  auto escritor = std::make_unique<Projeto>(caminho.c_str(), "", Projeto::ESCRITA);
  escritor->getLuts1D()->get(Projeto::NUMERO_LUTS_PADRAO)->setNome("do_primeiro");
  ASSERT_EQ(unlink(travaDaPasta.c_str()), 0);
  const auto semTrava = conteudoDaPasta(pasta);
  EXPECT_EQ(mensagemDe([&] { escritor->salva(); }),
            "O projeto " + caminho +
                " pode ter sido aberto para gravação por outro processo: o arquivo de trava .projeto.trava foi removido "
                "da pasta.\nO projeto não foi gravado.");
  EXPECT_EQ(conteudoDaPasta(pasta), semTrava);

  const pid_t segundo = outroEscritor(caminho);
  ASSERT_GT(segundo, 0) << "the second program opened the project for writing";
  const auto doSegundo = conteudoDaPasta(pasta);
  char maquina[HOST_NAME_MAX + 1] = "";
  gethostname(maquina, sizeof maquina);
  EXPECT_EQ(mensagemDe([&] { escritor->salva(); }),
            "O projeto " + caminho +
                " pode ter sido aberto para gravação por outro processo: no lugar do arquivo de trava .projeto.trava "
                "está o de outro programa (máquina " + maquina + ", processo " + std::to_string(segundo) +
                ").\nO projeto não foi gravado.");
  escritor.reset();
  EXPECT_EQ(conteudoDaPasta(pasta), doSegundo) << "the second program's lock file stays, the save unwritten";
  kill(segundo, SIGKILL);
  waitpid(segundo, nullptr, 0);
  Projeto p(caminho.c_str());
  EXPECT_EQ(tabelas(p), tabelasMarcadas("salvo"));
}

// Steps of a save after which the writer stops (GravacaoPasta counts a file opened, closed,
// renamed or removed): a writer held there by the test.
int passoDeParada = 0;
int paradaPronta = -1, paradaContinua = -1;

struct ParaNoPasso : GravacaoConjunto::Observador {
  void aposPasso(int passo) override
  {
    if (passo != passoDeParada)
      return;
    escreve(paradaPronta, "p");
    char c;
    (void)!read(paradaContinua, &c, 1);
  }
} paraNoPasso;

// A writer stopped in the middle of its save, before and after its commit: another copy is
// refused without touching a byte of it (its temporaries, its list), a read-only open has to wait
// for the save to end (the folder is held exclusively), and once let go the writer finishes, so
// the folder opens as its save.
TEST(ProjetoTrava, RecuperacaoNaoTocaUmaGravacaoViva)
{
  const std::string pasta = pastaDeProjetoLimpa("projeto_trava_viva");
  const std::string caminho = pasta + "/campo.pcq";
  // The steps: after the grid's temporary is closed, right after the commit, and among the
  // renames after it.
  for (int passo : {3, 15, 18}) {
    SCOPED_TRACE(passo);
    std::system(("rm -rf '" + pasta + "'/* '" + pasta + "'/.[!.]*").c_str());
    criaProjeto(pasta, "velho");
    int pronto[2], continua[2], resultado[2];
    ASSERT_EQ(pipe(pronto), 0);
    ASSERT_EQ(pipe(continua), 0);
    ASSERT_EQ(pipe(resultado), 0);
    const pid_t filho = fork();
    if (filho == 0) {
      close(pronto[0]);
      close(continua[1]);
      close(resultado[0]);
      passoDeParada = passo;
      paradaPronta = pronto[1];
      paradaContinua = continua[0];
      try {
        Projeto p(caminho.c_str());
        for (int i = 0; i < TABELAS; ++i)
          p.getLuts1D()->get(Projeto::NUMERO_LUTS_PADRAO + i)->setNome(("novo_" + std::to_string(i)).c_str());
        p.setObservadorGravacao(&paraNoPasso);
        p.salva();
        escreve(resultado[1], "salvo");
      } catch (ExcecaoBase& e) {
        escreve(resultado[1], e.getMensagem());
      }
      _exit(0);
    }
    close(pronto[1]);
    close(continua[0]);
    close(resultado[1]);
    char c = 0;
    ASSERT_EQ(read(pronto[0], &c, 1), 1);
    const auto durante = conteudoDaPasta(pasta);
    EXPECT_EQ(mensagemDe([&] { Projeto p(caminho.c_str()); }),
              aberto(caminho, filho, "\nEle pode ser aberto somente para leitura."));
    EXPECT_EQ(mensagemDe([&] {
                Projeto p("campo", pasta.c_str(), "Tempo", GridVolumetrico());
                p.salva();
              }),
              aberto(caminho, filho, "\nO projeto não foi gravado."));
    EXPECT_EQ(conteudoDaPasta(pasta), durante);
    const int d = open(pasta.c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_EQ(flock(d, LOCK_SH | LOCK_NB), -1) << "a reader waits for the save";
    EXPECT_EQ(errno, EWOULDBLOCK);
    close(d);
    escreve(continua[1], "c");
    close(continua[1]);
    EXPECT_EQ(lePipe(resultado[0]), "salvo");
    close(pronto[0]);
    close(resultado[0]);
    int estado = 0;
    waitpid(filho, &estado, 0);
    Projeto p(caminho.c_str());
    EXPECT_EQ(tabelas(p), tabelasMarcadas("novo"));
  }
}

// Two real processes open one project at once, each renames the project's tables after itself
// and saves, 30 times over. Whatever the order, the folder always opens whole as the save of the
// writer that was told "saved" last; a process kept out is told so and its read-only save is
// refused; no temporary or lock file is left.
TEST(ProjetoTrava, DoisProcessosSalvamUmProjeto)
{
  const std::string pasta = pastaDeProjetoLimpa("projeto_trava_corrida");
  const std::string caminho = pasta + "/campo.pcq";
  int recusados = 0;
  for (int rodada = 0; rodada < 30; ++rodada) {
    SCOPED_TRACE(rodada);
    std::system(("rm -rf '" + pasta + "'/* '" + pasta + "'/.[!.]*").c_str());
    criaProjeto(pasta, "inicial");
    const auto arquivos = conteudoDaPasta(pasta);
    int partida[2], relato[2];
    ASSERT_EQ(pipe(partida), 0);
    ASSERT_EQ(pipe(relato), 0);
    pid_t filhos[2];
    for (int k = 0; k < 2; ++k) {
      filhos[k] = fork();
      if (filhos[k] != 0)
        continue;
      close(partida[1]);
      close(relato[0]);
      char c;
      (void)!read(partida[0], &c, 1);
      const std::string marca = std::string(1, static_cast<char>('A' + k)) + std::to_string(rodada);
      try {
        std::unique_ptr<Projeto> p;
        try {
          p = std::make_unique<Projeto>(caminho.c_str());
        } catch (ExcecaoProjetoAberto&) {
          // Kept out: read-only, and its save refused.
          Projeto leitor(caminho.c_str(), "", Projeto::LEITURA);
          leitor.getLuts1D()->get(Projeto::NUMERO_LUTS_PADRAO)->setNome(marca.c_str());
          try {
            leitor.salva();
            escreve(relato[1], "X" + marca + ";");
          } catch (ExcecaoBase&) {
            escreve(relato[1], "R" + marca + ";");
          }
          _exit(0);
        }
        for (int i = 0; i < TABELAS; ++i)
          p->getLuts1D()->get(Projeto::NUMERO_LUTS_PADRAO + i)->setNome((marca + "_" + std::to_string(i)).c_str());
        p->salva();
        // Told "saved" while it still holds the folder: the reports come in the order of the saves.
        escreve(relato[1], "S" + marca + ";");
      } catch (ExcecaoBase& e) {
        escreve(relato[1], "F" + marca + ":" + e.getMensagem() + ";");
      }
      _exit(0);
    }
    close(partida[0]);
    close(relato[1]);
    escreve(partida[1], "ab");
    close(partida[1]);
    const std::string relatos = lePipe(relato[0]);
    close(relato[0]);
    for (pid_t f : filhos) {
      int estado = 0;
      waitpid(f, &estado, 0);
      EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
    }
    EXPECT_EQ(relatos.find('X'), std::string::npos) << relatos;
    EXPECT_EQ(relatos.find('F'), std::string::npos) << relatos;
    const size_t ultimo = relatos.rfind('S');
    ASSERT_NE(ultimo, std::string::npos) << relatos;
    const std::string marca = relatos.substr(ultimo + 1, relatos.find(';', ultimo) - ultimo - 1);
    recusados += relatos.find('R') != std::string::npos;
    {
      Projeto p(caminho.c_str());
      EXPECT_EQ(tabelas(p), tabelasMarcadas(marca)) << relatos;
    }
    auto depois = conteudoDaPasta(pasta);
    EXPECT_EQ(depois.size(), arquivos.size()) << "no temporary or lock file left";
  }
  std::printf("rounds where one process was kept out: %d of 30\n", recusados);
}

// The user of the two programs on one folder through two mounts.
const uid_t USUARIO_BINDFS = 61041;

// Run as that user in a child process of the folder's two ways (a and b): f answers what it saw.
pid_t comoUsuario(int saida, const std::function<std::string()>& f)
{
  const pid_t filho = fork();
  if (filho == 0) {
    std::string r = "?usuario;";
    if (setgroups(0, nullptr) == 0 && setgid(USUARIO_BINDFS) == 0 && setuid(USUARIO_BINDFS) == 0)
      r = f();
    escreve(saida, r);
    _exit(0);
  }
  return filho;
}

// In a mount namespace of its own: the folder mounted again through bindfs (a FUSE file system,
// whose flocks the kernel keeps apart from the folder's own). "" when every check held.
std::string doisCaminhosPorBindfs(const std::string& pasta, const std::string& vista)
{
  if (std::system(("bindfs '" + pasta + "' '" + vista + "' 2>&1").c_str()) != 0)
    return "PULA: bindfs e /dev/fuse";
  const std::string caminhos[2] = {pasta + "/campo.pcq", vista + "/campo.pcq"};
  std::string falhas;
  // The two programs race to open and save, each through its own way: one is kept out
  // (read-only, its save refused) and the folder always holds the save of the one told "saved"
  // last.
  for (int rodada = 0; rodada < 20; ++rodada) {
    const std::string dono = std::to_string(USUARIO_BINDFS);
    std::system(("rm -rf '" + pasta + "'/* '" + pasta + "'/.[!.]*").c_str());
    criaProjeto(pasta, "inicial");
    std::system(("chown -R " + dono + ":" + dono + " '" + pasta + "'").c_str());
    int partida[2], relato[2];
    if (pipe(partida) != 0 || pipe(relato) != 0)
      return "pipe";
    pid_t filhos[2];
    for (int k = 0; k < 2; ++k)
      filhos[k] = comoUsuario(relato[1], [&, k]() -> std::string {
        close(partida[1]);
        char c;
        (void)!read(partida[0], &c, 1);
        const std::string marca = std::string(1, static_cast<char>('A' + k)) + std::to_string(rodada);
        try {
          std::unique_ptr<Projeto> p;
          try {
            p = std::make_unique<Projeto>(caminhos[k].c_str());
          } catch (ExcecaoProjetoAberto&) {
            Projeto leitor(caminhos[k].c_str(), "", Projeto::LEITURA);
            leitor.getLuts1D()->get(Projeto::NUMERO_LUTS_PADRAO)->setNome(marca.c_str());
            try {
              leitor.salva();
              return "X" + marca + ";";
            } catch (ExcecaoBase&) {
              return "R" + marca + ";";
            }
          }
          for (int i = 0; i < TABELAS; ++i)
            p->getLuts1D()->get(Projeto::NUMERO_LUTS_PADRAO + i)->setNome((marca + "_" + std::to_string(i)).c_str());
          p->salva();
          return "S" + marca + ";";
        } catch (ExcecaoBase& e) {
          return "F" + marca + ":" + e.getMensagem() + ";";
        }
      });
    close(partida[0]);
    close(relato[1]);
    escreve(partida[1], "ab");
    close(partida[1]);
    const std::string relatos = lePipe(relato[0]);
    close(relato[0]);
    for (pid_t f : filhos)
      waitpid(f, nullptr, 0);
    const size_t ultimo = relatos.rfind('S');
    if (relatos.find_first_of("XF?") != std::string::npos || ultimo == std::string::npos) {
      falhas += "rodada " + std::to_string(rodada) + ": " + relatos + "\n";
      continue;
    }
    const std::string marca = relatos.substr(ultimo + 1, relatos.find(';', ultimo) - ultimo - 1);
    Projeto salvo(caminhos[0].c_str(), "", Projeto::LEITURA);
    if (tabelas(salvo) != tabelasMarcadas(marca))
      falhas += "rodada " + std::to_string(rodada) + ": a pasta nao tem o salvamento de " + marca + " (" + relatos +
                ")\n";
  }

  // A holder's lock file is left to it by the program kept out; once the holder is killed, its
  // stale file no longer keeps the next program out.
  int pronto[2], relato[2];
  if (pipe(pronto) != 0)
    return "pipe";
  const pid_t dono = comoUsuario(pronto[1], [&]() -> std::string {
    try {
      Projeto p(caminhos[0].c_str());
      escreve(pronto[1], "a");
      for (;;)
        pause();
    } catch (ExcecaoBase& e) {
      return e.getMensagem();
    }
  });
  char c = 0;
  if (read(pronto[0], &c, 1) != 1 || c != 'a')
    return falhas + "o primeiro programa nao abriu o projeto";
  const std::string travaAntes = leArquivo(pasta + "/.projeto.trava");
  if (pipe(relato) != 0)
    return "pipe";
  const pid_t segundo = comoUsuario(relato[1], [&]() -> std::string {
    try {
      Projeto p(caminhos[1].c_str());
      return "o segundo programa abriu para escrita pela outra montagem\n";
    } catch (ExcecaoProjetoAberto&) {
      return std::string();
    }
  });
  close(relato[1]);
  falhas += lePipe(relato[0]);
  waitpid(segundo, nullptr, 0);
  if (leArquivo(pasta + "/.projeto.trava") != travaAntes ||
      travaAntes.find("processo = " + std::to_string(dono)) == std::string::npos)
    falhas += "a trava do primeiro programa mudou ou nao o nomeia: " + travaAntes + "\n";
  kill(dono, SIGKILL);
  waitpid(dono, nullptr, 0);
  int fim[2];
  if (pipe(fim) != 0)
    return "pipe";
  const pid_t terceiro = comoUsuario(fim[1], [&]() -> std::string {
    try {
      Projeto p(caminhos[1].c_str());
      return std::string();
    } catch (ExcecaoBase& e) {
      return std::string("a trava de um programa morto impediu a abertura: ") + e.getMensagem();
    }
  });
  close(fim[1]);
  const std::string r = lePipe(fim[0]);
  waitpid(terceiro, nullptr, 0);
  return falhas + r;
}

// Two programs of one user on one project folder, one through the folder and one through a
// bindfs mount of it: the second is kept out (opens read-only, its save refused) and no save of
// the one told "saved" is lost; the kept-out one never removes the holder's lock; a killed
// holder's lock keeps no one out.
TEST(ProjetoTrava, DuasMontagensUmEscritor)
{
  REQUER(geteuid() == 0, "o superusuario: a montagem bindfs e o usuario dos programas");
  const std::string raiz = pastaDoTesteLimpa("projeto_trava_bindfs");
  for (std::string p = raiz; p.size() > 1; p = p.substr(0, p.rfind('/'))) {
    struct stat st;
    if (stat(p.c_str(), &st) == 0)
      chmod(p.c_str(), st.st_mode | 0111);
  }
  const std::string pasta = raiz + "/projeto", vista = raiz + "/vista";
  ASSERT_EQ(mkdir(pasta.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(vista.c_str(), 0755), 0);
  const std::string r = isolado([&] { return doisCaminhosPorBindfs(pasta, vista); });
  REQUER_ISOLADO(r);
  EXPECT_EQ(r, "");
}

} // namespace
