// The envelope kernel (the Hilbert transform of a trace plus sqrt(x^2 + h^2)) over 40,000 float
// traces of 999, 1000 and 1024 samples on one thread, the same traces spread over every core
// (checked bit-identical to one thread), scipy beside it in the same run
// (numpy.abs(scipy.signal.hilbert(x, axis=-1)) with /usr/bin/python3 on the same array, read
// from a file), and a whole Envelope run over a 200 x 200 x 1000 float DVP through the attribute
// process's steps, files included. Rates are samples over wall-clock time; the ratios to scipy
// are printed at the end.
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

const std::vector<float>& tracos(int n)
{
  static std::map<int, std::vector<float>> cache;
  std::vector<float>& v = cache[n];
  if (v.empty()) {
    v.resize(static_cast<size_t>(NUM_TRACOS) * n);
    uint32_t s = 12345;
    for (int k = 0; k < NUM_TRACOS; ++k)
      for (int i = 0; i < n; ++i) {
        s = s * 1664525u + 1013904223u;
        const double ruido = (s >> 8) / 16777216.0 - 0.5;
        v[static_cast<size_t>(k) * n + i] =
            static_cast<float>(100 * std::sin(0.05 * i * (1 + k % 7)) + 30 * std::cos(0.31 * i) + 20 * ruido);
      }
  }
  return v;
}

// The envelope of traces [de, ate) with one record.
void envelopes(TransformadaHilbert* t, const float* x, float* saida, int n, int de, int ate)
{
  std::vector<double> duplo(static_cast<size_t>(n)), h(static_cast<size_t>(n));
  for (int k = de; k < ate; ++k) {
    const float* xt = x + static_cast<size_t>(k) * n;
    float* st = saida + static_cast<size_t>(k) * n;
    for (int i = 0; i < n; ++i)
      duplo[i] = xt[i];
    aplicaTransformadaHilbert(t, duplo.data(), h.data());
    for (int i = 0; i < n; ++i)
      st[i] = static_cast<float>(std::sqrt(h[i] * h[i] + duplo[i] * duplo[i]));
  }
}

double segundosDesde(std::chrono::steady_clock::time_point inicio)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

void BM_EnvelopeUmaThread(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  const std::vector<float>& x = tracos(n);
  std::vector<float> saida(x.size());
  TransformadaHilbert* t = criaTransformadaHilbert(n);
  double melhor = 0;
  for (auto _ : state) {
    auto inicio = std::chrono::steady_clock::now();
    envelopes(t, x.data(), saida.data(), n, 0, NUM_TRACOS);
    benchmark::DoNotOptimize(saida.data());
    melhor = std::max(melhor, static_cast<double>(x.size()) / segundosDesde(inicio));
  }
  liberaTransformadaHilbert(t);
  taxas["uma thread n=" + std::to_string(n)] = melhor;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(x.size()));
}
BENCHMARK(BM_EnvelopeUmaThread)->Arg(999)->Arg(1000)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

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
// process's steps.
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
    while (p.getEstado() != Processo::ENCERRADO)
      processos_executa_passo();
    melhor = std::max(melhor, 200.0 * 200 * 1000 / segundosDesde(inicio));
    if (!e.concluido())
      state.SkipWithError("the run did not conclude");
  }
  taxas["execucao completa 200x200x1000"] = melhor;
  state.SetItemsProcessed(state.iterations() * int64_t{200} * 200 * 1000);
}
BENCHMARK(BM_EnvelopeExecucaoCompleta)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// scipy on the same traces of 1000 samples: the best of three, in samples per second.
double taxaScipy()
{
  const std::string arquivo = caminhoDeMedida("TARN_BENCH_ENVELOPE_F32", "tarn_bench_envelope_40000x1000.f32");
  const std::vector<float>& x = tracos(1000);
  FILE* f = std::fopen(arquivo.c_str(), "wb");
  if (f == nullptr)
    return 0;
  std::fwrite(x.data(), sizeof(float), x.size(), f);
  std::fclose(f);
  const std::string script =
      "import sys, time, numpy as np, scipy.signal\n"
      "x = np.fromfile(sys.argv[1], '<f4').reshape(-1, 1000)\n"
      "melhor = 0\n"
      "for _ in range(3):\n"
      "    t = time.perf_counter(); e = np.abs(scipy.signal.hilbert(x, axis=-1)); t = time.perf_counter() - t\n"
      "    melhor = max(melhor, x.size / t)\n"
      "print(melhor)\n";
  const std::string py = arquivo + ".py";
  f = std::fopen(py.c_str(), "w");
  if (f == nullptr)
    return 0;
  std::fputs(script.c_str(), f);
  std::fclose(f);
  const double taxa = numeroDoComando("/usr/bin/python3 " + py + " " + arquivo);
  std::remove(arquivo.c_str());
  return taxa;
}

} // namespace

int main(int argc, char** argv)
{
  rodaMedidas(&argc, argv);
  imprimeTaxas(taxas, "scipy n=1000", taxaScipy());
  return 0;
}
