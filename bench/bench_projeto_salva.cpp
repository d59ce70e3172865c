// The save of a project of 10,000 objects (5,000 user 1D tables and 5,000 small horizons, one
// file each, every file synced): Projeto::salva over the folder it saved before, as "Salvar" does
// again and again, wall-clock time; and the menu's "Salvar" as the user waits for it, a change
// made before each and its recovery copy written: the window's loop held while the texts are taken
// (textos_ms) and when the save is handed over, the copy removed (entrega_ms), both (laco_ms), the
// files written and put in place on the save's thread meanwhile, the window
// answering (fundo_ms), the whole as wall-clock time. And the recovery copy kept as the user works, in a session of
// that project and of one with a horizon of a million nodes: the session's first snapshot (taken
// as the project opens), the one the window's loop takes after each change, and the copy's
// writing on its own thread, synced. The folder is TARN_BENCH_PASTA or ./bench-projeto-salva.
// bench/salva_projeto_antes_depois.sh builds this same program at an earlier commit and runs the
// two one after the other, printing both figures and their ratio.
#include <benchmark/benchmark.h>

#include "ApoioProjetoGrande.h"
#include "CopiaContinua.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "Lut1D.h"
#include "Projeto.h"
#include "Semente.h"

#include "SalvamentoPreparado.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

std::string pasta()
{
  const char* p = std::getenv("TARN_BENCH_PASTA");
  std::string s = p != nullptr && *p != '\0' ? p : "bench-projeto-salva";
  mkdir(s.c_str(), 0777);
  return s;
}

void BM_SalvaProjetoDe10000Objetos(benchmark::State& estado)
{
  const std::string onde = pasta();
  std::unique_ptr<Projeto> p(projetoGrande(onde));
  // The first save makes the files; the measured ones replace them.
  p->salva();
  for (auto _ : estado)
    p->salva();
  estado.counters["objetos"] = TABELAS_GRANDE + HORIZONTES_GRANDE;
}
BENCHMARK(BM_SalvaProjetoDe10000Objetos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SalvarDoMenuDe10000Objetos(benchmark::State& estado)
{
  using Relogio = std::chrono::steady_clock;
  const auto ms = [](Relogio::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  const std::string onde = pasta();
  std::unique_ptr<Projeto> p(projetoGrande(onde));
  p->salva();
  // The recovery copy kept as the user works, as in the program: its first snapshot, taken as the
  // project opens, which the menu's save continues; and before each save the copy of the change
  // written, which the save's hand-over removes.
  p->mantemRecuperacao();
  CopiaContinua* copia = p->getCopiaContinua();
  double laco = 0.0, inicio = 0.0, fim = 0.0, fundo = 0.0;
  for (auto _ : estado) {
    estado.PauseTiming();
    p->adicionaSemente(new Semente(1, 1, 4.0f));
    const uint64_t escritas = copia->getEstado().escritas;
    copia->tira();
    while (copia->getEstado().escritas == escritas && copia->getEstado().erro.empty())
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    estado.ResumeTiming();
    const Relogio::time_point comeco = Relogio::now();
    std::unique_ptr<SalvamentoPreparado> salvamento = p->preparaSalvamento();
    const Relogio::time_point tomados = Relogio::now();
    const std::atomic<bool> nuncaPara{false};
    std::thread escrita([&] { salvamento->grava(nuncaPara); });
    escrita.join();
    const Relogio::time_point gravados = Relogio::now();
    p->concluiSalvamento(salvamento->getBase());
    const Relogio::time_point entregue = Relogio::now();
    inicio += ms(tomados - comeco);
    fim += ms(entregue - gravados);
    laco += ms(tomados - comeco) + ms(entregue - gravados);
    fundo += ms(gravados - tomados);
  }
  p->desisteDaRecuperacao();
  const double n = static_cast<double>(estado.iterations());
  estado.counters["laco_ms"] = laco / n;
  estado.counters["textos_ms"] = inicio / n;
  estado.counters["entrega_ms"] = fim / n;
  estado.counters["fundo_ms"] = fundo / n;
}
BENCHMARK(BM_SalvarDoMenuDe10000Objetos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One horizon of 1000 x 1000 nodes.
Projeto* projetoDeUmHorizonte(const std::string& onde)
{
  const GridVolumetrico g(1, 1000, 1, 1, 1000, 1, 0.0f, 4000.0f, 4.0f);
  Projeto* p = new Projeto("horizonte", onde.c_str(), "Tempo", g);
  Horizonte* h = new Horizonte();
  h->setNome("grande");
  h->setGrid(g);
  h->alocaNos(1000, 1000);
  for (int r = 0; r < 1000; ++r)
    for (int c = 0; c < 1000; ++c) {
      h->setAtributo(r, c, 127);
      h->setAltura(r, c, static_cast<float>(4 * ((r + c) % 900)));
    }
  h->setLut1D(p->getLut1DPadrao());
  p->adicionaHorizonte(h);
  return p;
}

// The snapshot of the project once a change was made (a seed added): the first of a session,
// taken as the project opens, writes every object's text; the next ones, which the window's loop
// takes after a change, write only the objects whose mark changed.
void instantaneo(benchmark::State& estado, Projeto* (*cria)(const std::string&))
{
  std::unique_ptr<Projeto> p(cria(pasta()));
  size_t bytes = 0;
  const bool primeiro = estado.range(0) == 0;
  if (!primeiro)
    p->instantaneo();
  for (auto _ : estado) {
    estado.PauseTiming();
    if (primeiro)
      p.reset(cria(pasta()));
    p->adicionaSemente(new Semente(1, 1, 4.0f));
    estado.ResumeTiming();
    const auto arquivos = p->instantaneo();
    estado.PauseTiming();
    bytes = 0;
    for (const auto& a : arquivos)
      bytes += a.conteudo().size();
    estado.ResumeTiming();
  }
  estado.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
}

void BM_InstantaneoDe10000Objetos(benchmark::State& estado) {
  instantaneo(estado, [](const std::string& onde) { return projetoGrande(onde); });
}
BENCHMARK(BM_InstantaneoDe10000Objetos)->Arg(0)->Arg(1)->ArgName("seguinte")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_InstantaneoDeUmHorizonteDe1MNos(benchmark::State& estado) { instantaneo(estado, projetoDeUmHorizonte); }
BENCHMARK(BM_InstantaneoDeUmHorizonteDe1MNos)->Arg(0)->Arg(1)->ArgName("seguinte")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The copy of the 10,000 objects' project written by the writer's thread (encoded, compared with
// the saved files, written whole and synced over the one before).
void BM_CopiaDe10000ObjetosGravada(benchmark::State& estado)
{
  const std::string onde = pasta();
  std::unique_ptr<Projeto> p(projetoGrande(onde));
  p->salva();
  for (auto _ : estado) {
    estado.PauseTiming();
    p->adicionaSemente(new Semente(1, 1, 4.0f));
    const auto arquivos = p->instantaneo();
    estado.ResumeTiming();
    std::string caminho, erro;
    if (!CopiaContinua::guarda(onde, "medida", arquivos, &caminho, &erro))
      estado.SkipWithError(erro.c_str());
  }
  CopiaContinua::removeCopias(onde, "medida");
}
BENCHMARK(BM_CopiaDe10000ObjetosGravada)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
