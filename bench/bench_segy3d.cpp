// The SEG-Y geometry scan of a 250,000-trace file (500 inlines x 500 crosslines, IBM floats,
// big-endian), with the page cache warm: the whole scan at once (keys, times, amplitude range
// of every sample, corners) and the stepped scan as the volume-file factory runs it (on the
// scan's own thread, the steps waiting for it).
// The file is TARN_BENCH_SEGY3D (default: tarn_bench_segy3d_500x500x<n>.sgy in the temporary
// folder), with TARN_BENCH_SEGY3D_AMOSTRAS samples per trace (default 250); it is written first
// when it is missing or has another size. bench/segy3d_vs_segyio.py runs this beside segyio
// reading the two key words of every trace header of the same file and prints the ratio.
// Each scan runs on one thread (argument 1) and on every core (argument 0): the script times the
// first pinned to one core beside segyio, and the second on every core beside the first.
// Every rate here is over wall-clock time (UseRealTime), the clock the script times segyio on.
// With --curtos it runs instead the scan of short traces: files of some 256 MB of traces of 1, 25,
// 100 and 1000 IEEE samples (1 sample: 2^20 traces and more), each scanned at once on one thread
// and on every core, and read through the page cache on every core, in turns (three, medians
// printed; the size and the turns can be set, see bytesCurtos and turnosCurtos): the rates, every core against one thread (goal: at least 1 x at every length), the
// memory each scan added to the process's peak and that peak, and the every-core scan against the page-cache read of the same
// file (goal: at most 1.5 x its time), with the load average.
#include <benchmark/benchmark.h>

#include "ApoioMedida.h"
#include "SegY.h"
#include "SegY3D.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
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

// The stepped scan as the factory's loop steps it: the scan on its own thread, each step waiting
// a few milliseconds for its end.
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

// ---- Short traces ----

const int AMOSTRAS_CURTAS[] = {1, 25, 100, 1000};
const int CROSSLINES_CURTOS = 1024;

// The files' size: some 256 MB, or TARN_BENCH_SEGY3D_CURTOS_MB (4096 gives the 4 GB SEG-Y of
// bench_quantizar at 1000 samples).
int64_t bytesCurtos()
{
  const char* e = std::getenv("TARN_BENCH_SEGY3D_CURTOS_MB");
  const long long mb = e != nullptr ? std::atoll(e) : 0;
  return mb > 0 ? static_cast<int64_t>(mb) << 20 : int64_t{1} << 28;
}

// Turns of each length: 3, or TARN_BENCH_SEGY3D_CURTOS_TURNOS on a busy machine.
int turnosCurtos()
{
  const char* e = std::getenv("TARN_BENCH_SEGY3D_CURTOS_TURNOS");
  const int n = e != nullptr ? std::atoi(e) : 0;
  return n > 0 ? n : 3;
}

int inlinesCurtos(int amostras)
{
  const int64_t tracos = bytesCurtos() / (240 + 4 * int64_t{amostras});
  return static_cast<int>(std::max<int64_t>(8, (tracos + CROSSLINES_CURTOS - 1) / CROSSLINES_CURTOS));
}

// IEEE floats, big-endian, keys at 189 and 193, inline-sorted.
std::string arquivoCurto(int amostras)
{
  const int inlines = inlinesCurtos(amostras);
  const std::string nome =
      caminhoDeMedida("TARN_BENCH_SEGY3D_CURTOS", "tarn_bench_segy3d_curtos") + "_" + std::to_string(amostras) + ".sgy";
  garanteArquivo(nome, 3600 + int64_t{inlines} * CROSSLINES_CURTOS * (240 + 4 * int64_t{amostras}), [&] {
    std::vector<char> bin(400, 0);
    grava16(&bin[16], 4000);
    grava16(&bin[20], amostras);
    grava16(&bin[24], 5);
    std::string texto = "C 1 ARQUIVO SINTETICO DE TRACOS CURTOS";
    texto.resize(3200, ' ');
    SegY s(nome.c_str(), texto.c_str(), bin.data());
    s.setCodigoFormato(5);
    s.setParametrosLeitura(189, 193, 181, 185, true);
    std::vector<float> traco(static_cast<size_t>(amostras));
    for (int il = 0; il < inlines; ++il)
      for (int xl = 0; xl < CROSSLINES_CURTOS; ++xl) {
        char h[240] = {};
        grava16(h + 114, amostras);
        grava16(h + 116, 4000);
        s.setLine(h, 1 + il);
        s.setCrossline(h, 1 + xl);
        s.setCoordX(h, 10.0 * xl);
        s.setCoordY(h, 10.0 * il);
        for (int k = 0; k < amostras; ++k)
          traco[static_cast<size_t>(k)] = static_cast<float>(std::sin(0.01 * (k + il + xl)));
        s.gravaTraco(h, traco.data());
      }
  });
  return nome;
}

