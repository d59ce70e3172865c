// The volume filters and the horizon tracker. The eigenstructure coherence of a 400-sample x
// 100 x 100 byte volume one sample at a time, in lanes on one thread and in lanes over every
// core (both checked byte-identical to the first), the steps of a run over inlines of
// 1000 x 1000 samples (each step bounded in time, so the longest must stay under the window
// loop's 50 ms), and numpy on the same volume in the same run (bench/eigenstructure_numpy.py: sliding
// windows, an einsum covariance, batched eigvalsh). Without aims: the directional coherence of
// the same volume as a float DVP, the Laplacian of the byte volume, and the tracker's traces per
// second over a 1000 x 1000 survey. Rates are samples (or traces) over wall-clock time; the
// ratios are printed at the end.
#include <benchmark/benchmark.h>

#include "ApoioMedida.h"
#include "ArquivoDVP.h"
#include "CoerenciaDirecional.h"
#include "Eigenstructure.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "Laplaciano.h"
#include "LarguraVetorial.h"
#include "Lista.h"
#include "Processo.h"
#include "RastreadorOtimizador.h"
#include "Relogio.h"
#include "Semente.h"
#include "VolumeUChar.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const int NT = 400, NXL = 100, NIL = 100;
const double AMOSTRAS = double(NT) * NXL * NIL;

std::map<std::string, double> taxas; // samples (or traces) per second, by measure
std::vector<double> passosInline;     // seconds of each step over a 1000 x 1000 inline
std::vector<unsigned char> referencia; // the per-sample form's bytes

double segundosDesde(std::chrono::steady_clock::time_point inicio)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

// A dipping event over noise, so that the ratios spread over their whole range.
void preenche(VolumeUChar& v)
{
  int nt = 0, nxl = 0, nil = 0;
  v.getDimensoes(&nt, &nxl, &nil);
  uint32_t s = 4242;
  for (int i = 0; i < nil; ++i)
    for (int j = 0; j < nxl; ++j)
      for (int t = 0; t < nt; ++t) {
        s = s * 1664525u + 1013904223u;
        const double x = 127 + 90 * std::sin(0.3 * (t - 0.4 * j - 0.25 * i)) + ((s >> 24) % 41) - 20.0;
        v.getAmostras()[t + (j + static_cast<size_t>(i) * nxl) * nt] =
            static_cast<unsigned char>(std::min(255.0, std::max(0.0, x)));
      }
}

VolumeUChar& volume()
{
  static VolumeUChar v(NT, NXL, NIL);
  static bool feito = false;
  if (!feito) {
    preenche(v);
    feito = true;
  }
  return v;
}

// Runs the filter through its steps as the window's loop does (a step that only waited for a
// date is followed by a sleep until then); answers the result's bytes and adds the seconds of
// each step to passos.
std::vector<unsigned char> filtra(FiltroVolumetrico& f, VolumeUChar& v, std::vector<double>* passos = nullptr)
{
  f.configura(&v);
  f.inicia();
  while (f.getEstado() != Processo::ENCERRADO) {
    auto inicio = std::chrono::steady_clock::now();
    f.executaPasso();
    if (passos != nullptr)
      passos->push_back(segundosDesde(inicio));
    if (f.getEstado() != Processo::ENCERRADO && f.soAguardou()) {
      // A step that waits for the filter's own threads has no date: their end wakes the
      // program's loop; here the filter is looked at again a millisecond later.
      const int64_t falta = f.getPrazo() == Processo::SEM_PRAZO ? 1 : f.getPrazo() - Relogio::agoraMs();
      if (falta > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(falta));
    }
  }
  Volume** r = nullptr;
  f.getResultados(&r);
  std::unique_ptr<VolumeUChar> resultado(static_cast<VolumeUChar*>(r[0]));
  const unsigned char* d = resultado->getAmostras();
  int nt = 0, nxl = 0, nil = 0;
  v.getDimensoes(&nt, &nxl, &nil);
  return std::vector<unsigned char>(d, d + static_cast<size_t>(nt) * nxl * nil);
}

void eigenstructure(benchmark::State& state, int largura, int threads, const std::string& nome)
{
  double melhor = 0;
  std::vector<unsigned char> bytes;
  for (auto _ : state) {
    LarguraVetorial::limita(largura);
    Eigenstructure f;
    f.setThreads(threads);
    auto inicio = std::chrono::steady_clock::now();
    bytes = filtra(f, volume());
    melhor = std::max(melhor, AMOSTRAS / segundosDesde(inicio));
  }
  LarguraVetorial::limita(LarguraVetorial::doProcessador());
  if (referencia.empty())
    referencia = bytes;
  const bool identico = bytes == referencia;
  state.counters["identico"] = identico ? 1 : 0;
  if (!identico)
    state.SkipWithError("bytes differ from the per-sample form");
  taxas[nome] = melhor;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(AMOSTRAS));
}

