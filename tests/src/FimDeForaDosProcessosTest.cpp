// An end of the program from outside reaches every kind of run that works on threads: its first
// stage (processos_interrompe) leaves none of the run's threads alive, whatever the run was
// doing, and touches no output; its second (processos_encerra_saidas) closes the runs' outputs,
// each the old file as it was or the new one whole, and leaves no temporary. The runs: an
// attribute and a quantisation over DVP files that replace old ones, the value scan of a DVP,
// the eigenstructure filter and the stepped SEG-Y geometry scan, each after its first step.
#include "ApoioArquivos.h"
#include "ApoioProcesso.h"
#include "ApoioSegY.h"

#include "ArquivoDVP.h"
#include "AtributoProcesso.h"
#include "Eigenstructure.h"
#include "FaseInstantanea.h"
#include "FimExterno.h"
#include "QuantizaProcesso.h"
#include "Quantizador.h"
#include "SegY.h"
#include "SegY3D.h"
#include "VarreduraValores.h"
#include "VarreduraRetida.h"
#include "VolumeUChar.h"
#include "kelend.h"
#include "processos.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// The threads of this process now (their ids).
std::set<std::string> threads()
{
  std::set<std::string> r;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.')
        r.insert(e->d_name);
    closedir(d);
  }
  return r;
}

// The threads alive before a run starts. ThreadSanitizer starts a thread of its own when the
// process first makes one, and keeps it to the end: one thread made and joined first puts it
// among these (elsewhere that thread is all it costs), so that only the run's own threads are
// seen as new.
std::set<std::string> threadsAntes()
{
  std::thread([] {}).join();
  return threads();
}

// The threads alive now that were not before (their ids and names), empty when none.
std::string threadsNovas(const std::set<std::string>& antes)
{
  std::string r;
  for (const std::string& t : threads())
    if (antes.count(t) == 0) {
      std::string nome;
      std::getline(std::ifstream("/proc/self/task/" + t + "/comm"), nome);
      r += (r.empty() ? "" : ", ") + t + " (" + nome + ")";
    }
  return r;
}

class FimDeForaDosProcessos : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    pasta = pastaDeTeste("fim_de_fora");
    grid = GridVolumetrico(1, 40, 1, 1, 60, 1, 0.0f, 4.0f * 3000, 4.0f);
    ArquivoDVP escrito;
    escrito.setNomeArquivo((pasta + "/entrada.dvp").c_str());
    escrito.setTipoAtributo("float");
    escrito.setGrid(grid);
    ASSERT_TRUE(escrito.iniciaEscrita());
    std::vector<float> traco(static_cast<size_t>(grid.getNumTempos()));
    for (int k = 0; k < grid.getNumTracos(); ++k) {
      for (size_t i = 0; i < traco.size(); ++i)
        traco[i] = std::sin(0.05f * static_cast<float>(i) * static_cast<float>(1 + k % 7)) * 50.0f;
      ASSERT_TRUE(escrito.gravaTraco(traco.data()));
    }
    ASSERT_TRUE(escrito.terminaEscrita());
  }

  void TearDown() override { esvaziaProcessos(); }

  // The run started and given its first step; its threads stopped by the end's first stage, then
  // its outputs closed by the second. A thread that had done its share before the end was let go
  // after its last touch of the run and may still be on its way out (a busy machine holds it
  // back): what the end must leave is no thread at work on the run, so the run's progress stands
  // where the end left it while the threads come back to those alive before the run began.
  // antesDoFim runs between the step and the end.
  static void interrompe(Processo& p, const std::set<std::string>& antes,
                         const std::function<void()>& antesDoFim = nullptr)
  {
    processos_executa_passo();
    if (antesDoFim)
      antesDoFim();
    processos_interrompe();
    const double parado = p.getProgresso();
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!threadsNovas(antes).empty() && std::chrono::steady_clock::now() < limite)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(threadsNovas(antes), "") << "a thread of the run is still alive";
    EXPECT_EQ(p.getProgresso(), parado) << "a thread of the run went on after the end";
    processos_encerra_saidas();
  }

  // An old output of the name (its two files), to be kept or replaced whole.
  static std::map<std::string, std::string> saidaAntiga(const std::string& nome)
  {
    escreveArquivo(pasta + "/" + nome + ".dvp", "antiga\n");
    escreveArquivo(pasta + "/" + nome + ".dat", std::string(1000, 'a'));
    return bytesDaPasta(pasta);
  }

  // The folder: the old output as it was, or a new one whose samples file is whole.
  static void confereSaida(const std::string& nome, const std::map<std::string, std::string>& antes, size_t bytes)
  {
    const std::map<std::string, std::string> depois = bytesDaPasta(pasta);
    if (depois == antes)
      return;
    EXPECT_EQ(depois.size(), antes.size()) << "a file left beside the output";
    EXPECT_EQ(depois.at(nome + ".dat").size(), bytes) << "the new output is not whole";
  }

  static inline std::string pasta;
  static inline GridVolumetrico grid;
  GravadorMensagens mensagens;
};

