// The real program ended from outside while a run writes its output: an Envelope of a 50 MB
// float SEG-Y over an existing output file (a replacement), started from the project window with
// a changed project open, on an X server of the test's own under openbox. Each kind of end (one
// row of the table: a signal, or the X server stopped) is sent at random instants of each stage
// of the run, a few tries each, as each try drives the whole program (every run draws new
// instants; a failure names its seed): the run's start (the output's temporary just opened, then
// up to 30 ms), its middle (the temporary at a random fraction of its size), its end stage (the
// temporary whole, a thread syncing it over the old file when the test can catch it; how often
// it did is printed).
//
// After each: the program's status is the signal's (1 for the display), never a crash; the output
// is the old file whole or the new one whole; the folder holds the project's files as saved, the
// output and the recovery copy, and nothing else (no lock, list or temporary); the copy is this
// program's own, as the next Abrir reads it; the project's lock is free. After the first try of
// each case the program is started again and Abrir offers the copy.
//
// And the end a desktop gives a program that does not go at once: SIGTERM while a thread of the
// run is held inside its write of the output (its stream's lock taken) and the copy's writer where
// it is (as a hung disk holds them; this process stops them as their tracer), then SIGKILL 2.5 s
// later. The copy is written before the program waits for its runs: it is there,
// whole, with the change made just before the signal, and "Sim" then the save give it back. Left
// alone instead, the program ends by itself with the signal's status once the runs' bound has
// passed, the old output whole.
#include "ApoioArquivos.h"
#include "ProgramaSobOpenbox.h"

#include "ArquivoSegY.h"
#include "CopiaDeRecuperacao.h"
#include "Envelope.h"
#include "TravaProjeto.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <tuple>

extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}