struct Varrida {
  double segundos = 0;
  double memoria = 0; // bytes the scan added to the peak
  double pico = 0;    // the process's peak during the scan
  bool certa = false;
};

// The whole scan at once on the threads given (1: the one-thread walk, 0: every core).
Varrida varreCurto(const std::string& nome, int amostras, int threads)
{
  Varrida v;
  SegY3D::setThreads(threads);
  SegY leitor(nome.c_str());
  leitor.setSwap(true);
  leitor.setParametrosLeitura(189, 193, 181, 185, true);
  const int64_t antes = picoMemoria(true);
  const auto t0 = std::chrono::steady_clock::now();
  try {
    SegY3D s(&leitor, nullptr);
    v.segundos = segundosPassados(t0);
    v.certa = s.getLinhaFinal() == inlinesCurtos(amostras) && s.getCdpFinal() == CROSSLINES_CURTOS;
  } catch (...) {
    v.segundos = segundosPassados(t0);
  }
  const int64_t pico = picoMemoria(false);
  v.memoria = antes >= 0 && pico >= 0 ? static_cast<double>(pico - antes) : -1;
  v.pico = static_cast<double>(pico);
  SegY3D::setThreads(0);
  return v;
}

int curtos()
{
  const int nucleos = static_cast<int>(std::thread::hardware_concurrency());
  std::printf("varredura de geometria de tracos curtos, de uma vez, arquivos de ~%.0f MB lidos duas vezes antes; "
              "uma thread, todos os nucleos (%d) e a leitura do arquivo pelo cache de paginas em todos os nucleos, "
              "em %d turnos (medianas):\n",
              bytesCurtos() / 1e6, nucleos, turnosCurtos());
  bool taxaOk = true, limiteOk = true;
  // TARN_BENCH_SEGY3D_CURTOS_AMOSTRAS=n runs that length alone.
  std::vector<int> comprimentos(std::begin(AMOSTRAS_CURTAS), std::end(AMOSTRAS_CURTAS));
  if (const char* e = std::getenv("TARN_BENCH_SEGY3D_CURTOS_AMOSTRAS"))
    comprimentos = {std::max(1, std::atoi(e))};
  for (int amostras : comprimentos) {
    const std::string nome = arquivoCurto(amostras);
    aquece(nome);
    const std::string cargaAntes = textoCarga();
    std::vector<double> uma, todos, cache, razao, limite;
    double memUma = 0, memTodos = 0, picoUma = 0, picoTodos = 0;
    bool certas = true;
    for (int turno = 0; turno < turnosCurtos(); ++turno) {
      const Varrida u = varreCurto(nome, amostras, 1);
      const Varrida t = varreCurto(nome, amostras, 0);
      const double c = segundosLeituraCache(nome, nucleos, SegY3D::BYTES_POR_PEDACO);
      certas = certas && u.certa && t.certa;
      uma.push_back(u.segundos);
      todos.push_back(t.segundos);
      cache.push_back(c);
      razao.push_back(u.segundos / t.segundos);
      limite.push_back(c > 0 ? t.segundos / c : 0);
      memUma = std::max(memUma, u.memoria);
      memTodos = std::max(memTodos, t.memoria);
      picoUma = std::max(picoUma, u.pico);
      picoTodos = std::max(picoTodos, t.pico);
    }
    const double tracos = double(inlinesCurtos(amostras)) * CROSSLINES_CURTOS;
    const double r = mediana(razao), l = mediana(limite);
    taxaOk = taxaOk && r >= 1.0;
    limiteOk = limiteOk && l <= 1.5;
    std::printf("  %4d amostras (%.0f tracos): uma thread %.0f ms (%.2f M tracos/s; memoria +%.1f MB, pico %.1f MB), "
                "todos os nucleos %.0f ms (%.2f M tracos/s; +%.1f MB, pico %.1f MB): %.2f x uma thread; leitura pelo "
                "cache em todos os nucleos %.0f ms: varredura %.2f x ela%s (%s, depois %s)\n",
                amostras, tracos, 1e3 * mediana(uma), tracos / mediana(uma) / 1e6, memUma / 1e6, picoUma / 1e6,
                1e3 * mediana(todos), tracos / mediana(todos) / 1e6, memTodos / 1e6, picoTodos / 1e6, r,
                1e3 * mediana(cache), l,
                certas ? "" : " [GEOMETRIA ERRADA]", cargaAntes.c_str(), textoCarga().c_str());
    if (!std::getenv("TARN_BENCH_MANTEM"))
      std::remove(nome.c_str());
  }
  std::printf("meta varredura em todos os nucleos >= 1 x uma thread em cada comprimento: %s\n",
              taxaOk ? "atingida" : "NAO atingida");
  std::printf("meta varredura em todos os nucleos <= 1.5 x a leitura pelo cache em todos os nucleos: %s\n",
              limiteOk ? "atingida" : "NAO atingida");
  return 0;
}

} // namespace

int main(int argc, char** argv)
{
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--curtos") == 0)
      return curtos();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