TEST_F(FimDeForaDosProcessos, OAtributoEAQuantizacao)
{
  const size_t tracos = static_cast<size_t>(grid.getNumTracos()), amostras = static_cast<size_t>(grid.getNumTempos());
  GridVolumetrico leitura(grid);
  {
    const auto velha = saidaAntiga("fase");
    const std::set<std::string> antes = threadsAntes();
    ArquivoDVP entrada((pasta + "/entrada.dvp").c_str());
    FaseInstantanea f;
    f.setThreads(4);
    AtributoProcesso p(&f);
    std::unique_ptr<ArquivoVolumetrico> saida(p.configura(&entrada, &leitura, (pasta + "/fase.dvp").c_str()));
    ASSERT_TRUE(saida);
    interrompe(p, antes);
    confereSaida("fase", velha, tracos * amostras * 4);
    EXPECT_TRUE(mensagens.lista().empty());
  }
  {
    const auto velha = saidaAntiga("quantizada");
    const std::set<std::string> antes = threadsAntes();
    ArquivoDVP entrada((pasta + "/entrada.dvp").c_str());
    ASSERT_TRUE(entrada.iniciaLeitura(leitura));
    entrada.setThreadsQuantizacao(4);
    Quantizador q(0.0f, 50.0f, -50.0f, 50.0f, 1);
    QuantizaProcesso p(&entrada);
    ASSERT_TRUE(p.iniciaQuantizacao(&q, (pasta + "/quantizada.dvp").c_str()));
    std::unique_ptr<ArquivoVolumetrico> copia(entrada.getCopiaQuantizada());
    interrompe(p, antes);
    confereSaida("quantizada", velha, tracos * amostras);
    entrada.terminaLeitura();
    EXPECT_TRUE(mensagens.lista().empty());
  }
}

TEST_F(FimDeForaDosProcessos, AsVarredurasEOFiltro)
{
  {
    const std::set<std::string> antes = threadsAntes();
    ArquivoDVP a((pasta + "/entrada.dvp").c_str());
    VarreduraValores v(&a);
    v.setThreads(4);
    ASSERT_TRUE(v.inicia());
    interrompe(v, antes);
  }
  {
    const std::set<std::string> antes = threadsAntes();
    VolumeUChar volume(400, 60, 40);
    Eigenstructure f;
    f.setThreads(4);
    f.configura(&volume);
    ASSERT_TRUE(f.inicia());
    interrompe(f, antes);
    // The end of a run the scheduler holds is made on a worker: its steps take it once made.
    f.termina();
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (f.getEstado() != Processo::ENCERRADO && std::chrono::steady_clock::now() < limite)
      processos_executa_passo();
    ASSERT_EQ(f.getEstado(), Processo::ENCERRADO);
    Volume** r = nullptr;
    f.getResultados(&r);
    delete r[0];
  }
  {
    apoio_segy::Cubo cubo;
    cubo.amostras = 100;
    cubo.grade(1, 200, 1, 1, 200, 1, 0);
    cubo.grava(pasta + "/varrida.sgy");
    const std::set<std::string> antes = threadsAntes();
    SegY leitor((pasta + "/varrida.sgy").c_str());
    SegY3D::setThreads(0);
    SegY3D s(&leitor);
    // The scan held through the first step, as a large file holds it, and let go as the end
    // comes: the end meets it at work.
    VarreduraRetida retida;
    s.setObservador(&retida);
    ASSERT_TRUE(s.inicia());
    interrompe(s, antes, [&] { retida.solta(); });
  }
}


// A run whose threads the disk holds (an output on a hung mount): its stop waits until the test
// lets it go, a minute at most. What happened, in order, is written to the shared record.
class ProcessoRetido : public Processo {
public:
  explicit ProcessoRetido(std::vector<std::string>& ordem) : ordem(ordem) {}
  void interrompe() override
  {
    std::unique_lock<std::mutex> l(trava);
    ordem.push_back("interrompe");
    mudou.wait_for(l, std::chrono::minutes(1), [this] { return solto; });
  }
  void encerraSaidas() override
  {
    std::lock_guard<std::mutex> l(trava);
    ordem.push_back("encerraSaidas");
  }
  void solta()
  {
    {
      std::lock_guard<std::mutex> l(trava);
      solto = true;
    }
    mudou.notify_all();
  }
  std::mutex trava;

private:
  std::vector<std::string>& ordem;
  std::condition_variable mudou;
  bool solto = false;
};