namespace {

const char kCopia[] = "campo.pcq.recuperacao";
const int TELA = 0;

// The folders of each of the two programs built from this file: ctest runs them side by side.
#ifdef TARN_EXECUCAO_RETIDA
const std::string kPastas = "fim_execucao_retida";
#else
const std::string kPastas = "fim_execucao";
#endif

// A kind of end from outside.
struct Fim {
  const char* nome;
  int sinal; // TELA: the X server stopped
};

enum Instante { INICIO, MEIO, FIM_DA_EXECUCAO };
const char* const nomesInstante[] = {"start", "middle", "endStage"};

// Each kind of end at each instant of the run, a few tries each (TARN_TENTATIVAS asks for more,
// as a longer run outside CI does).
using Caso = std::tuple<Fim, Instante>;
const int TENTATIVAS = std::getenv("TARN_TENTATIVAS") ? std::max(1, std::atoi(std::getenv("TARN_TENTATIVAS"))) : 2;

[[maybe_unused]] std::string nomeDoCaso(const ::testing::TestParamInfo<Caso>& info)
{
  return std::string(std::get<0>(info.param).nome) + "_" + nomesInstante[std::get<1>(info.param)];
}

// The names in a folder.
std::set<std::string> nomesEm(const std::string& pasta)
{
  std::set<std::string> nomes;
  if (DIR* d = opendir(pasta.c_str())) {
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        nomes.insert(e->d_name);
    closedir(d);
  }
  return nomes;
}

// Whether the descriptor fd of the process is a temporary of the folder (a file of the folder
// without a name, or one named "<member>.tmp-<mark>").
bool ehTemporario(pid_t pid, const std::string& fd, const std::string& pasta)
{
  const std::string caminho = "/proc/" + std::to_string(pid) + "/fd/" + fd;
  char alvo[4096];
  const ssize_t n = readlink(caminho.c_str(), alvo, sizeof alvo - 1);
  if (n <= 0)
    return false;
  const std::string a(alvo, static_cast<size_t>(n));
  const bool semNome = a.size() > 10 && a.compare(a.size() - 10, 10, " (deleted)") == 0;
  struct stat st;
  return a.rfind(pasta + "/", 0) == 0 && (semNome || a.find(".tmp-") != std::string::npos) &&
         stat(caminho.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The size of the temporary of the folder that the process holds open, -1 while it holds none.
int64_t temporarioAberto(pid_t pid, const std::string& pasta)
{
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  int64_t maior = -1;
  for (const std::string& fd : nomesEm(fds)) {
    struct stat st;
    if (ehTemporario(pid, fd, pasta) && stat((fds + "/" + fd).c_str(), &st) == 0)
      maior = std::max<int64_t>(maior, st.st_size);
  }
  return maior;
}

// Whether a thread of the process is inside fsync or fdatasync.
bool sincronizando(pid_t pid)
{
  const std::string tarefas = "/proc/" + std::to_string(pid) + "/task";
  for (const std::string& t : nomesEm(tarefas)) {
    const std::string chamada = leArquivo(tarefas + "/" + t + "/syscall");
    const long numero = std::strtol(chamada.c_str(), nullptr, 10);
    if (!chamada.empty() && chamada[0] != 'r' && (numero == 74 || numero == 75))
      return true;
  }
  return false;
}

// A thread of the program that qual picks (by its id and name) stopped where it is, this process
// its tracer: as a hung disk holds it, it holds whatever waits for it. Its id, 0 when none.
[[maybe_unused]] pid_t retemThread(pid_t pid, const std::function<bool(pid_t, const std::string&)>& qual)
{
  const std::string tarefas = "/proc/" + std::to_string(pid) + "/task";
  for (const std::string& t : nomesEm(tarefas)) {
    const pid_t tid = static_cast<pid_t>(std::atoi(t.c_str()));
    if (tid == pid || !qual(tid, leArquivo(tarefas + "/" + t + "/comm")))
      continue;
    if (ptrace(PTRACE_SEIZE, tid, nullptr, nullptr) != 0)
      continue;
    int estado = 0;
    if (ptrace(PTRACE_INTERRUPT, tid, nullptr, nullptr) == 0 && waitpid(tid, &estado, __WALL) == tid &&
        WIFSTOPPED(estado))
      return tid;
    ptrace(PTRACE_DETACH, tid, nullptr, nullptr);
  }
  return 0;
}

// A thread of the run: a batch one (SCHED_BATCH) of the program's name, not a library's named one.
[[maybe_unused]] bool daExecucao(pid_t tid, const std::string& nome)
{
  return sched_getscheduler(tid) == SCHED_BATCH && nome == "tarn\n";
}

#if defined(__x86_64__)
// A thread of the run stopped just as its write into the output's temporary returns, inside the
// library's writing of the stream (the stream's lock still held), as a disk that hangs holds a
// writer. Every thread of the run is followed from call to call (stopped at each system call's
// entry and return), so the first such write is caught however briefly the writes last and however
// seldom this process gets a core; the others are let go. Its id, 0 when none was within a minute
// (the run had ended?).
[[maybe_unused]] pid_t retemNaEscrita(pid_t pid, const std::string& pasta)
{
  std::vector<pid_t> seguidas;
  const std::string tarefas = "/proc/" + std::to_string(pid) + "/task";
  for (const std::string& t : nomesEm(tarefas)) {
    const pid_t tid = static_cast<pid_t>(std::atoi(t.c_str()));
    if (tid != pid && daExecucao(tid, leArquivo(tarefas + "/" + t + "/comm")) &&
        ptrace(PTRACE_SEIZE, tid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD)) == 0) {
      // Stopped once, and from there on at every system call.
      ptrace(PTRACE_INTERRUPT, tid, nullptr, nullptr);
      seguidas.push_back(tid);
    }
  }
  pid_t retida = 0;
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (retida == 0 && !seguidas.empty() && std::chrono::steady_clock::now() < limite) {
    bool parou = false;
    for (auto t = seguidas.begin(); t != seguidas.end() && retida == 0;) {
      int estado = 0;
      const pid_t r = waitpid(*t, &estado, __WALL | WNOHANG);
      if (r == 0) {
        ++t;
        continue;
      }
      if (r != *t || !WIFSTOPPED(estado)) {
        t = seguidas.erase(t); // the thread is gone
        continue;
      }
      parou = true;
      int entrega = 0;
      if (WSTOPSIG(estado) == (SIGTRAP | 0x80)) {
        // At a call's return rax holds its result; at its entry the kernel's -ENOSYS.
        user_regs_struct regs{};
        if (ptrace(PTRACE_GETREGS, *t, nullptr, &regs) == 0 && static_cast<long>(regs.rax) != -ENOSYS) {
          const long chamada = static_cast<long>(regs.orig_rax);
          if ((chamada == SYS_write || chamada == SYS_pwrite64 || chamada == SYS_writev || chamada == SYS_pwritev) &&
              ehTemporario(pid, std::to_string(regs.rdi), pasta)) {
            retida = *t;
            break;
          }
        }
      } else if ((estado >> 16) == 0) {
        entrega = WSTOPSIG(estado); // a signal on its way to the thread goes on to it
      }
      ptrace(PTRACE_SYSCALL, *t, nullptr, reinterpret_cast<void*>(static_cast<long>(entrega)));
      ++t;
    }
    if (!parou)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // The others stopped wherever they are and let go.
  for (pid_t t : seguidas) {
    if (t == retida)
      continue;
    int estado = 0;
    ptrace(PTRACE_INTERRUPT, t, nullptr, nullptr);
    if (waitpid(t, &estado, __WALL) != t || !WIFSTOPPED(estado))
      continue;
    const bool sinal = (estado >> 16) == 0 && WSTOPSIG(estado) != (SIGTRAP | 0x80);
    ptrace(PTRACE_DETACH, t, nullptr, reinterpret_cast<void*>(static_cast<long>(sinal ? WSTOPSIG(estado) : 0)));
  }
  return retida;
}
#else
// Elsewhere a thread of the run is held wherever it is.
[[maybe_unused]] pid_t retemNaEscrita(pid_t pid, const std::string&) { return retemThread(pid, daExecucao); }
#endif

// The writer of the copies kept as the user works.
[[maybe_unused]] bool escritorDaCopia(pid_t, const std::string& nome)
{
  return nome == "tarn-copia\n";
}

class FimDuranteExecucao : public ProgramaSobOpenbox, public ::testing::WithParamInterface<Caso> {
protected:
  // The input, the old output and the new one as the attribute makes it, once.
  static void SetUpTestSuite()
  {
    ProgramaSobOpenbox::SetUpTestSuite();
    // The program's state folder (where an end puts its copy when the place beside the project is
    // held, by the program's own writer of the copies kept as the user works among others) is
    // the test's, as a user's own: never the home of whoever runs the tests.
    setenv("XDG_STATE_HOME", pastaDeProjetoLimpa(kPastas + "_estado").c_str(), 1);
    // The input beside the project's folder, which each try empties.
    modelo = pastaDeProjetoLimpa(kPastas + "_dados");
    const std::string dados = modelo + "/dados.sgy";
    apoio_segy::Cubo cubo;
    cubo.amostras = 400;
    cubo.grade(1, 150, 1, 1, 200, 1, 0);
    cubo.grava(dados);
    const GridVolumetrico g = cubo.grid(1, 150, 1, 1, 200, 1);
    {
      Projeto p("campo", pastaDeProjetoLimpa(kPastas).c_str(), "Tempo", g);
      ArquivoSegY* arquivo = cubo.arquivo(dados, g, 0);
      arquivo->setNome(dados.c_str());
      p.adicionaArquivo(arquivo);
      p.salva();
    }
    salvo = conteudoDaPasta(pastaDoProjeto());
    // The new output, made here by the same attribute.
    {
      std::unique_ptr<ArquivoSegY> entrada(cubo.arquivo(dados, g, 0));
      GridVolumetrico leitura(g);
      Envelope e;
      std::unique_ptr<ArquivoVolumetrico> saida(e.calcula(entrada.get(), &leitura, (modelo + "/nova.sgy").c_str()));
      if (saida && e.concluido())
        nova = leArquivo(modelo + "/nova.sgy");
      std::remove((modelo + "/nova.sgy").c_str());
    }
    // The old output: another volume of the same size.
    cubo.soma = 1000.0f;
    cubo.grava(modelo + "/antiga.sgy");
    antiga = leArquivo(modelo + "/antiga.sgy");
  }

  void TearDown() override
  {
    ProgramaSobOpenbox::TearDown();
    encerraTela();
    x.reset(new ServidorX(dpy));
  }

  // An X server with openbox for the program, unless one runs; x reads it.
  void garanteTela()
  {
    if (telaTentativa != nullptr)
      return;
    servidorTentativa = iniciaXvfb("1280x1024");
    ASSERT_GT(servidorTentativa, 0) << "Xvfb did not start";
    gerenciadorTentativa = iniciaOpenbox();
    telaTentativa = XOpenDisplay(nullptr);
    ASSERT_NE(telaTentativa, nullptr);
    x.reset(new ServidorX(telaTentativa));
    ASSERT_TRUE(esperaAte([&] {
      return x->propriedade(DefaultRootWindow(telaTentativa), "_NET_WORKAREA").size() >= 4 &&
             !x->propriedade(DefaultRootWindow(telaTentativa), "_NET_SUPPORTING_WM_CHECK").empty();
    })) << "openbox did not start";
  }

  // This process lets go of the program's server first: it may be stopped next.
  void soltaTela()
  {
    x.reset(new ServidorX(dpy));
    if (telaTentativa)
      XCloseDisplay(telaTentativa);
    telaTentativa = nullptr;
  }

  void encerraTela()
  {
    soltaTela();
    for (pid_t* p : {&gerenciadorTentativa, &servidorTentativa})
      if (*p > 0) {
        kill(*p, SIGTERM);
        waitpid(*p, nullptr, 0);
        *p = -1;
      }
  }

  static std::string pastaDoProjeto() { return pastaDeTeste(kPastas); }

  // The folder of a try: the saved project and the old output.
  std::string preparaPasta()
  {
    const std::string pasta = pastaDeProjetoLimpa(kPastas);
    // A copy an earlier try left in the state folder is not this try's.
    const std::string noEstado = CopiaDeRecuperacao::caminhoNoEstado(pasta, "campo");
    if (!noEstado.empty())
      std::remove(noEstado.c_str());
    for (const auto& [nome, bytes] : salvo)
      escreveArquivo(pasta + "/" + nome, bytes);
    escreveArquivo(pasta + "/saida.sgy", antiga);
    return pasta;
  }

  // The Envelope of the first file over saida.sgy, "Sim" at the question of its replacement.
  void iniciaEnvelope(const std::string& pasta)
  {
    const Window lista = botaoArquivos(medidas.atributo, "Atributo");
    ASSERT_NE(lista, None) << "the attribute list never came";
    // Envelope is the fourth name of the list.
    teclas(lista, "Home Down Down Down Return");
    const char titulo[] = "Selecionar arquivo de atributo";
    const Window chooser = espera(titulo, 30);
    ASSERT_NE(chooser, None) << "the output chooser never came";
    // The question of the replacement comes over the chooser.
    Window pergunta = None;
    // The typed path may open the entry's completion first, which the first Return takes.
    for (int tentativa = 0; tentativa < 8 && pergunta == None; ++tentativa) {
      if (x->janela(titulo) != None) {
        xdo("windowactivate --sync " + id(chooser));
        if (tentativa % 2 == 0) {
          xdo("key --window " + id(chooser) + " ctrl+l");
          xdo("key ctrl+a");
          xdo("type --delay 20 '" + pasta + "/saida.sgy'");
        }
        xdo("key Return");
      }
      esperaAte([&] { return (pergunta = x->janela("Arquivo")) != None; }, 2 + 5 * tentativa);
    }
    if (pergunta == None)
      std::system(("import -window root " TARN_TEST_OUTPUT "/" + kPastas + "_sem_pergunta.png").c_str());
    ASSERT_NE(pergunta, None) << "no question before the replacement";
    teclas(pergunta, "Return");
  }

  // Waits until the output's temporary holds the bytes or the program has ended: for as long as
  // the run writes (a slow machine or a sanitizer build only makes it take longer), false once
  // the temporary has not grown for a minute. A temporary seen and then gone means the run went
  // past the instant between two looks (a loaded machine holds this thread back): the end then
  // comes after the run, where everything must be kept too, and the miss is counted.
  bool esperaCrescer(const std::string& pasta, int64_t bytes)
  {
    int64_t visto = -2;
    gint64 mudou = g_get_monotonic_time();
    while (true) {
      const int64_t agora = temporarioAberto(tarn, pasta);
      if (agora >= bytes || !rodando())
        return true;
      if (agora < 0 && visto >= 0) {
        ++passados;
        return true;
      }
      if (agora != visto) {
        visto = agora;
        mudou = g_get_monotonic_time();
      } else if (g_get_monotonic_time() - mudou > 60 * G_USEC_PER_SEC) {
        return false;
      }
      g_usleep(20000);
    }
  }

  // Waits for the instant of the run, then sends the end: false when the run was not seen there.
  bool esperaInstante(Instante instante, const std::string& pasta, std::mt19937& acaso, bool* sincronia)
  {
    const int64_t total = static_cast<int64_t>(nova.size());
    *sincronia = false;
    switch (instante) {
    case INICIO: {
      if (!esperaAte([&] { return temporarioAberto(tarn, pasta) >= 0 || !rodando(); }, 60))
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 30)(acaso)));
      return true;
    }
    case MEIO: {
      const double fracao = std::uniform_real_distribution<double>(0.1, 0.9)(acaso);
      return esperaCrescer(pasta, static_cast<int64_t>(fracao * total));
    }
    case FIM_DA_EXECUCAO: {
      if (!esperaCrescer(pasta, total))
        return false;
      // The temporary is whole: the end stage, its sync awaited a little.
      const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (std::chrono::steady_clock::now() < limite && temporarioAberto(tarn, pasta) >= 0)
        if (sincronizando(tarn)) {
          *sincronia = true;
          break;
        }
      return true;
    }
    }
    return false;
  }

