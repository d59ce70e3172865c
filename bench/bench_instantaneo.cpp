// The window loop's cost of the recovery copy's periodic snapshot (CopiaContinua::tira: the
// project's text made and handed to the copy's writer) in projects of 1,000, 10,000 and 20,000
// objects (half user 1D tables, half small horizons), wall-clock time: idle (nothing changed since
// the snapshot before) and with a change a second (five objects changed between two snapshots, the
// snapshots being PRAZO_MS apart), and after a table was added (the list changed, so the whole list
// is written again). And the first snapshot the loop takes after a project of that
// size was opened from its folder (the opening took the session's first). The counters: the
// objects' texts made again, and the megabytes the snapshot holds (shared, not copied). The
// writer's thread writes the copies meanwhile, as in the program. The folder is TARN_BENCH_PASTA
// or ./bench-instantaneo. A project of 20,000 objects cannot be saved where a process may hold
// 20,000 descriptors (the save holds one per file): its first snapshot after an opening then
// reports that error.
#include <benchmark/benchmark.h>

#include "ApoioProjetoGrande.h"
#include "ArquivoDVP.h"
#include "CopiaContinua.h"
#include "Horizonte.h"
#include "Lut1D.h"
#include "Lut2D.h"
#include "Projeto.h"

#include "ExcecaoBase.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

std::string pasta(int objetos)
{
  const char* p = std::getenv("TARN_BENCH_PASTA");
  std::string s = p != nullptr && *p != '\0' ? p : "bench-instantaneo";
  mkdir(s.c_str(), 0777);
  s += "/" + std::to_string(objetos);
  mkdir(s.c_str(), 0777);
  return s + "/";
}

void conta(benchmark::State& estado, Projeto& p, int refeitos)
{
  size_t bytes = 0;
  for (const auto& a : p.instantaneo())
    bytes += a.conteudo().size();
  estado.counters["refeitos"] = benchmark::Counter(refeitos, benchmark::Counter::kAvgIterations);
  estado.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
}

// The snapshots of a project of that many objects, muda(project) run before each one, untimed.
template <class Muda>
void medeInstantaneos(benchmark::State& estado, int objetos, Muda muda)
{
  const std::string onde = pasta(objetos);
  // Never saved (a save of 20,000 objects holds a descriptor per file, beyond the usual limit):
  // the copy is kept all the same.
  std::unique_ptr<Projeto> p(projetoGrande(onde, objetos / 2, objetos / 2));
  p->mantemRecuperacao();
  CopiaContinua* copia = p->getCopiaContinua();
  int refeitos = 0;
  for (auto _ : estado) {
    estado.PauseTiming();
    // The snapshots are PRAZO_MS apart: the writer has long taken the one before.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    muda(*p);
    estado.ResumeTiming();
    copia->tira();
    estado.PauseTiming();
    refeitos += p->getTextosRefeitos();
    estado.ResumeTiming();
  }
  conta(estado, *p, refeitos);
  p->desisteDaRecuperacao();
}

// range(0): objects; range(1): objects changed between two snapshots.
void BM_InstantaneoPeriodico(benchmark::State& estado)
{
  const int mudancas = static_cast<int>(estado.range(1));
  int proximo = 0, valor = 0;
  medeInstantaneos(estado, static_cast<int>(estado.range(0)), [&](Projeto& p) {
    const Lista& horizontes = *p.getHorizontes();
    for (int k = 0; k < mudancas; ++k) {
      Horizonte* h = static_cast<Horizonte*>(horizontes.get(proximo++ % horizontes.getNumero()));
      h->setAtributo(1, 1, ++valor % 200);
    }
  });
}
BENCHMARK(BM_InstantaneoPeriodico)
    ->ArgNames({"objetos", "mudancas"})
    ->Args({1000, 0})
    ->Args({1000, 5})
    ->Args({10000, 0})
    ->Args({10000, 5})
    ->Args({20000, 0})
    ->Args({20000, 5})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

