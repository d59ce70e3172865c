// The envelope kernel (the Hilbert transform of a trace plus sqrt(x^2 + h^2), as the attribute
// computes each trace) on one thread at trace lengths from 100 to 4000 (8 M samples each, beside
// scipy at the same length, as a table), over 40,000 traces of 1000 samples on every core
// (checked bit-identical to one thread), scipy beside it in the same run
// (numpy.abs(scipy.signal.hilbert(x, axis=-1)) with /usr/bin/python3 on the same array, read
// from a file), and a whole Envelope run over a 200 x 200 x 1000 float DVP through the attribute
// process's steps, files included, with the loop's longest pause. Rates are samples over
// wall-clock time; the ratios to scipy and the goals (one thread at least 2x scipy at every
// length; the whole run at least 5x scipy's kernel at n = 1000 with no pause of 50 ms) are
// printed at the end.
#include <benchmark/benchmark.h>

#include "ApoioMedida.h"
#include "ArquivoDVP.h"
#include "AtributoProcesso.h"
#include "Envelope.h"
#include "GridVolumetrico.h"
#include "Processo.h"
#include "TransformadaHilbert.h"
#include "processos.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const int NUM_TRACOS = 40000;

std::map<std::string, double> taxas; // samples per second, by measure

// The first numTracos traces of n samples (the same prefix whatever the count).
const std::vector<float>& tracos(int n, int numTracos = NUM_TRACOS)
{
  static std::map<int, std::vector<float>> cache;
  std::vector<float>& v = cache[n];
  if (v.size() < static_cast<size_t>(numTracos) * n) {
    v.resize(static_cast<size_t>(numTracos) * n);
    uint32_t s = 12345;
    for (int k = 0; k < numTracos; ++k)
      for (int i = 0; i < n; ++i) {
        s = s * 1664525u + 1013904223u;
        const double ruido = (s >> 8) / 16777216.0 - 0.5;
        v[static_cast<size_t>(k) * n + i] =
            static_cast<float>(100 * std::sin(0.05 * i * (1 + k % 7)) + 30 * std::cos(0.31 * i) + 20 * ruido);
      }
  }
  return v;
}

// The envelope of traces [de, ate) with one record, as the attribute computes each trace.
void envelopes(TransformadaHilbert* t, const float* x, float* saida, int n, int de, int ate)
{
  Envelope envelope;
  for (int k = de; k < ate; ++k) {
    const float* xt = x + static_cast<size_t>(k) * n;
    carregaTransformadaHilbert(t, xt);
    envelope.calculaSaida(xt, aplicaTransformadaHilbertNoRegistro(t), saida + static_cast<size_t>(k) * n, n);
  }
}

double segundosDesde(std::chrono::steady_clock::time_point inicio)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

// Trace lengths of the one-thread table: round, odd, prime (751, 1009, 1501, 2003, 3989) and
// powers of two from 100 to 4000.
const int COMPRIMENTOS[] = {100,  127,  128,  200,  251,  256,  300,  400,  500,  512,  600,  700,  751,
                            800,  900,  997,  999,  1000, 1001, 1009, 1024, 1250, 1500, 1501, 1750, 2000,
                            2003, 2048, 2500, 3000, 3001, 3500, 3989, 4000};
// Samples of each one-thread measure (and of scipy's beside it).
const int64_t AMOSTRAS_TABELA = 8000000;
std::map<int, double> taxasPorComprimento;