  void enviaFim(const Fim& f)
  {
    if (f.sinal == TELA) {
      soltaTela();
      kill(servidorTentativa, SIGTERM);
    } else {
      kill(tarn, f.sinal);
    }
  }

  static inline std::string modelo;                         // the input's folder
  static inline std::map<std::string, std::string> salvo; // the project's files
  static inline std::string antiga, nova;
  int passados = 0; // tries whose run went past the instant before it was seen
  Display* telaTentativa = nullptr;
  pid_t servidorTentativa = -1, gerenciadorTentativa = -1;
};

#ifndef TARN_EXECUCAO_RETIDA
TEST_P(FimDuranteExecucao, OTrabalhoFicaEOArquivoFicaInteiro)
{
  const Fim f = std::get<0>(GetParam());
  const Instante instante = std::get<1>(GetParam());
  ASSERT_FALSE(nova.empty()) << "the reference output could not be made";
  ASSERT_EQ(nova.size(), antiga.size());
  const unsigned semente = std::random_device()();
  std::mt19937 acaso(semente);
  SCOPED_TRACE("seed " + std::to_string(semente));
  int sincronias = 0;
  for (int i = 0; i < TENTATIVAS; ++i) {
    SCOPED_TRACE(std::string(f.nome) + " try " + std::to_string(i) + " at the run's " + nomesInstante[instante]);
    const std::string pasta = preparaPasta();
    saidaDoPrograma = pasta + "/../" + kPastas + "_tarn.txt";
    garanteTela();
    inicia(pasta);
    ASSERT_TRUE(abre(pasta, "campo.pcq")) << "the project did not open";
    ASSERT_TRUE(mudaProjeto()) << "the project did not change";
    iniciaEnvelope(pasta);
    if (HasFatalFailure())
      return;
    bool sincronia = false;
    ASSERT_TRUE(esperaInstante(instante, pasta, acaso, &sincronia)) << "the run never got there";
    sincronias += sincronia;
    const bool rodava = rodando();
    enviaFim(f);
    const int estado = fim();
    ASSERT_NE(estado, -1) << "the program did not end";
    const std::string relato = leArquivo(saidaDoPrograma);
    EXPECT_EQ(estado, f.sinal == TELA ? 1 : 128 + f.sinal) << relato;
    EXPECT_EQ(relato.find("Sanitizer"), std::string::npos) << relato;
    if (f.sinal == TELA)
      encerraTela();
    EXPECT_TRUE(rodava) << "the program had ended before the end was sent";

    // The output whole, old or new.
    const std::string saida = leArquivo(pasta + "/saida.sgy");
    EXPECT_TRUE(saida == antiga || saida == nova) << "the output is neither the old file nor the new one ("
                                                  << saida.size() << " bytes)";
    // The copy beside the project, or in the state folder when the place beside was held at the
    // end (the writer of the copies kept as the user works may be syncing one, and the end does
    // not wait for it): the one the program named. A copy the writer finished beside before
    // that stays there for the next open to weigh, which offers the newer: the end's.
    const std::string noEstado = CopiaDeRecuperacao::caminhoNoEstado(pasta, "campo");
    struct stat st;
    const bool aoLado = ::lstat((pasta + "/" + kCopia).c_str(), &st) == 0;
    const bool noLugarDeEstado = ::lstat(noEstado.c_str(), &st) == 0;
    const std::string onde = noLugarDeEstado ? noEstado : pasta + "/" + kCopia;
    EXPECT_TRUE(aoLado || noLugarDeEstado) << "no copy was kept\n" << relato;
    EXPECT_NE(relato.find(onde.substr(onde.rfind('/')) + "."), std::string::npos) << "the program did not say where the copy went\n"
                                                                  << relato;
    if (aoLado && noLugarDeEstado) {
      CopiaDeRecuperacao daEscrita, doFim;
      ASSERT_EQ(daEscrita.leEm(pasta + "/" + kCopia, "campo"), CopiaDeRecuperacao::VALIDA) << daEscrita.getMotivo();
      ASSERT_EQ(doFim.leEm(noEstado, "campo"), CopiaDeRecuperacao::VALIDA) << doFim.getMotivo();
      EXPECT_TRUE(doFim.maisNovaQue(daEscrita)) << "the copy the next open offers is not the end's";
    }
    // Nothing left but the project as saved, the output and the copy.
    std::set<std::string> esperados{"saida.sgy"};
    if (aoLado)
      esperados.insert(kCopia);
    for (const auto& s : salvo)
      esperados.insert(s.first);
    EXPECT_EQ(nomesEm(pasta), esperados);
    for (const auto& [nome, bytes] : salvo)
      EXPECT_TRUE(leArquivo(pasta + "/" + nome) == bytes) << nome << " changed";
    CopiaDeRecuperacao copia;
    EXPECT_EQ(copia.leEm(onde, "campo"), CopiaDeRecuperacao::VALIDA) << copia.getMotivo();
    {
      TravaProjeto trava(pasta);
      EXPECT_EQ(trava.getEstado(), TravaProjeto::OBTIDA) << "the project's lock is held";
    }
    if (HasFailure())
      return;

    // Offered at the next Abrir (the first try).
    if (i == 0) {
      garanteTela();
      inicia(pasta);
      const Window chooser = menuProjeto(3, "Abrir projeto");
      ASSERT_NE(chooser, None);
      ASSERT_TRUE(escolheArquivo(chooser, "Abrir projeto", pasta + "/campo.pcq"));
      const Window pergunta = espera(kQuestao, 30);
      ASSERT_NE(pergunta, None) << "the copy was not offered";
      EXPECT_NE(x->titulo(pergunta).find("Projeto"), std::string::npos);
      encerra();
    }
  }
  if (instante == FIM_DA_EXECUCAO)
    std::printf("%s: %d of %d end-stage tries caught a thread syncing the output\n", f.nome, sincronias, TENTATIVAS);
  if (passados > 0)
    std::printf("%s: %d of %d tries saw the run past the instant and ended it after the run\n", f.nome, passados,
                TENTATIVAS);
}

