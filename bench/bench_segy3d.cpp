// The SEG-Y geometry scan of a 250,000-trace file (500 inlines x 500 crosslines, IBM floats,
// big-endian), with the page cache warm: the whole scan at once (keys, times, amplitude range
// of every sample, corners) and the stepped scan as the volume-file factory runs it.
// The file is TARN_BENCH_SEGY3D (default: tarn_bench_segy3d_500x500x<n>.sgy in the temporary
// folder), with TARN_BENCH_SEGY3D_AMOSTRAS samples per trace (default 250); it is written first
// when it is missing or has another size. bench/segy3d_vs_segyio.py runs this beside segyio
// reading the two key words of every trace header of the same file and prints the ratio.
// Each scan runs on one thread (argument 1) and on every core (argument 0): the script times the
// first pinned to one core beside segyio, and the second on every core beside the first.
// Every rate here is over wall-clock time (UseRealTime), the clock the script times segyio on.
#include <benchmark/benchmark.h>

#include "ApoioMedida.h"
#include "SegY.h"
#include "SegY3D.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int NUM_INLINES = 500;
const int NUM_CROSSLINES = 500;
const int64_t NUM_TRACOS = int64_t{NUM_INLINES} * NUM_CROSSLINES;

int numAmostras()
{
  const char* e = std::getenv("TARN_BENCH_SEGY3D_AMOSTRAS");
  const int n = e != nullptr ? std::atoi(e) : 0;
  return n > 0 && n <= 32767 ? n : 250;
}

// Inline-sorted, segyio's default key positions (189, 193), coordinates on a grid turned by
// 20 degrees, a delay of 40 ms, layered amplitudes.
void criaArquivo(const std::string& nome, int amostras)
{
  std::vector<char> bin(400, 0);
  grava16(&bin[16], 2000);
  grava16(&bin[20], amostras);
  grava16(&bin[24], 1);
  std::string texto = "C 1 ARQUIVO SINTETICO PARA MEDIDA DA IDENTIFICACAO DE GEOMETRIA";
  texto.resize(3200, ' ');
  SegY s(nome.c_str(), texto.c_str(), bin.data());
  s.setParametrosLeitura(189, 193, 181, 185, true);
  std::vector<float> traco(static_cast<size_t>(amostras));
  const double c = std::cos(0.349), sn = std::sin(0.349);
  for (int il = 0; il < NUM_INLINES; ++il)
    for (int xl = 0; xl < NUM_CROSSLINES; ++xl) {
      char h[240] = {};
      grava16(h + 70, -100);
      grava16(h + 108, 40);
      grava16(h + 114, amostras);
      grava16(h + 116, 2000);
      s.setLine(h, 1000 + il);
      s.setCrossline(h, 2000 + 2 * xl);
      s.setCoordX(h, 400000.0 + 12.5 * xl * c - 25.0 * il * sn);
      s.setCoordY(h, 7000000.0 + 12.5 * xl * sn + 25.0 * il * c);
      for (int k = 0; k < amostras; ++k)
        traco[static_cast<size_t>(k)] =
            static_cast<float>(600.0 * std::sin(0.21 * (k + 0.15 * il + 0.08 * xl)) + 0.5 * ((il * 31 + xl * 17 + k) % 97));
      s.gravaTraco(h, traco.data());
    }
}

const std::string& arquivo()
{
  static const std::string nome = [] {
    const int amostras = numAmostras();
    const std::string n =
        caminhoDeMedida("TARN_BENCH_SEGY3D", "tarn_bench_segy3d_500x500x" + std::to_string(amostras) + ".sgy");
    garanteArquivo(n, 3600 + NUM_TRACOS * (240 + 4 * int64_t{amostras}), [&] { criaArquivo(n, amostras); });
    return n;
  }();
  return nome;
}

void confere(benchmark::State& state, const SegY3D& v)
{
  if (v.getLinhaInicial() != 1000 || v.getLinhaFinal() != 1000 + NUM_INLINES - 1 || v.getIncrementoLinha() != 1 ||
      v.getCdpInicial() != 2000 || v.getCdpFinal() != 2000 + 2 * (NUM_CROSSLINES - 1) || v.getIncrementoCdp() != 2)
    state.SkipWithError("wrong geometry");
}

void conta(benchmark::State& state, int amostras)
{
  state.SetItemsProcessed(state.iterations() * NUM_TRACOS);
  state.SetBytesProcessed(state.iterations() * NUM_TRACOS * (240 + 4 * int64_t{amostras}));
  state.counters["amostras"] = amostras;
  state.counters["tracos"] = static_cast<double>(NUM_TRACOS);
  state.counters["threads"] = static_cast<double>(state.range(0));
}

// The whole scan at once, as the SEG-Y volume file runs it: open the file, walk every trace.
void BM_VarreduraDeUmaVez(benchmark::State& state)
{
  const std::string& nome = arquivo();
  SegY3D::setThreads(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    SegY leitor(nome.c_str());
    leitor.setParametrosLeitura(189, 193, 181, 185, true);
    SegY3D v(&leitor, nullptr);
    confere(state, v);
    benchmark::DoNotOptimize(v.getMaiorValor());
  }
  conta(state, numAmostras());
}
BENCHMARK(BM_VarreduraDeUmaVez)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The stepped scan: one run (an inline) per step, as the factory's loop gives them.
void BM_VarreduraPassoAPasso(benchmark::State& state)
{
  const std::string& nome = arquivo();
  SegY3D::setThreads(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    SegY leitor(nome.c_str());
    leitor.setParametrosLeitura(189, 193, 181, 185, true);
    SegY3D v(&leitor);
    v.inicia();
    while (v.getEstado() != Processo::ENCERRADO)
      v.executaPasso();
    confere(state, v);
  }
  conta(state, numAmostras());
}
BENCHMARK(BM_VarreduraPassoAPasso)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
