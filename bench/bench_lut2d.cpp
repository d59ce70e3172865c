// The 2D transfer-function editor's statistics over two 256 x 256 x 1000-sample byte volumes
// (65.5 million pairs):
// - the secondary choice: the joint histogram of the codes and the regression line through the
//   real values (the volumes' reals made afresh each time, as at a first choice);
// - the AVO distances: the spread and the largest perpendicular distance from that line;
// beside numpy doing the same on the same codes and value tables in the same run (bincount on
// the codes, polyfit and the distances on the real values). Every rate is over wall-clock time
// (UseRealTime), the clock numpy is timed on; the ratios are printed at the end.
#include <benchmark/benchmark.h>

#include "Quantizador.h"
#include "Sequencia2D.h"
#include "VolumeUChar.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const int NT = 1000, NXL = 256, NIL = 256;

std::map<std::string, double>& medidas()
{
  static std::map<std::string, double> m;
  return m;
}

struct Volumes {
  std::unique_ptr<VolumeUChar> primario, secundario;
  float a = 0, b = 0;
};

// The secondary follows the primary along a line with noise; both quantisers uniform over
// ranges of their own.
Volumes& volumes()
{
  static Volumes v;
  if (v.primario)
    return v;
  v.primario.reset(new VolumeUChar(NT, NXL, NIL));
  v.secundario.reset(new VolumeUChar(NT, NXL, NIL));
  unsigned char* c1 = v.primario->getAmostras();
  unsigned char* c2 = v.secundario->getAmostras();
  const int64_t n = static_cast<int64_t>(NT) * NXL * NIL;
  uint32_t e = 2463534242u;
  for (int64_t k = 0; k < n; ++k) {
    e ^= e << 13;
    e ^= e >> 17;
    e ^= e << 5;
    const int p = static_cast<int>((e & 0xFF) + ((e >> 8) & 0xFF)) / 2;
    const int q = 30 + p * 3 / 4 + static_cast<int>((e >> 16) & 0x1F) - 16;
    c1[k] = static_cast<unsigned char>(p);
    c2[k] = static_cast<unsigned char>(q < 0 ? 0 : (q > 255 ? 255 : q));
  }
  Quantizador q1(-2000.0f, 3000.0f, -2000.0f, 3000.0f, 0), q2(-1.5f, 2.5f, -1.5f, 2.5f, 0);
  v.primario->setQuantizador(&q1);
  v.secundario->setQuantizador(&q2);
  return v;
}

void BM_EscolhaSecundaria(benchmark::State& state)
{
  Volumes& v = volumes();
  std::vector<uint32_t> h(Sequencia2D::CELULAS);
  double total = 0;
  for (auto _ : state) {
    v.primario->amostrasAlteradas();
    v.secundario->amostrasAlteradas();
    const auto inicio = std::chrono::steady_clock::now();
    Sequencia2D s(v.primario.get(), v.secundario.get());
    s.histograma2D(h.data());
    s.regressaoLinear(&v.a, &v.b);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    benchmark::DoNotOptimize(h.data());
  }
  medidas()["escolha"] = total / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(NT) * NXL * NIL);
}
BENCHMARK(BM_EscolhaSecundaria)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DistanciasAVO(benchmark::State& state)
{
  Volumes& v = volumes();
  Sequencia2D s(v.primario.get(), v.secundario.get());
  if (v.a == 0 && v.b == 0)
    s.regressaoLinear(&v.a, &v.b);
  float sigma = 0, maior = 0;
  const auto inicio = std::chrono::steady_clock::now();
  for (auto _ : state) {
    s.desvios(v.a, v.b, &sigma, &maior);
    benchmark::DoNotOptimize(sigma);
  }
  medidas()["distancias"] =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count() / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(NT) * NXL * NIL);
  state.counters["sigma"] = sigma;
  state.counters["maior"] = maior;
}
BENCHMARK(BM_DistanciasAVO)->Unit(benchmark::kMillisecond)->UseRealTime();