#else
// The same program and folders, a run held rather than ended at an instant.
class FimComExecucaoRetida : public FimDuranteExecucao {};

// The desktop's SIGKILL a few seconds after its SIGTERM, while a thread of the run cannot stop;
// and the same end left alone.
TEST_F(FimComExecucaoRetida, ACopiaVemAntesDeEsperarAsExecucoes)
{
  const struct {
    const char* caso;
    bool mata; // SIGKILL 2.5 s after SIGTERM
  } casos[] = {{"SIGKILL 2.5 s later", true}, {"left alone", false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const std::string pasta = preparaPasta();
    saidaDoPrograma = pasta + "/../" + kPastas + "_tarn.txt";
    garanteTela();
    inicia(pasta);
    ASSERT_TRUE(abre(pasta, "campo.pcq")) << "the project did not open";
    iniciaEnvelope(pasta);
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(esperaCrescer(pasta, static_cast<int64_t>(nova.size() / 5))) << "the run never got there";
    pid_t retida = 0, escritor = 0;
    // A try that stops early ends the program here: the threads this process holds are its own to
    // reap before the program's end can be told.
    std::shared_ptr<void> solta(nullptr, [&](void*) {
      if (tarn <= 0 || (retida <= 0 && escritor <= 0))
        return;
      kill(tarn, SIGKILL);
      for (pid_t t : {retida, escritor})
        if (t > 0)
          waitpid(t, nullptr, __WALL);
    });
    retida = retemNaEscrita(tarn, pasta);
    ASSERT_GT(retida, 0) << "no thread of the run caught writing its output (the run had ended?)";
    // The copy's writer is there once a snapshot was taken (within seconds of the open).
    ASSERT_TRUE(esperaAte([&] { return (escritor = retemThread(tarn, escritorDaCopia)) > 0; }, 60))
        << "no writer of the copy to hold";
    // The change just before the signal: no copy taken as the user works can hold it yet.
    ASSERT_TRUE(novaTabela("tardia")) << "the project did not change";
    kill(tarn, SIGTERM);
    if (c.mata) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2500));
      kill(tarn, SIGKILL);
    }
    // The held threads are this process's to reap before the program's end is told.
    int estadoRetida = 0;
    const bool acabou =
        esperaAte([&] { return waitpid(retida, &estadoRetida, __WALL | WNOHANG) == retida; }, 60);
    if (!acabou) {
      kill(tarn, SIGKILL);
      waitpid(retida, &estadoRetida, __WALL);
    }
    waitpid(escritor, &estadoRetida, __WALL);
    retida = escritor = 0;
    const int estado = fim();
    EXPECT_TRUE(acabou) << "the program still waited for its run a minute after the signal";
    EXPECT_EQ(estado, 128 + (c.mata ? SIGKILL : SIGTERM)) << leArquivo(saidaDoPrograma);
    soltaTela();
    encerraTela();

    // The run never ended: the old output is there whole; the saved files are as they were.
    EXPECT_TRUE(leArquivo(pasta + "/saida.sgy") == antiga) << "the output is not the old file";
    for (const auto& [nome, bytes] : salvo)
      EXPECT_TRUE(leArquivo(pasta + "/" + nome) == bytes) << nome << " changed";
    CopiaDeRecuperacao copia;
    ASSERT_EQ(copia.le(pasta, "campo"), CopiaDeRecuperacao::VALIDA) << "no whole copy: " << copia.getMotivo();
    bool temAMudanca = false;
    for (const CopiaDeRecuperacao::Arquivo& a : copia.getArquivos())
      temAMudanca |= a.conteudo.find("tardia") != std::string::npos;
    EXPECT_TRUE(temAMudanca) << "the copy lacks the change made before the signal";

    // "Sim" takes it back, and the save keeps it.
    garanteTela();
    inicia(pasta);
    const Window chooser = menuProjeto(3, "Abrir projeto");
    ASSERT_NE(chooser, None);
    ASSERT_TRUE(escolheArquivo(chooser, "Abrir projeto", pasta + "/campo.pcq"));
    const Window pergunta = espera(kQuestao, 30);
    ASSERT_NE(pergunta, None) << "the copy was not offered";
    // "Sim" holds the focus.
    teclas(pergunta, "Return");
    ASSERT_TRUE(some(kQuestao)) << "the question stayed";
    ASSERT_TRUE(esperaAbertura(pasta)) << "the recovered project did not open";
    ASSERT_TRUE(fechaEResponde(medidas.sim)) << "no save question";
    EXPECT_EQ(fim(), 0) << leArquivo(saidaDoPrograma);
    bool salvaAMudanca = false;
    for (const auto& [nome, bytes] : conteudoDaPasta(pasta))
      salvaAMudanca |= nome != kCopia && bytes.find("tardia") != std::string::npos;
    EXPECT_TRUE(salvaAMudanca) << "the save did not keep the recovered change";
    EXPECT_EQ(conteudoDaPasta(pasta).count(kCopia), 0u) << "the save left the copy";
    encerraTela();
    if (HasFailure())
      return;
  }
}

#endif

#ifndef TARN_EXECUCAO_RETIDA
const Fim fins[] = {
    {"SIGTERM", SIGTERM},
    {"SIGHUP", SIGHUP},
    {"SIGINT", SIGINT},
    {"tela", TELA},
};
INSTANTIATE_TEST_SUITE_P(Fins, FimDuranteExecucao,
                         ::testing::Combine(::testing::ValuesIn(fins), ::testing::Values(INICIO, MEIO, FIM_DA_EXECUCAO)),
                         nomeDoCaso);
#endif

} // namespace