void BM_EnvelopeUmaThread(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  const int numTracos = static_cast<int>(std::min<int64_t>(NUM_TRACOS, AMOSTRAS_TABELA / n));
  const std::vector<float>& todos = tracos(n, numTracos);
  std::vector<float> saida(static_cast<size_t>(numTracos) * n);
  TransformadaHilbert* t = criaTransformadaHilbert(n);
  double melhor = 0;
  for (auto _ : state) {
    auto inicio = std::chrono::steady_clock::now();
    envelopes(t, todos.data(), saida.data(), n, 0, numTracos);
    benchmark::DoNotOptimize(saida.data());
    melhor = std::max(melhor, static_cast<double>(saida.size()) / segundosDesde(inicio));
  }
  liberaTransformadaHilbert(t);
  taxasPorComprimento[n] = melhor;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(saida.size()));
}
BENCHMARK(BM_EnvelopeUmaThread)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int n : COMPRIMENTOS)
        b->Arg(n);
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_EnvelopeTodosOsNucleos(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  const std::vector<float>& x = tracos(n);
  const int nucleos = std::max(1u, std::thread::hardware_concurrency());
  std::vector<float> referencia(x.size()), saida(x.size());
  {
    TransformadaHilbert* t = criaTransformadaHilbert(n);
    envelopes(t, x.data(), referencia.data(), n, 0, NUM_TRACOS);
    liberaTransformadaHilbert(t);
  }
  // One record per thread, planned here, before the threads run.
  std::vector<TransformadaHilbert*> registros;
  for (int i = 0; i < nucleos; ++i)
    registros.push_back(criaTransformadaHilbert(n));
  double melhor = 0;
  for (auto _ : state) {
    auto inicio = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < nucleos; ++i) {
      const int de = static_cast<int>(static_cast<int64_t>(NUM_TRACOS) * i / nucleos);
      const int ate = static_cast<int>(static_cast<int64_t>(NUM_TRACOS) * (i + 1) / nucleos);
      threads.emplace_back(envelopes, registros[i], x.data(), saida.data(), n, de, ate);
    }
    for (std::thread& th : threads)
      th.join();
    melhor = std::max(melhor, static_cast<double>(x.size()) / segundosDesde(inicio));
  }
  for (TransformadaHilbert* t : registros)
    liberaTransformadaHilbert(t);
  const bool identico = std::memcmp(referencia.data(), saida.data(), saida.size() * sizeof(float)) == 0;
  state.counters["identico"] = identico ? 1 : 0;
  state.counters["threads"] = nucleos;
  if (!identico)
    state.SkipWithError("results differ from one thread");
  taxas["todos os nucleos n=" + std::to_string(n)] = melhor;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(x.size()));
}
BENCHMARK(BM_EnvelopeTodosOsNucleos)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole Envelope run over a 200 x 200 x 1000 float DVP (160 MB) through the attribute
// process's steps, the output written over the last run's, with the loop's longest pause: the
// start (configura, which plans the transform the first time a length is seen in the process)
// or a step, whichever is longer, over every run.
double maiorPausaMs = 0;
void BM_EnvelopeExecucaoCompleta(benchmark::State& state)
{
  const GridVolumetrico grid(1, 200, 1, 1, 200, 1, 0.0f, 3996.0f, 4.0f);
  const std::string entradaDvp = caminhoDeMedida("TARN_BENCH_ENVELOPE", "tarn_bench_envelope_200x200x1000.dvp");
  std::string dat = entradaDvp.substr(0, entradaDvp.size() - 4) + ".dat";
  garanteArquivo(dat, int64_t{200} * 200 * 1000 * 4, [&] {
    ArquivoDVP a;
    a.setNomeArquivo(entradaDvp.c_str());
    a.setTipoAtributo("float");
    a.setGrid(grid);
    a.iniciaEscrita();
    const std::vector<float>& x = tracos(1000);
    for (int k = 0; k < 200 * 200; ++k)
      a.gravaTraco(const_cast<float*>(x.data()) + static_cast<size_t>(k % NUM_TRACOS) * 1000);
    a.terminaEscrita();
  });
  const std::string saidaDvp = entradaDvp.substr(0, entradaDvp.size() - 4) + "_env.dvp";
  double melhor = 0;
  for (auto _ : state) {
    ArquivoDVP entrada(entradaDvp.c_str());
    Envelope e;
    AtributoProcesso p(&e);
    GridVolumetrico g(grid);
    auto inicio = std::chrono::steady_clock::now();
    std::unique_ptr<ArquivoVolumetrico> saida(p.configura(&entrada, &g, saidaDvp.c_str()));
    double maiorPausa = segundosDesde(inicio);
    while (p.getEstado() != Processo::ENCERRADO) {
      auto passo = std::chrono::steady_clock::now();
      processos_executa_passo();
      maiorPausa = std::max(maiorPausa, segundosDesde(passo));
    }
    melhor = std::max(melhor, 200.0 * 200 * 1000 / segundosDesde(inicio));
    maiorPausaMs = std::max(maiorPausaMs, 1000 * maiorPausa);
    if (!e.concluido())
      state.SkipWithError("the run did not conclude");
  }
  taxas["execucao completa 200x200x1000"] = melhor;
  state.counters["pausa_ms"] = maiorPausaMs;
  state.SetItemsProcessed(state.iterations() * int64_t{200} * 200 * 1000);
}
BENCHMARK(BM_EnvelopeExecucaoCompleta)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// scipy.signal.hilbert at every length of the table, the best of three on the same number of
// samples: samples per second by length. The n = 1000 traces are also written for it, so that its
// n = 1000 figure is on the very traces measured here.
std::map<int, double> taxasScipy()
{
  std::map<int, double> taxas;
  const std::string arquivo = caminhoDeMedida("TARN_BENCH_ENVELOPE_F32", "tarn_bench_envelope_40000x1000.f32");
  const std::vector<float>& x = tracos(1000);
  FILE* f = std::fopen(arquivo.c_str(), "wb");
  if (f == nullptr)
    return taxas;
  std::fwrite(x.data(), sizeof(float), x.size(), f);
  std::fclose(f);
  std::string comprimentos;
  for (int n : COMPRIMENTOS)
    comprimentos += " " + std::to_string(n);
  const std::string script =
      "import sys, time, numpy as np, scipy.signal\n"
      "base = np.fromfile(sys.argv[1], '<f4')\n"
      "for n in map(int, sys.argv[3:]):\n"
      "    k = min(40000, int(sys.argv[2]) // n)\n"
      "    x = base[:k * 1000].reshape(k, 1000) if n == 1000 else np.resize(base, k * n).reshape(k, n)\n"
      "    melhor = 0\n"
      "    for _ in range(3):\n"
      "        t = time.perf_counter(); e = np.abs(scipy.signal.hilbert(x, axis=-1)); t = time.perf_counter() - t\n"
      "        melhor = max(melhor, x.size / t)\n"
      "    print(n, melhor, flush=True)\n";
  const std::string py = arquivo + ".py";
  f = std::fopen(py.c_str(), "w");
  if (f == nullptr)
    return taxas;
  std::fputs(script.c_str(), f);
  std::fclose(f);
  const std::string comando = "/usr/bin/python3 " + py + " " + arquivo + " " + std::to_string(AMOSTRAS_TABELA) + comprimentos;
  FILE* p = popen(comando.c_str(), "r");
  if (p != nullptr) {
    int n;
    double taxa;
    while (std::fscanf(p, "%d %lf", &n, &taxa) == 2)
      taxas[n] = taxa;
    pclose(p);
  }
  std::remove(arquivo.c_str());
  return taxas;
}

} // namespace