// The end from outside keeps the work before any run is asked to stop: the copy is on the disk
// while a run's thread is still held, and the runs' stop, however long the disk holds it, ends
// the program (corta) once the bound has passed, never before.
TEST(FimExternoOrdem, ACopiaAntesDasExecucoesEAEsperaDelasTemFim)
{
  std::vector<std::string> ordem;
  ProcessoRetido retido(ordem);
  ASSERT_TRUE(processos_adiciona(&retido));
  const int64_t PRAZO_MS = 300;
  bool cortou = false;
  FimExterno::encerra(
      [&] {
        std::lock_guard<std::mutex> l(retido.trava);
        ordem.push_back("copia");
      },
      [] {
        processos_interrompe();
        processos_encerra_saidas();
      },
      60000, PRAZO_MS,
      [&] {
        // The process would end here; the test lets the run go instead, and looks at the rest.
        cortou = true;
        retido.solta();
      });
  processos_remove(&retido);
  EXPECT_EQ(ordem, (std::vector<std::string>{"copia", "interrompe", "encerraSaidas"}));
  EXPECT_TRUE(cortou) << "a run held for good kept the end waiting";

  // A run that stops at once: the end is not cut.
  ordem.clear();
  ProcessoRetido livre(ordem);
  livre.solta();
  ASSERT_TRUE(processos_adiciona(&livre));
  bool cortouLivre = false;
  FimExterno::encerra([&] { ordem.push_back("copia"); },
                      [] {
                        processos_interrompe();
                        processos_encerra_saidas();
                      },
                      60000, 60000, [&] { cortouLivre = true; });
  processos_remove(&livre);
  EXPECT_EQ(ordem, (std::vector<std::string>{"copia", "interrompe", "encerraSaidas"}));
  EXPECT_FALSE(cortouLivre);
}

// Whether the child ended within a minute (its status in estado); one that did not is killed.
bool fimDoFilho(pid_t filho, int* estado)
{
  pid_t r = 0;
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((r = ::waitpid(filho, estado, WNOHANG)) == 0 && std::chrono::steady_clock::now() < limite)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (r == 0) {
    ::kill(filho, SIGKILL);
    ::waitpid(filho, estado, 0);
  }
  return r != 0;
}

// The end cut while a thread of the run is held inside a write: the library's stream it writes
// through stays locked for as long as the disk holds it. The cut (each kind of end's: the
// signal's, the display lost's) still ends the process, with the end's own status, in a process
// of its own: a cut that waited for every stream's lock (a flush of all streams) would wait
// forever.
TEST(FimExternoOrdem, OCorteNaoEsperaPeloArquivoDeUmaThreadRetida)
{
  const struct {
    const char* nome;
    std::function<void()> corta;
    bool sinal; // ended by SIGTERM, else with status 1
  } casos[] = {
      {"the signal's end", [] { KelEndBySignal(SIGTERM); }, true},
      {"the display lost", [] { KelEndProcess(1); }, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    std::fflush(nullptr);
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
      FILE* saida = std::tmpfile();
      if (saida == nullptr)
        ::_exit(100);
      std::fputs("amostras", saida);
      std::atomic<bool> preso{false};
      // The run's writer, held in the middle of its write: the stream's lock taken, never let go.
      std::thread([&] {
        ::flockfile(saida);
        preso = true;
        for (;;)
          ::pause();
      }).detach();
      while (!preso)
        std::this_thread::yield();
      FimExterno::encerra([] {},
                          [] {
                            // The runs' stop waits for the held thread.
                            for (;;)
                              ::pause();
                          },
                          60000, 100, c.corta);
      ::_exit(101);
    }
    int estado = 0;
    ASSERT_TRUE(fimDoFilho(filho, &estado)) << "the cut still waited a minute later";
    if (c.sinal) {
      EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGTERM) << "status " << estado;
    } else {
      EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 1) << "status " << estado;
    }
  }
}

// The copy itself held by the disk (its write or its sync never returns): the end still comes,
// with the signal's status, once the copy's bound has passed, and says that the copy was not
// finished; the runs are never asked to stop before the copy's stage is over.
TEST(FimExternoOrdem, ACopiaPresaPeloDiscoTambemTemFim)
{
  const std::string relato = arquivoDeTeste("fim_copia_presa.txt");
  std::fflush(nullptr);
  const pid_t filho = ::fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    if (std::freopen(relato.c_str(), "w", stderr) == nullptr)
      ::_exit(100);
    FimExterno::encerra(
        [] {
          for (;;)
            ::pause();
        },
        [] { ::_exit(102); }, 100, 60000, [] { KelEndBySignal(SIGTERM); });
    ::_exit(101);
  }
  int estado = 0;
  ASSERT_TRUE(fimDoFilho(filho, &estado)) << "the end still waited for the copy a minute later";
  EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGTERM) << "status " << estado;
  EXPECT_NE(leArquivo(relato).find("a cópia de recuperação não terminou"), std::string::npos) << leArquivo(relato);
}

} // namespace