// numpy on the same codes and value tables: seconds of its best run, one "name value" a line.
const char* const PAR =
    "import sys, time, numpy as np\n"
    "d = sys.argv[1]\n"
    "c1 = np.fromfile(d + '/c1.u8', dtype=np.uint8)\n"
    "c2 = np.fromfile(d + '/c2.u8', dtype=np.uint8)\n"
    "t1 = np.fromfile(d + '/t1.f4', dtype='<f4')\n"
    "t2 = np.fromfile(d + '/t2.f4', dtype='<f4')\n"
    "def escolha():\n"
    "  h = np.bincount(c2.astype(np.int64) * 256 + c1, minlength=65536)\n"
    "  x = t1[c1]; y = t2[c2]\n"
    "  return np.polyfit(x, y, 1)\n"
    "def distancias(a, b):\n"
    "  x = t1[c1]; y = t2[c2]\n"
    "  dist = (y - a - b * x) / np.sqrt(b * b + 1)\n"
    "  return np.sqrt(np.sum(dist.astype(np.float64) ** 2) / (len(dist) - 1)), np.max(np.abs(dist))\n"
    "def melhor(f, n):\n"
    "  t = []\n"
    "  for _ in range(n):\n"
    "    i = time.perf_counter(); r = f(); t.append(time.perf_counter() - i)\n"
    "  return min(t), r\n"
    "te, (b, a) = melhor(escolha, 2)\n"
    "print('escolha', te)\n"
    "td, (s, m) = melhor(lambda: distancias(np.float32(a), np.float32(b)), 2)\n"
    "print('distancias', td)\n";

void grava(const std::string& caminho, const void* dados, size_t n)
{
  FILE* f = std::fopen(caminho.c_str(), "wb");
  if (f == nullptr)
    return;
  std::fwrite(dados, 1, n, f);
  std::fclose(f);
}

} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::map<std::string, double>& m = medidas();
  if (m.empty())
    return 0;
  // numpy's inputs, then numpy; the volumes' memory goes back first.
  const char* tmp = std::getenv("TMPDIR");
  const std::string dir = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/tarn_bench_lut2d";
  std::system(("mkdir -p " + dir).c_str());
  {
    Volumes& v = volumes();
    const size_t n = static_cast<size_t>(NT) * NXL * NIL;
    grava(dir + "/c1.u8", v.primario->getAmostras(), n);
    grava(dir + "/c2.u8", v.secundario->getAmostras(), n);
    float t1[256], t2[256];
    for (int k = 0; k < 256; ++k) {
      t1[k] = v.primario->getQuantizador()->tabela(k);
      t2[k] = v.secundario->getQuantizador()->tabela(k);
    }
    grava(dir + "/t1.f4", t1, sizeof t1);
    grava(dir + "/t2.f4", t2, sizeof t2);
    v.primario.reset();
    v.secundario.reset();
  }
  const std::string script = dir + "/par.py", saida = dir + "/par.txt";
  FILE* s = std::fopen(script.c_str(), "w");
  if (s == nullptr)
    return 0;
  std::fputs(PAR, s);
  std::fclose(s);
  if (std::system(("/usr/bin/python3 " + script + " " + dir + " > " + saida).c_str()) != 0)
    std::printf("numpy did not run\n");
  FILE* r = std::fopen(saida.c_str(), "r");
  if (r != nullptr) {
    char nome[64];
    double segundos;
    std::printf("\n");
    while (std::fscanf(r, "%63s %lf", nome, &segundos) == 2)
      if (m.count(nome))
        std::printf("%-12s ours %.3f s, numpy %.3f s: %.2fx\n", nome, m[nome], segundos, segundos / m[nome]);
    std::fclose(r);
  }
  std::system(("rm -rf " + dir).c_str());
  return 0;
}
