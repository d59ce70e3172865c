// SEG-Y reading: a 200 x 200 x 1000 IBM-float volume (big-endian, 171 MB) loaded trace by trace
// and quantised to one byte per sample in memory, and the IBM conversion on its own.
// The file is TARN_BENCH_SEGY (default: tarn_bench_200x200x1000.sgy in the temporary folder);
// it is written first when it is missing or has another size. bench/segy_vs_segyio.py runs
// this and the same load with segyio on the same file and prints the ratio.
// Every rate here is over wall-clock time (UseRealTime), the clock the script times segyio on.
//
// The codes go into a new VolumeUChar (time fastest, then crossline, then inline: the file's own
// trace order) through Quantizador. The SEG-Y volume file that will hand traces to
// VolumeUChar's own loader is not built yet, so the load here walks the traces with SegY.
#include <benchmark/benchmark.h>

#include "ApoioMedida.h"
#include "Quantizador.h"
#include "SegY.h"
#include "VolumeUChar.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int NUM_INLINES = 200;
const int NUM_CROSSLINES = 200;
const int NUM_AMOSTRAS = 1000;
const int64_t NUM_TRACOS = int64_t{NUM_INLINES} * NUM_CROSSLINES;
const int64_t TOTAL_AMOSTRAS = NUM_TRACOS * NUM_AMOSTRAS;
// Amplitudes stay inside +-LIMITE; the quantiser maps that range to 0..255.
const float LIMITE = 1000.0f;

// A layered synthetic volume: reflections that dip across the survey, plus a little texture.
void criaVolume(const std::string& nome)
{
  std::vector<char> bin(400, 0);
  grava16(&bin[16], 4000);
  grava16(&bin[20], NUM_AMOSTRAS);
  grava16(&bin[24], 1);
  std::string texto = "C 1 VOLUME SINTETICO PARA MEDIDA DE LEITURA";
  texto.resize(3200, ' ');
  SegY s(nome.c_str(), texto.c_str(), bin.data());
  // segyio's default keys, so that both readers find the geometry without options.
  s.setParametrosLeitura(189, 193, 181, 185, true);
  std::vector<float> traco(NUM_AMOSTRAS);
  for (int il = 0; il < NUM_INLINES; ++il)
    for (int xl = 0; xl < NUM_CROSSLINES; ++xl) {
      char h[240] = {};
      grava16(h + 114, NUM_AMOSTRAS);
      grava16(h + 116, 4000);
      s.setLine(h, 1000 + il);
      s.setCrossline(h, 2000 + xl);
      s.setCoordX(h, 400000.0 + 25.0 * xl);
      s.setCoordY(h, 7000000.0 + 25.0 * il);
      const double mergulho = 0.15 * il + 0.08 * xl;
      for (int k = 0; k < NUM_AMOSTRAS; ++k) {
        double t = k + mergulho;
        double v = 600.0 * std::sin(0.21 * t) * std::cos(0.013 * t) + 250.0 * std::sin(0.7 * t + 0.01 * il * xl);
        traco[k] = static_cast<float>(std::fmax(-LIMITE, std::fmin(LIMITE, v)));
      }
      s.gravaTraco(h, traco.data());
    }
}

const std::string& volume()
{
  static const std::string nome = [] {
    const std::string n = caminhoDeMedida("TARN_BENCH_SEGY", "tarn_bench_200x200x1000.sgy");
    garanteArquivo(n, 3600 + NUM_TRACOS * (240 + 4 * NUM_AMOSTRAS), [&] { criaVolume(n); });
    return n;
  }();
  return nome;
}

// Reads every trace of the file, converts it and quantises it into the volume's codes.
void carregaVolume(const std::string& nome, VolumeUChar* volume, const Quantizador& q, std::vector<float>* traco)
{
  SegY s(nome.c_str());
  s.setParametrosLeitura(189, 193, 181, 185, true);
  char h[240];
  int n = 0;
  unsigned char* destino = volume->getAmostras();
  unsigned char* const fim = destino + TOTAL_AMOSTRAS;
  while (destino + NUM_AMOSTRAS <= fim && s.leTraco(h, NUM_AMOSTRAS * 4, traco->data(), &n) == 0) {
    q.quantiza(traco->data(), destino, n);
    destino += n;
  }
  volume->amostrasAlteradas();
}

double somaCodigos(VolumeUChar* volume)
{
  double soma = 0;
  for (int64_t i = 0; i < TOTAL_AMOSTRAS; ++i)
    soma += volume->getAmostras()[i];
  return soma;
}