// range(0): objects; a 1D table added to the project between two snapshots: its list changed, so
// the snapshot writes the whole list again (every unchanged object's text shared, not made).
void BM_InstantaneoAposMudarALista(benchmark::State& estado)
{
  int proximo = 0;
  medeInstantaneos(estado, static_cast<int>(estado.range(0)), [&](Projeto& p) {
    Lut1D* t = new Lut1D(256);
    t->setNome(("nova_" + std::to_string(proximo++)).c_str());
    p.adicionaLut1D(t);
  });
}
BENCHMARK(BM_InstantaneoAposMudarALista)
    ->ArgNames({"objetos"})
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

// A project of 10,000 objects that also lists volume files (range(0) of them, DVP descriptions)
// and a 2D table whose window asks for its cells before every snapshot (getBufferRGBA), changing
// nothing: idle, as the user sees it with a volume on screen.
void BM_InstantaneoComArquivosETabela2D(benchmark::State& estado)
{
  const int arquivos = static_cast<int>(estado.range(0));
  const std::string onde = pasta(10000);
  const std::string dvp = onde + "sismica.dvp";
  if (FILE* f = std::fopen(dvp.c_str(), "w")) {
    GridVolumetrico g(1, 3, 1, 1, 4, 1, 0.0f, 28.0f, 4.0f);
    std::fprintf(f, "DVP2.0\n");
    g.imprime(f);
    std::fprintf(f, "header = 0\natributos_por_amostra = 1\ntipo_do_atributo = char\ndados = sismica.dat\n");
    std::fclose(f);
  }
  if (FILE* f = std::fopen((onde + "sismica.dat").c_str(), "w")) {
    const std::string dados(3 * 4 * 8, '\1');
    std::fwrite(dados.data(), 1, dados.size(), f);
    std::fclose(f);
  }
  std::unique_ptr<Projeto> p(projetoGrande(onde));
  for (int i = 0; i < arquivos; ++i) {
    ArquivoDVP* a = new ArquivoDVP(dvp.c_str());
    a->setNome(("sismica_" + std::to_string(i) + ".dvp").c_str());
    p->adicionaArquivo(a);
  }
  Lut2D* tabela = new Lut2D(256, 256);
  tabela->setNome("tabela_2d");
  p->adicionaLut2D(tabela);
  p->mantemRecuperacao();
  CopiaContinua* copia = p->getCopiaContinua();
  int refeitos = 0;
  for (auto _ : estado) {
    estado.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    benchmark::DoNotOptimize(tabela->getBufferRGBA());
    estado.ResumeTiming();
    copia->tira();
    estado.PauseTiming();
    refeitos += p->getTextosRefeitos();
    estado.ResumeTiming();
  }
  conta(estado, *p, refeitos);
  p->desisteDaRecuperacao();
}
BENCHMARK(BM_InstantaneoComArquivosETabela2D)
    ->ArgName("arquivos")
    ->Arg(0)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

// The first periodic snapshot after the project was opened from its folder.
void BM_PrimeiroDepoisDeAbrir(benchmark::State& estado)
{
  const int objetos = static_cast<int>(estado.range(0));
  const std::string onde = pasta(objetos);
  {
    std::unique_ptr<Projeto> p(projetoGrande(onde, objetos / 2, objetos / 2));
    try {
      p->salva();
    } catch (const ExcecaoBase& e) {
      estado.SkipWithError(e.getMensagem());
      return;
    }
  }
  int refeitos = 0;
  std::unique_ptr<Projeto> p;
  for (auto _ : estado) {
    estado.PauseTiming();
    p.reset();
    p.reset(new Projeto((onde + "medida.pcq").c_str()));
    p->mantemRecuperacao();
    estado.ResumeTiming();
    p->getCopiaContinua()->tira();
    estado.PauseTiming();
    refeitos += p->getTextosRefeitos();
    estado.ResumeTiming();
  }
  conta(estado, *p, refeitos);
  p->desisteDaRecuperacao();
}
BENCHMARK(BM_PrimeiroDepoisDeAbrir)
    ->ArgName("objetos")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