int main(int argc, char** argv)
{
  rodaMedidas(&argc, argv);
  const std::map<int, double> scipy = taxasScipy();
  const auto s1000 = scipy.find(1000);
  const double scipy1000 = s1000 != scipy.end() ? s1000->second : 0;
  imprimeTaxas(taxas, "scipy n=1000", scipy1000);
  if (maiorPausaMs > 0)
    std::printf("execucao completa: pausa mais longa do laco (inicio ou passo) %.1f ms\n", maiorPausaMs);
  int piorN = 0;
  double piorRazao = 0;
  if (!taxasPorComprimento.empty()) {
    std::printf("\n%6s %16s %16s %8s\n", "n", "uma thread M/s", "scipy M/s", "razao");
    for (const auto& t : taxasPorComprimento) {
      const auto par = scipy.find(t.first);
      const double sp = par != scipy.end() ? par->second : 0;
      const double razao = sp > 0 ? t.second / sp : 0.0;
      std::printf("%6d %16.2f %16.2f %8.2f\n", t.first, t.second / 1e6, sp / 1e6, razao);
      if (sp > 0 && (piorN == 0 || razao < piorRazao)) {
        piorN = t.first;
        piorRazao = razao;
      }
    }
  }
  // The goals, from the figures above.
  std::printf("\n");
  if (piorN > 0)
    std::printf("meta uma thread >= 2x scipy em cada n: menor razao %.2f (n = %d): %s\n", piorRazao, piorN,
                piorRazao >= 2 ? "atingida" : "NAO atingida");
  const auto completa = taxas.find("execucao completa 200x200x1000");
  if (completa != taxas.end() && scipy1000 > 0) {
    const double razao = completa->second / scipy1000;
    std::printf("meta execucao completa >= 5x scipy n=1000 com pausa < 50 ms: %.2fx, %.1f ms: %s\n", razao,
                maiorPausaMs, razao >= 5 && maiorPausaMs < 50 ? "atingida" : "NAO atingida");
  }
  return 0;
}