// Registered first, so that the others compare with its bytes.
void BM_EigenstructureAmostraPorAmostra(benchmark::State& state)
{
  eigenstructure(state, LarguraVetorial::NENHUMA, 1, "eigenstructure amostra por amostra");
}
BENCHMARK(BM_EigenstructureAmostraPorAmostra)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_EigenstructureUmaThread(benchmark::State& state)
{
  eigenstructure(state, LarguraVetorial::doProcessador(), 1, "eigenstructure uma thread");
}
BENCHMARK(BM_EigenstructureUmaThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_EigenstructureTodosOsNucleos(benchmark::State& state)
{
  state.counters["threads"] = std::max(1u, std::thread::hardware_concurrency());
  eigenstructure(state, LarguraVetorial::doProcessador(), 0, "eigenstructure todos os nucleos");
}
BENCHMARK(BM_EigenstructureTodosOsNucleos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The steps over inlines of 1000 x 1000 samples (three inlines, so the middle one has
// neighbours on both sides), the scaling into bytes included: the median and the longest.
void BM_EigenstructurePassoInline1000x1000(benchmark::State& state)
{
  VolumeUChar v(1000, 1000, 3);
  preenche(v);
  for (auto _ : state) {
    Eigenstructure f;
    filtra(f, v, &passosInline);
  }
  state.counters["pior_passo_s"] = *std::max_element(passosInline.begin(), passosInline.end());
  state.SetItemsProcessed(state.iterations() * int64_t{3000000});
}
BENCHMARK(BM_EigenstructurePassoInline1000x1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Laplaciano(benchmark::State& state)
{
  double melhor = 0;
  for (auto _ : state) {
    Laplaciano f;
    auto inicio = std::chrono::steady_clock::now();
    filtra(f, volume());
    melhor = std::max(melhor, AMOSTRAS / segundosDesde(inicio));
  }
  taxas["laplaciano"] = melhor;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(AMOSTRAS));
}
BENCHMARK(BM_Laplaciano)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The same volume as a float DVP, through the attribute's whole run, files included.
void BM_CoerenciaDirecional(benchmark::State& state)
{
  const GridVolumetrico grid(1, NIL, 1, 1, NXL, 1, 0.0f, 4.0f * (NT - 1), 4.0f);
  const std::string dvp = caminhoDeMedida("TARN_BENCH_COERENCIA", "tarn_bench_coerencia_400x100x100.dvp");
  const std::string dat = dvp.substr(0, dvp.size() - 4) + ".dat";
  garanteArquivo(dat, int64_t{NT} * NXL * NIL * 4, [&] {
    ArquivoDVP a;
    a.setNomeArquivo(dvp.c_str());
    a.setTipoAtributo("float");
    a.setGrid(grid);
    a.iniciaEscrita();
    std::vector<float> traco(NT);
    for (int k = 0; k < NXL * NIL; ++k) {
      const unsigned char* b = volume().getAmostras() + static_cast<size_t>(k) * NT;
      for (int t = 0; t < NT; ++t)
        traco[t] = b[t] - 127.0f;
      a.gravaTraco(traco.data());
    }
    a.terminaEscrita();
  });
  const std::string saida = dvp.substr(0, dvp.size() - 4) + "_coer.dvp";
  double melhor = 0;
  for (auto _ : state) {
    ArquivoDVP entrada(dvp.c_str());
    CoerenciaDirecional c;
    GridVolumetrico g(grid);
    auto inicio = std::chrono::steady_clock::now();
    std::unique_ptr<ArquivoVolumetrico> r(c.calcula(&entrada, &g, saida.c_str()));
    melhor = std::max(melhor, AMOSTRAS / segundosDesde(inicio));
    if (!r || !c.concluido())
      state.SkipWithError("the run did not conclude");
  }
  taxas["coerencia direcional"] = melhor;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(AMOSTRAS));
}
BENCHMARK(BM_CoerenciaDirecional)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

double ricker(double t)
{
  const double a = (M_PI * 0.12 * t) * (M_PI * 0.12 * t);
  return (1 - 2 * a) * std::exp(-a);
}

// A dipping Ricker reflector over a 1000 x 1000 survey of 48-sample traces, tracked from one
// seed in its middle to the end: traces accepted per second, and the share of the run spent
// re-meshing the horizon.
double parteMalha = -1;
void BM_RastreadorTracos(benchmark::State& state)
{
  const int nt = 48, nxl = 1000, nil = 1000;
  VolumeUChar v(nt, nxl, nil);
  v.setGrid(GridVolumetrico(1, nil, 1, 1, nxl, 1, 0.0f, 4.0f * (nt - 1), 4.0f));
  auto pico = [](int u, int w) { return 24 + 6 * std::sin(u / 90.0) + 5 * std::cos(w / 70.0); };
  for (int w = 0; w < nil; ++w)
    for (int u = 0; u < nxl; ++u)
      for (int t = 0; t < nt; ++t)
        v.getAmostras()[t + (u + static_cast<size_t>(w) * nxl) * nt] =
            static_cast<unsigned char>(std::lround(127 + 110 * ricker(t - pico(u, w))));
  double melhor = 0;
  for (auto _ : state) {
    Horizonte h;
    h.setNome("horizonte001");
    Semente s(500, 500, 4.0f * std::lround(pico(499, 499)));
    Lista sementes;
    sementes.adiciona(&s);
    RastreadorOtimizador r;
    auto inicio = std::chrono::steady_clock::now();
    r.inicia(&h, &v, &sementes);
    while (r.getEstado() != Processo::ENCERRADO)
      r.executaPasso();
    const double segundos = segundosDesde(inicio);
    if (double(nxl) * nil / segundos > melhor) {
      melhor = double(nxl) * nil / segundos;
      parteMalha = r.getSegundosMalha() / segundos;
      // The run as it was when every re-meshing read the whole horizon: the same run with one
      // whole re-meshing, timed here, in place of each of the 10,000 partial ones.
      auto t = std::chrono::steady_clock::now();
      for (int k = 0; k < 20; ++k) {
        h.atualizaFaixaTempo();
        h.atualizaMalha();
      }
      const double inteira = segundosDesde(t) / 20;
      taxas["rastreador (tracos), malha inteira a cada 100 passos"] =
          double(nxl) * nil / (segundos - r.getSegundosMalha() + inteira * (double(nxl) * nil / 100));
    }
    sementes.limpa();
  }
  taxas["rastreador (tracos)"] = melhor;
  state.SetItemsProcessed(state.iterations() * int64_t{1000000});
}
BENCHMARK(BM_RastreadorTracos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// numpy on the same volume, read from a file: the best of two runs, in samples per second.
double taxaNumpy()
{
  const std::string arquivo = caminhoDeMedida("TARN_BENCH_EIGEN_U8", "tarn_bench_eigen_400x100x100.u8");
  FILE* f = std::fopen(arquivo.c_str(), "wb");
  if (f == nullptr)
    return 0;
  std::fwrite(volume().getAmostras(), 1, static_cast<size_t>(AMOSTRAS), f);
  std::fclose(f);
  const std::string comando = std::string("/usr/bin/python3 ") + SCRIPT_NUMPY + " " + arquivo + " " +
                              std::to_string(NT) + " " + std::to_string(NXL) + " " + std::to_string(NIL) + " 2";
  const double taxa = numeroDoComando(comando);
  std::remove(arquivo.c_str());
  return taxa;
}

} // namespace

int main(int argc, char** argv)
{
  rodaMedidas(&argc, argv);
  imprimeTaxas(taxas, "numpy eigenstructure", taxaNumpy(), "eigenstructure");
  std::printf("(%s)\n", textoCarga().c_str());
  if (!passosInline.empty()) {
    // Which step was the longest: the first, the last (the end: the threads joined, the buffers
    // let go) or one between (the runs' steps one after another).
    const size_t k = static_cast<size_t>(std::max_element(passosInline.begin(), passosInline.end()) - passosInline.begin());
    std::sort(passosInline.begin(), passosInline.end());
    std::printf("eigenstructure over inlines of 1000 x 1000, %zu steps: median %.1f ms, longest %.1f ms, step %zu of "
                "the runs' steps in turn (goal: under 50 ms)  (%s)\n",
                passosInline.size(), 1e3 * passosInline[passosInline.size() / 2], 1e3 * passosInline.back(), k + 1,
                textoCarga().c_str());
  }
  if (parteMalha >= 0)
    std::printf("rastreador 1000 x 1000: %.1f %% do tempo na malha\n", 100 * parteMalha);
  return 0;
}