// The whole load: open, allocate a new volume, read every trace, convert, quantise into it.
// Allocating includes the first touch of its 40 MB, page by page.
void BM_CargaVolumeQuantizado(benchmark::State& state)
{
  const std::string& nome = volume();
  std::vector<float> traco(NUM_AMOSTRAS);
  const Quantizador q(-LIMITE, LIMITE, -LIMITE, LIMITE, 0);
  double soma = 0;
  for (auto _ : state) {
    VolumeUChar volume(NUM_AMOSTRAS, NUM_CROSSLINES, NUM_INLINES);
    volume.setQuantizador(&q);
    carregaVolume(nome, &volume, q, &traco);
    benchmark::DoNotOptimize(volume.getAmostras());
    benchmark::ClobberMemory();
    state.PauseTiming();
    soma = somaCodigos(&volume); // compared with the peer's by the script
    state.ResumeTiming();
  }
  state.counters["soma_codigos"] = soma;
  state.SetItemsProcessed(state.iterations() * TOTAL_AMOSTRAS);
  state.SetBytesProcessed(state.iterations() * (TOTAL_AMOSTRAS * 4 + NUM_TRACOS * 240));
}
BENCHMARK(BM_CargaVolumeQuantizado)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The same load into a volume already allocated: the reading, conversion and quantisation.
void BM_RecargaVolumeQuantizado(benchmark::State& state)
{
  const std::string& nome = volume();
  std::vector<float> traco(NUM_AMOSTRAS);
  const Quantizador q(-LIMITE, LIMITE, -LIMITE, LIMITE, 0);
  VolumeUChar volume(NUM_AMOSTRAS, NUM_CROSSLINES, NUM_INLINES);
  volume.setQuantizador(&q);
  for (auto _ : state) {
    carregaVolume(nome, &volume, q, &traco);
    benchmark::DoNotOptimize(volume.getAmostras());
    benchmark::ClobberMemory();
  }
  state.counters["soma_codigos"] = somaCodigos(&volume);
  state.SetItemsProcessed(state.iterations() * TOTAL_AMOSTRAS);
}
BENCHMARK(BM_RecargaVolumeQuantizado)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The same reading without the quantiser: where the time of the load goes.
void BM_LeituraTracos(benchmark::State& state)
{
  const std::string& nome = volume();
  std::vector<float> traco(NUM_AMOSTRAS);
  for (auto _ : state) {
    SegY s(nome.c_str());
    char h[240];
    int n = 0;
    while (s.leTraco(h, NUM_AMOSTRAS * 4, traco.data(), &n) == 0)
      benchmark::DoNotOptimize(traco.data());
  }
  state.SetItemsProcessed(state.iterations() * TOTAL_AMOSTRAS);
}
BENCHMARK(BM_LeituraTracos)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

// Quantising one trace of reals.
void BM_Quantizacao(benchmark::State& state)
{
  std::vector<float> traco(NUM_AMOSTRAS);
  for (int k = 0; k < NUM_AMOSTRAS; ++k)
    traco[k] = static_cast<float>(LIMITE * std::sin(0.1 * k));
  std::vector<unsigned char> codigos(NUM_AMOSTRAS);
  const Quantizador q(-LIMITE, LIMITE, -LIMITE, LIMITE, 0);
  for (auto _ : state) {
    q.quantiza(traco.data(), codigos.data(), NUM_AMOSTRAS);
    benchmark::DoNotOptimize(codigos.data());
  }
  state.SetItemsProcessed(state.iterations() * NUM_AMOSTRAS);
}
BENCHMARK(BM_Quantizacao)->UseRealTime();

// IBM words of one trace (big-endian, as in the file) to reals, in place as the reader does.
void BM_ConversaoIbmIeee(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  std::vector<float> ieee(n);
  for (int k = 0; k < n; ++k)
    ieee[k] = static_cast<float>(LIMITE * std::sin(0.1 * k));
  std::vector<uint32_t> ibm(n);
  converte_ieee_ibm(ieee.data(), ibm.data(), n, false);
  std::vector<uint32_t> trabalho(n);
  for (auto _ : state) {
    std::memcpy(trabalho.data(), ibm.data(), 4 * static_cast<size_t>(n));
    converte_ibm_ieee(trabalho.data(), reinterpret_cast<float*>(trabalho.data()), n, false);
    benchmark::DoNotOptimize(trabalho.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ConversaoIbmIeee)->Arg(1000)->Arg(1 << 20)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
