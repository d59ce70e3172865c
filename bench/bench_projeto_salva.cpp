// The save of a project of 10,000 objects (5,000 user 1D tables and 5,000 small horizons, one
// file each, every file synced): Projeto::salva over the folder it saved before, as "Salvar" does
// again and again, wall-clock time. The folder is TARN_BENCH_PASTA or ./bench-projeto-salva.
// bench/salva_projeto_antes_depois.sh builds this same program at an earlier commit and runs the
// two one after the other, printing both figures and their ratio.
#include <benchmark/benchmark.h>

#include "ApoioProjetoGrande.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>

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

} // namespace

BENCHMARK_MAIN();
