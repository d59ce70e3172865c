// The save of a project of 10,000 objects (5,000 user 1D tables and 5,000 small horizons, one
// file each, every file synced): Projeto::salva over the folder it saved before, as "Salvar" does
// again and again, wall-clock time. The folder is TARN_BENCH_PASTA or ./bench-projeto-salva.
// bench/salva_projeto_antes_depois.sh builds this same program at an earlier commit and runs the
// two one after the other, printing both figures and their ratio.
#include <benchmark/benchmark.h>

#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "Lut1D.h"
#include "Projeto.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

const int TABELAS = 5000, HORIZONTES = 5000;

std::string pasta()
{
  const char* p = std::getenv("TARN_BENCH_PASTA");
  std::string s = p != nullptr && *p != '\0' ? p : "bench-projeto-salva";
  mkdir(s.c_str(), 0777);
  return s;
}

Projeto* projeto(const std::string& onde)
{
  Projeto* p = new Projeto("medida", onde.c_str(), "Tempo", GridVolumetrico(1, 3, 1, 1, 4, 1, 0.0f, 28.0f, 4.0f));
  for (int i = 0; i < TABELAS; ++i) {
    Lut1D* l = new Lut1D(256);
    l->setNome(("tabela_" + std::to_string(i)).c_str());
    l->insereMarca(i % 256, 0.25f, 0.5f, 0.75f);
    p->adicionaLut1D(l);
  }
  for (int i = 0; i < HORIZONTES; ++i) {
    Horizonte* h = new Horizonte();
    h->setNome(("horizonte_" + std::to_string(i)).c_str());
    h->setGrid(GridVolumetrico(1, 3, 1, 1, 4, 1, 0.0f, 20.0f, 4.0f));
    h->alocaNos(4, 3);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) {
        h->setAtributo(r, c, 127);
        h->setAltura(r, c, static_cast<float>(4 * (r + c + i % 3)));
      }
    h->setLut1D(p->getLut1DPadrao());
    p->adicionaHorizonte(h);
  }
  return p;
}

void BM_SalvaProjetoDe10000Objetos(benchmark::State& estado)
{
  const std::string onde = pasta();
  std::unique_ptr<Projeto> p(projeto(onde));
  // The first save makes the files; the measured ones replace them.
  p->salva();
  for (auto _ : estado)
    p->salva();
  estado.counters["objetos"] = TABELAS + HORIZONTES;
}
BENCHMARK(BM_SalvaProjetoDe10000Objetos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
