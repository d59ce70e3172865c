// The envelope, each goal a ratio measured in one run, with the load average beside every
// figure (busy machines slow both sides of a ratio alike):
// - one thread against two peers at trace lengths from 100 to 8192 (every 100, odd, prime,
//   power-of-two ones and lengths with a large prime factor; TARN_BENCH_ENVELOPE_PASSO=k adds
//   every k-th length, TARN_BENCH_ENVELOPE_COMPRIMENTOS=100,512 takes only the lengths listed). The first is scipy.signal.hilbert (numpy.abs of it, /usr/bin/python3), fed
//   the same traces in single precision (float32, as the files hold them) and in double precision
//   (float64, as Tarn computes the transform), its memory kept between calls: glibc's allocator
//   would otherwise give the temporaries of the double-precision calls (32 MB each, above its
//   mmap threshold) back to the system at every call, and each call would fault fresh pages in.
//   The second is the limit: FFTW's own double-precision pair, r2c then c2r of the length the
//   kernel transforms (the trace length on the direct way and on the way by a prime factor, the
//   padded length on the padded way), out of place, with plans measured now (twice, the faster
//   kept), on one thread, in a process of its own (its measured plans would otherwise join the
//   wisdom this process plans the kernel with). Every side is timed at its best. Against scipy,
//   for each length the three are timed in turns, three times each, and each keeps its best;
//   each timing, ours as scipy's, is itself the best of several calls in a row on the same
//   traces. Against FFTW's pair, both sides are timed in short windows, many in turns, the best
//   kept (below). Goals: at least 1.5x scipy in single and 3x scipy in double precision at every
//   length, and, on the direct or the padded way, at least 0.6x FFTW's pair below 1024 samples
//   (where a trace's own passes weigh most beside its transforms) and 0.75x from 1024 on (the
//   ratio on the way by a prime factor, which goes round FFTW's slow transforms of such lengths,
//   is printed beside, with no goal);
// - the kernel over every core (40,000 traces of 1000 samples, checked bit-identical to one
//   thread);
// - whole "Envelope" runs over float DVP files of 0.25, 1 and 4 GB (traces of 1000 samples; the
//   files are made in the temporary folder, synced, and removed at the end) through the
//   attribute process stepped as the window's loop steps it, from configura to its end: files
//   read and written, with the loop's longest pause (configura or a step). Before each run the
//   all-core kernel is timed again (the middle of three timings); goal: the run at least 0.8x the
//   bound that holds, the kernel or the disk (an output larger than the room the system leaves
//   for dirty pages is written at the disk's rate, measured here past the page cache on as many
//   bytes as the run writes), and no pause of 50 ms; and at least the lower of 0.6x the all-core
//   kernel and 0.9x the disk, whatever the dirty room (the output goes past the page cache, in
//   large ordered pieces, at the disk's pace). Each run's seconds per GB is printed beside
//   the disk's for the same bytes, and its longest pause with the step that made it (the process
//   and the stage the scheduler noted). The CPU time per sample of the run and of the kernel is
//   printed too.
// - whole "Envelope" runs at 0.25, 1 and 4 GB whose output replaces the output of the turn before
//   (synced, its pages still cached, as an old output the system kept), in turns with runs that
//   have no old output; also (0.25 and 1 GB) with the machine's memory held by another process,
//   which fills and keeps all but a few GB (letting some go should the machine run short). A
//   replacing run is reported done only once its new data is on the disk, so its end waits for
//   the bytes still dirty when the last trace was written; those bytes, that wait and the rate
//   between them are printed beside the disk's write rate, measured at each size. Goal: the
//   median of the replacing runs at most 1.1x the median of the new ones, or, where the run must
//   wait for the disk, its end at least 0.8x the disk's write rate for the bytes still to write.
// Rates are samples over wall-clock time.
#include <benchmark/benchmark.h>

#include "ApoioMedida.h"
#include "ArquivoDVP.h"
#include "BlocoTracos.h"
#include "AtributoProcesso.h"
#include "Envelope.h"
#include "GridVolumetrico.h"
#include "Processo.h"
#include "Relogio.h"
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
#include <set>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <fftw3.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const int NUM_TRACOS = 40000;

std::map<int, std::vector<float>> cacheTracos;

// The first numTracos traces of n samples (the same prefix whatever the count).
const std::vector<float>& tracos(int n, int numTracos = NUM_TRACOS)
{
  std::vector<float>& v = cacheTracos[n];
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

// ---- One thread against scipy and against FFTW's pair ----

std::vector<int> comprimentos()
{
  // TARN_BENCH_ENVELOPE_COMPRIMENTOS=100,512,1024 takes those lengths alone (a quick look at a few).
  if (const char* e = std::getenv("TARN_BENCH_ENVELOPE_COMPRIMENTOS")) {
    std::vector<int> c;
    for (const char* p = e; *p != '\0';) {
      char* fim = nullptr;
      const long n = std::strtol(p, &fim, 10);
      if (fim == p)
        break;
      if (n > 0 && n <= 8192)
        c.push_back(static_cast<int>(n));
      p = *fim == ',' ? fim + 1 : fim;
    }
    if (!c.empty())
      return c;
  }
  // Primes, odd lengths and lengths with a prime factor FFTW has no fast transform for (17, 23,
  // 29, 31, 37, 41 ...), which the every-100 lengths also meet.
  std::set<int> c = {127,  128,  251,  256,  512,  751,  997,  999,  1001, 1009, 1024, 1250, 1501, 1750,
                     2003, 2048, 2500, 2503, 3001, 3500, 3989, 4001, 4096, 4999, 5003, 6007, 6143, 7001,
                     7321, 7919, 8191, 8192};
  for (int n = 100; n <= 8192; n += 100)
    c.insert(n);
  if (const char* e = std::getenv("TARN_BENCH_ENVELOPE_PASSO")) {
    const int passo = std::atoi(e);
    for (int n = 100; passo > 0 && n <= 8192; n += passo)
      c.insert(n);
  }
  return std::vector<int>(c.begin(), c.end());
}

// Samples of each timing of the table, ours and the peers'.
const int64_t AMOSTRAS_TABELA = 2000000;

// scipy's side: each line "n bits" asks for the rate (samples/s) of scipy.signal.hilbert over
// as many traces of n samples as ours, of floats of that many bits (random ones: its speed does
// not depend on them; the same values in both precisions), at its best: the best of CHAMADAS
// calls in a row on the same traces.
const int CHAMADAS = 3;
const char* const SCIPY = R"PY(
import sys, time, numpy as np, scipy.signal
total, chamadas = int(sys.argv[1]), int(sys.argv[2])
cache = {}
for linha in sys.stdin:
    n, bits = (int(c) for c in linha.split())
    if (n, bits) not in cache:
        if any(c[0] != n for c in cache):
            cache.clear()  # one length at a time
        k = max(1, total // n)
        x32 = (np.random.default_rng(n).standard_normal((k, n)) * 100).astype(np.float32)
        cache[(n, bits)] = x32 if bits == 32 else x32.astype(np.float64)
    x = cache[(n, bits)]
    melhor = 0.0
    for _ in range(chamadas):
        t = time.perf_counter(); e = np.abs(scipy.signal.hilbert(x, axis=-1)); t = time.perf_counter() - t
        del e
        melhor = max(melhor, x.size / t)
    print(melhor, flush=True)
)PY";

// scipy started with its memory kept: glibc's allocator then serves every temporary from its
// heap, whose pages stay with the process between calls (by default a block above 32 MB is
// mapped for the call and given back to the system at its end). The variables are set only
// for the peer's start, read by its allocator as it starts.
class ScipyComMemoriaMantida {
public:
  ScipyComMemoriaMantida()
  {
    struct Variavel {
      const char* nome;
      bool tinha;
      std::string valor;
    };
    std::vector<Variavel> antes;
    for (const char* nome : {"MALLOC_MMAP_THRESHOLD_", "MALLOC_TRIM_THRESHOLD_"}) {
      const char* v = std::getenv(nome);
      antes.push_back({nome, v != nullptr, v != nullptr ? v : ""});
      setenv(nome, "1073741824", 1);
    }
    par.reset(new ParInterativo(caminhoDeMedida("TARN_BENCH_ENVELOPE_PY", "tarn_bench_envelope_scipy.py"), SCIPY,
                                {std::to_string(AMOSTRAS_TABELA), std::to_string(CHAMADAS)}));
    for (const Variavel& v : antes)
      if (v.tinha)
        setenv(v.nome, v.valor.c_str(), 1);
      else
        unsetenv(v.nome);
  }
  ParInterativo* operator->() { return par.get(); }

private:
  std::unique_ptr<ParInterativo> par;
};

// Against FFTW's pair both sides are timed in short windows of AMOSTRAS_JANELA samples, JANELAS
// windows a turn, TURNOS_PAR turns each, in turns, the best window kept: a window is seldom
// preempted, so the ratio compares the work itself even on a busy machine, where a timing of
// the whole table's traces is never undisturbed. Our windows walk through the table's traces,
// each trace read from memory as a run reads it.
const int AMOSTRAS_JANELA = 1 << 16;
const int JANELAS = 20;
const int TURNOS_PAR = 5;

// FFTW's own pair, the limit of the kernel: r2c then c2r of a length, out of place, plans
// measured (FFTW_MEASURE) on one thread, in a child process: measured plans join FFTW's wisdom,
// which in this process would serve the kernel's plans made after them (and change them, and
// their rounding, with the order in which lengths come). The child forgets any wisdom before
// it plans, so its plans are measured now, on this machine.
class ParFFTW {
public:
  ParFFTW()
  {
    int paraFilho[2], doFilho[2];
    // Close-on-exec: the peers started later (scipy) must not hold the pipes open.
    if (pipe2(paraFilho, O_CLOEXEC) != 0)
      return;
    if (pipe2(doFilho, O_CLOEXEC) != 0) {
      close(paraFilho[0]);
      close(paraFilho[1]);
      return;
    }
    pid = fork();
    if (pid == 0) {
      close(paraFilho[1]);
      close(doFilho[0]);
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      atende(paraFilho[0], doFilho[1]);
      _exit(0);
    }
    close(paraFilho[0]);
    close(doFilho[1]);
    if (pid < 0) {
      close(paraFilho[1]);
      close(doFilho[0]);
      return;
    }
    escrita = paraFilho[1];
    leitura = doFilho[0];
  }
  ~ParFFTW()
  {
    if (escrita >= 0)
      close(escrita);
    if (leitura >= 0)
      close(leitura);
    if (pid > 0)
      waitpid(pid, nullptr, 0);
  }
  ParFFTW(const ParFFTW&) = delete;
  ParFFTW& operator=(const ParFFTW&) = delete;
  bool ok() const { return pid > 0 && escrita >= 0 && leitura >= 0; }
  // Samples/s of traces of n samples through the pair of length m, the best of JANELAS windows
  // of tracosPorJanela traces (0 when the child fails). The plans of a length are measured the
  // first time it comes, before any timing.
  double taxa(int n, int m, int tracosPorJanela)
  {
    const int pedido[3] = {n, m, tracosPorJanela};
    double r = 0;
    if (!ok() || write(escrita, pedido, sizeof pedido) != static_cast<ssize_t>(sizeof pedido) ||
        read(leitura, &r, sizeof r) != static_cast<ssize_t>(sizeof r))
      return 0;
    return r;
  }

private:
  // The arrays of a length and its plans, measured twice apart (the wisdom forgotten before
  // each): a plan measured while the machine is busy may be a poor one, and the pair at its best
  // is the faster of the two.
  struct Par {
    double* entrada = nullptr;
    double* saida = nullptr;
    fftw_complex* espectro = nullptr;
    fftw_plan direto[2] = {}, inverso[2] = {};
  };

  static void atende(int de, int para)
  {
    std::map<int, Par> pares; // by length, planned once
    int pedido[3];
    while (read(de, pedido, sizeof pedido) == static_cast<ssize_t>(sizeof pedido)) {
      const int n = pedido[0], m = pedido[1], tracosPorJanela = pedido[2];
      Par& p = pares[m];
      if (p.entrada == nullptr) {
        const size_t mm = static_cast<size_t>(m);
        p.entrada = static_cast<double*>(fftw_malloc(sizeof(double) * mm));
        p.saida = static_cast<double*>(fftw_malloc(sizeof(double) * mm));
        p.espectro = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * (mm / 2 + 1)));
        for (int i = 0; i < 2; ++i) {
          fftw_forget_wisdom();
          p.direto[i] = fftw_plan_dft_r2c_1d(m, p.entrada, p.espectro, FFTW_MEASURE);
          p.inverso[i] = fftw_plan_dft_c2r_1d(m, p.espectro, p.saida, FFTW_MEASURE);
        }
      }
      double taxa = 0;
      if (p.direto[0] != nullptr && p.inverso[0] != nullptr && p.direto[1] != nullptr && p.inverso[1] != nullptr) {
        // A trace of n samples and the padding after it (planning with FFTW_MEASURE wrote over
        // the arrays).
        uint32_t s = 12345;
        for (int i = 0; i < m; ++i) {
          s = s * 1664525u + 1013904223u;
          p.entrada[i] = i < n ? 100.0 * ((s >> 8) / 16777216.0 - 0.5) : 0.0;
        }
        for (int janela = 0; janela < JANELAS; ++janela) {
          const fftw_plan direto = p.direto[janela % 2], inverso = p.inverso[janela % 2];
          const auto inicio = std::chrono::steady_clock::now();
          for (int k = 0; k < tracosPorJanela; ++k) {
            fftw_execute(direto);
            fftw_execute(inverso);
          }
          benchmark::DoNotOptimize(p.saida[0]);
          taxa = std::max(taxa, static_cast<double>(tracosPorJanela) * n / segundosPassados(inicio));
        }
      }
      if (write(para, &taxa, sizeof taxa) != static_cast<ssize_t>(sizeof taxa))
        break;
    }
  }

  pid_t pid = -1;
  int escrita = -1, leitura = -1;
};

// Ours in JANELAS windows of tracosPorJanela traces, from trace *proxima on (going round the
// numTracos traces): samples/s of the best window.
double nossaEmJanelas(TransformadaHilbert* t, const float* x, float* saida, int n, int numTracos, int tracosPorJanela,
                      int* proxima)
{
  double taxa = 0;
  for (int janela = 0; janela < JANELAS; ++janela) {
    if (*proxima + tracosPorJanela > numTracos)
      *proxima = 0;
    const auto inicio = std::chrono::steady_clock::now();
    envelopes(t, x, saida, n, *proxima, *proxima + tracosPorJanela);
    benchmark::DoNotOptimize(saida);
    taxa = std::max(taxa, static_cast<double>(tracosPorJanela) * n / segundosPassados(inicio));
    *proxima += tracosPorJanela;
  }
  return taxa;
}

struct Linha {
  double nossa = 0, scipy = 0, scipyDouble = 0; // scipy fed float32 and float64 traces
  double nossaJanelas = 0, par = 0;              // ours and FFTW's pair (at the length transformed) in windows
  // The envelope's amplitude pass alone (its double square root), on a trace in cache: ours can
  // reach at most amplitude / (amplitude + par) of the pair, whatever the rest costs.
  double amplitude = 0;
  int comprimento = 0;                           // that length
  std::string carga;
};
std::map<int, Linha> tabela;

// This thread held on the core it is on until the end of the scope, and the peers' processes
// started meanwhile with it (a child takes the mask). Each side on a core of its own compared the
// cores as much as the codes: on a virtual machine one core can run at two thirds of another's
// speed for seconds together (a busy neighbour on its other hardware thread), and the same
// lengths then came out slow in one run and not in the next.
class NumNucleo {
public:
  NumNucleo()
  {
    const int cpu = sched_getcpu();
    cpu_set_t um;
    CPU_ZERO(&um);
    if (cpu >= 0)
      CPU_SET(cpu, &um);
    fixado = cpu >= 0 && sched_getaffinity(0, sizeof antes, &antes) == 0 && sched_setaffinity(0, sizeof um, &um) == 0;
  }
  NumNucleo(const NumNucleo&) = delete;
  NumNucleo& operator=(const NumNucleo&) = delete;
  ~NumNucleo()
  {
    if (fixado)
      sched_setaffinity(0, sizeof antes, &antes);
  }

private:
  cpu_set_t antes{};
  bool fixado = false;
};

void BM_UmaThreadContraPares(benchmark::State& state)
{
  // Ours and the peers on one core: its speed, and whatever runs beside it, are the same for
  // both sides of each ratio.
  const NumNucleo nucleo;
  // The child first, while this process has no other child whose pipes it would inherit.
  ParFFTW par;
  ScipyComMemoriaMantida scipy;
  if (!scipy->ok() || !par.ok()) {
    state.SkipWithError("scipy or FFTW's pair could not be started");
    return;
  }
  for (auto _ : state) {
    for (int n : comprimentos()) {
      const int numTracos = static_cast<int>(std::max<int64_t>(1, AMOSTRAS_TABELA / n));
      const std::vector<float>& x = tracos(n, numTracos);
      std::vector<float> saida(static_cast<size_t>(numTracos) * n);
      TransformadaHilbert* t = criaTransformadaHilbert(n);
      Linha& l = tabela[n];
      l.comprimento = comprimentoTransformadaHilbert(n);
      const std::string simples = std::to_string(n) + " 32", duplo = std::to_string(n) + " 64";
      scipy->pede(simples); // makes scipy's traces before the timings
      scipy->pede(duplo);
      for (int volta = 0; volta < 3; ++volta) {
        // Ours as the peers': the best of as many passes in a row on the same traces.
        for (int chamada = 0; chamada < CHAMADAS; ++chamada) {
          const auto inicio = std::chrono::steady_clock::now();
          envelopes(t, x.data(), saida.data(), n, 0, numTracos);
          benchmark::DoNotOptimize(saida.data());
          l.nossa = std::max(l.nossa, static_cast<double>(saida.size()) / segundosPassados(inicio));
        }
        l.scipy = std::max(l.scipy, scipy->pede(simples));
        l.scipyDouble = std::max(l.scipyDouble, scipy->pede(duplo));
      }
      const int tracosPorJanela = std::max(1, std::min(numTracos, AMOSTRAS_JANELA / n));
      int proxima = 0;
      for (int volta = 0; volta < TURNOS_PAR; ++volta) {
        l.nossaJanelas = std::max(
            l.nossaJanelas, nossaEmJanelas(t, x.data(), saida.data(), n, numTracos, tracosPorJanela, &proxima));
        l.par = std::max(l.par, par.taxa(n, l.comprimento, tracosPorJanela));
      }
      {
        std::vector<double> h(static_cast<size_t>(n));
        carregaTransformadaHilbert(t, x.data());
        const double* feita = aplicaTransformadaHilbertNoRegistro(t);
        std::copy(feita, feita + n, h.begin());
        Envelope envelope;
        const int vezes = std::max(1, AMOSTRAS_JANELA / n);
        for (int janela = 0; janela < JANELAS; ++janela) {
          const auto inicio = std::chrono::steady_clock::now();
          for (int k = 0; k < vezes; ++k) {
            envelope.calculaSaida(x.data(), h.data(), saida.data(), n);
            benchmark::DoNotOptimize(saida.data());
          }
          l.amplitude = std::max(l.amplitude, static_cast<double>(vezes) * n / segundosPassados(inicio));
        }
      }
      l.carga = textoCarga();
      liberaTransformadaHilbert(t);
      if (n != 1000) // kept for the runs below
        cacheTracos.erase(n);
    }
  }
}
BENCHMARK(BM_UmaThreadContraPares)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// ---- Every core ----

// The kernel over every core at n = 1000, the middle of three timings (as the whole run is timed
// once, on a machine whose load comes and goes): samples/s; false when the threads' results
// differ from one thread's.
// CPU seconds (user and system, every thread) of the process so far.
double cpuDoProcesso()
{
  rusage r;
  getrusage(RUSAGE_SELF, &r);
  return r.ru_utime.tv_sec + r.ru_stime.tv_sec + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

double cpuPorAmostraKernel = 0;

bool kernelTodosOsNucleos(double* taxa)
{
  const int n = 1000;
  const std::vector<float>& x = tracos(n);
  const int nucleos = std::max(1u, std::thread::hardware_concurrency());
  static std::vector<float> referencia;
  if (referencia.empty()) {
    referencia.resize(x.size());
    TransformadaHilbert* t = criaTransformadaHilbert(n);
    envelopes(t, x.data(), referencia.data(), n, 0, NUM_TRACOS);
    liberaTransformadaHilbert(t);
  }
  std::vector<float> saida(x.size());
  std::vector<TransformadaHilbert*> registros;
  for (int i = 0; i < nucleos; ++i)
    registros.push_back(criaTransformadaHilbert(n));
  std::vector<double> taxas;
  const double cpuInicio = cpuDoProcesso();
  for (int volta = 0; volta < 3; ++volta) {
    const auto inicio = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < nucleos; ++i) {
      const int de = static_cast<int>(static_cast<int64_t>(NUM_TRACOS) * i / nucleos);
      const int ate = static_cast<int>(static_cast<int64_t>(NUM_TRACOS) * (i + 1) / nucleos);
      threads.emplace_back(envelopes, registros[i], x.data(), saida.data(), n, de, ate);
    }
    for (std::thread& th : threads)
      th.join();
    taxas.push_back(static_cast<double>(x.size()) / segundosPassados(inicio));
  }
  for (TransformadaHilbert* t : registros)
    liberaTransformadaHilbert(t);
  cpuPorAmostraKernel = (cpuDoProcesso() - cpuInicio) / (3.0 * static_cast<double>(x.size()));
  std::sort(taxas.begin(), taxas.end());
  *taxa = taxas[1];
  return std::memcmp(referencia.data(), saida.data(), saida.size() * sizeof(float)) == 0;
}

double kernelNucleos = 0;
std::string cargaNucleos;

void BM_EnvelopeTodosOsNucleos(benchmark::State& state)
{
  for (auto _ : state) {
    if (!kernelTodosOsNucleos(&kernelNucleos))
      state.SkipWithError("results differ from one thread");
    cargaNucleos = textoCarga();
  }
}
BENCHMARK(BM_EnvelopeTodosOsNucleos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// ---- Whole runs ----

// After a pass of the scheduler, the wait the window's loop makes: while every process only waits
// for its threads the loop sleeps until they wake it, here in turns of a millisecond (a run's end
// is seen at most that late). A loop that went straight on would spin on a core the run's threads
// share, which the window's never does.
void esperaComoOLaco()
{
  int64_t prazo = 0;
  if (processos_aguardam(&prazo) && prazo > Relogio::agoraMs())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

struct Execucao {
  double gb = 0;
  double taxa = 0, kernel = 0, pausaMs = 0, disco = 0, folga = 0, configuraMs = 0;
  double cache = 0; // the page cache's rate taking one new file from every core (bytes/s)
  double cpu = 0, cpuKernel = 0; // CPU seconds per sample
  int passoMaisLongo = 0; // 0 configura, -1 the last step (the end), else the step's number
  std::string etapa;      // the longest step's process and stage, as the scheduler noted them
  std::string cargaKernel, cargaExecucao;
  bool concluida = false;
};
std::vector<Execucao> execucoes;
std::vector<std::string> criados;

// A float DVP of inlines x 250 traces of 1000 samples, made (and synced to the disk, so that
// no run pays for its writing) when missing: the path of its description.
std::string entradaDe(int inlines)
{
  const GridVolumetrico grid(1, inlines, 1, 1, 250, 1, 0.0f, 3996.0f, 4.0f);
  const std::string base = caminhoDeMedida("TARN_BENCH_ENVELOPE_BASE", "tarn_bench_envelope") + "_" +
                           std::to_string(inlines) + "x250x1000";
  garanteArquivo(base + ".dat", int64_t{inlines} * 250 * 1000 * 4, [&] {
    ArquivoDVP a;
    a.setNomeArquivo((base + ".dvp").c_str());
    a.setTipoAtributo("float");
    a.setGrid(grid);
    a.iniciaEscrita();
    const std::vector<float>& x = tracos(1000);
    for (int k = 0; k < inlines; ++k)
      a.gravaInline(const_cast<float*>(x.data()) + static_cast<size_t>(k % (NUM_TRACOS / 250)) * 250 * 1000);
    a.terminaEscrita();
    criados.push_back(base + ".dat");
    criados.push_back(base + ".dvp");
  });
  ::sync();
  return base + ".dvp";
}

void BM_EnvelopeExecucaoCompleta(benchmark::State& state)
{
  const int inlines = static_cast<int>(state.range(0));
  const std::string entradaDvp = entradaDe(inlines);
  const std::string saidaDvp = entradaDvp.substr(0, entradaDvp.size() - 4) + "_env.dvp";
  for (auto _ : state) {
    Execucao e;
    e.gb = inlines * 250.0 * 1000 * 4 / 1e9;
    // The disk's rate for as many bytes as the run writes, and the dirty room, measured now (the
    // last output synced first).
    ::sync();
    e.disco = taxaEscritaDisco(saidaDvp + ".disco", int64_t{inlines} * 250 * 1000 * 4);
    ::sync();
    e.folga = static_cast<double>(folgaSujas());
    kernelTodosOsNucleos(&e.kernel);
    e.cargaKernel = textoCarga();
    // The input in the page cache, as the kernel's traces are in memory: below the dirty room
    // the run is timed against the kernel, not against the disk's reading of a file the
    // system let go of since it was written.
    aquece(entradaDvp.substr(0, entradaDvp.size() - 4) + ".dat");

    ArquivoDVP entrada(entradaDvp.c_str());
    Envelope envelope;
    AtributoProcesso p(&envelope);
    GridVolumetrico g(*entrada.getGrid());
    e.cpuKernel = cpuPorAmostraKernel;
    const double cpuInicio = cpuDoProcesso();
    processos_zera_passo_mais_longo();
    const auto inicio = std::chrono::steady_clock::now();
    std::unique_ptr<ArquivoVolumetrico> saida(p.configura(&entrada, &g, saidaDvp.c_str()));
    double maiorPausa = segundosPassados(inicio);
    e.configuraMs = 1000 * maiorPausa;
    int passos = 0;
    while (p.getEstado() != Processo::ENCERRADO) {
      const auto passo = std::chrono::steady_clock::now();
      processos_executa_passo();
      const double s = segundosPassados(passo);
      esperaComoOLaco();
      ++passos;
      if (s > maiorPausa) {
        maiorPausa = s;
        e.passoMaisLongo = p.getEstado() == Processo::ENCERRADO ? -1 : passos;
      }
    }
    e.taxa = static_cast<double>(g.getNumTracos()) * 1000 / segundosPassados(inicio);
    e.cpu = (cpuDoProcesso() - cpuInicio) / (static_cast<double>(g.getNumTracos()) * 1000);
    e.cargaExecucao = textoCarga();
    e.pausaMs = 1000 * maiorPausa;
    const PassoMaisLongo passo = processos_passo_mais_longo();
    if (e.passoMaisLongo == 0)
      e.etapa = "configura";
    else
      e.etapa = passo.processo + ": " + passo.etapa;
    e.concluida = envelope.concluido();
    if (!e.concluida)
      state.SkipWithError("the run did not conclude");
    execucoes.push_back(e);
    saida.reset();
    std::remove(saidaDvp.c_str());
    std::remove((saidaDvp.substr(0, saidaDvp.size() - 4) + ".dat").c_str());
    // After the run, so that its pages and their writing to the disk weigh on nothing timed
    // before: as much as the run writes (at most 1 GB), from as many threads as the run has, in
    // its pieces.
    execucoes.back().cache = taxaEscritaCachePaginas(
        saidaDvp + ".cache", std::min<int64_t>(int64_t{1} << 30, int64_t{inlines} * 250 * 1000 * 4),
        static_cast<int>(std::max(1u, std::thread::hardware_concurrency())), BlocoTracos::AMOSTRAS_POR_PEDACO * 4);
  }
}
// 0.25, 1 and 4 GB of input (and as much output).
BENCHMARK(BM_EnvelopeExecucaoCompleta)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// ---- Replacing an output ----

// MemAvailable of /proc/meminfo in bytes, -1 when it cannot be read.
int64_t memoriaDisponivel()
{
  FILE* f = std::fopen("/proc/meminfo", "r");
  if (f == nullptr)
    return -1;
  char chave[64];
  long long kb = 0;
  int64_t r = -1;
  char linha[256];
  while (std::fgets(linha, sizeof linha, f) != nullptr)
    if (std::sscanf(linha, "%63s %lld", chave, &kb) == 2 && std::strcmp(chave, "MemAvailable:") == 0) {
      r = int64_t{kb} * 1024;
      break;
    }
  std::fclose(f);
  return r;
}

// Another process that fills and keeps memory while it lives, as other work on the machine
// does: what the machine has available but livre bytes (at most 16 GB, filled by 4 threads within
// four minutes: a virtual machine that gave its free memory back to its host is slow to take it
// again), in pieces of 256 MB. Should the machine come within 1 GB of running out (other programs
// growing), it lets pieces go; it is the first the system kills when memory runs out, and it
// ends with this process.
class MemoriaPresa {
public:
  explicit MemoriaPresa(int64_t livre)
  {
    const int64_t disponivel = memoriaDisponivel();
    if (disponivel < 0 || disponivel <= livre + PECA)
      return;
    const int64_t pecas = std::min(MAXIMO, disponivel - livre) / PECA;
    int canal[2];
    if (pipe(canal) != 0)
      return;
    pid = fork();
    if (pid == 0) {
      close(canal[0]);
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (FILE* o = std::fopen("/proc/self/oom_score_adj", "w")) {
        std::fputs("1000", o);
        std::fclose(o);
      }
      std::vector<void*> presas;
      const auto inicio = std::chrono::steady_clock::now();
      const int64_t quatro = 4;
      for (int64_t i = 0; i < pecas && memoriaDisponivel() > livre + quatro * PECA && segundosPassados(inicio) < 240;
           i += quatro) {
        std::vector<std::thread> ts;
        for (int64_t k = i; k < std::min(pecas, i + quatro); ++k) {
          void* m = mmap(nullptr, PECA, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
          if (m == MAP_FAILED)
            break;
          presas.push_back(m);
          // Bytes of their own on every page, which the system cannot share or leave unbacked.
          ts.emplace_back([m, k] { std::memset(m, static_cast<int>(0x5a + k), PECA); });
        }
        for (std::thread& t : ts)
          t.join();
        if (ts.empty())
          break;
      }
      const int64_t presos = static_cast<int64_t>(presas.size()) * PECA;
      if (write(canal[1], &presos, sizeof presos) != sizeof presos)
        _exit(1);
      close(canal[1]);
      for (;;) {
        usleep(50000);
        while (!presas.empty() && memoriaDisponivel() < MINIMO) {
          munmap(presas.back(), PECA);
          presas.pop_back();
        }
      }
    }
    close(canal[1]);
    if (pid < 0 || read(canal[0], &bytes, sizeof bytes) != sizeof bytes)
      bytes = 0;
    close(canal[0]);
  }
  ~MemoriaPresa()
  {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  MemoriaPresa(const MemoriaPresa&) = delete;
  MemoriaPresa& operator=(const MemoriaPresa&) = delete;
  // The bytes it holds (0 when none).
  int64_t getBytes() const { return bytes; }

private:
  static constexpr int64_t PECA = int64_t{256} << 20;
  static constexpr int64_t MINIMO = int64_t{1} << 30;
  static constexpr int64_t MAXIMO = int64_t{16} << 30;
  pid_t pid = -1;
  int64_t bytes = 0;
};

struct Substituicao {
  double gb = 0;
  double disco = 0;                          // the disk's write rate, bytes/s
  std::vector<double> fimSegundos, fimBytes; // the replacing runs' end: its wait, the bytes still dirty
  double presaGb = 0, livreGb = 0; // memory held by the other process, and left available
  std::vector<double> novo, substitui;       // seconds of each run
  std::vector<double> sistemaNovo, sistemaSubstitui; // system CPU seconds of each run
  std::string carga;
  bool concluidas = true;
};
std::vector<Substituicao> substituicoes;

double cpuSistema()
{
  rusage r;
  getrusage(RUSAGE_SELF, &r);
  return r.ru_stime.tv_sec + r.ru_stime.tv_usec / 1e6;
}

// Dirty and Writeback of /proc/meminfo: bytes the page cache has still to write.
int64_t bytesSujos()
{
  FILE* f = std::fopen("/proc/meminfo", "r");
  if (f == nullptr)
    return 0;
  char chave[64];
  long long kb = 0;
  int64_t r = 0;
  char linha[256];
  while (std::fgets(linha, sizeof linha, f) != nullptr)
    if (std::sscanf(linha, "%63s %lld", chave, &kb) == 2 &&
        (std::strcmp(chave, "Dirty:") == 0 || std::strcmp(chave, "Writeback:") == 0))
      r += int64_t{kb} * 1024;
  std::fclose(f);
  return r;
}

// One whole run from configura to its end, stepped as the window's loop steps it: its seconds
// (and its system CPU seconds in sistema; the seconds from its last trace to its end in fim, and
// the bytes the page cache had still to write then in sujos); false when it did not conclude.
bool rodaEnvelope(const std::string& entradaDvp, const std::string& saidaDvp, double* segundos, double* sistema,
                  double* fim = nullptr, double* sujos = nullptr)
{
  ArquivoDVP entrada(entradaDvp.c_str());
  Envelope envelope;
  AtributoProcesso p(&envelope);
  GridVolumetrico g(*entrada.getGrid());
  const double sistemaInicio = cpuSistema();
  const auto inicio = std::chrono::steady_clock::now();
  std::unique_ptr<ArquivoVolumetrico> saida(p.configura(&entrada, &g, saidaDvp.c_str()));
  bool ultimo = false;
  auto inicioFim = inicio;
  while (saida && p.getEstado() != Processo::ENCERRADO) {
    if (!ultimo && p.getProgresso() >= 1.0) {
      ultimo = true;
      inicioFim = std::chrono::steady_clock::now();
      if (sujos != nullptr)
        *sujos = static_cast<double>(bytesSujos());
    }
    processos_executa_passo();
    esperaComoOLaco();
  }
  *segundos = segundosPassados(inicio);
  *sistema = cpuSistema() - sistemaInicio;
  if (fim != nullptr)
    *fim = ultimo ? segundosPassados(inicioFim) : 0.0;
  return saida && envelope.concluido() && !p.isErro();
}

// The turns over a file of inlines of 250 traces of 1000 samples.
void substituicao(benchmark::State& state, int inlines, const MemoriaPresa* memoria)
{
  const std::string entradaDvp = entradaDe(inlines);
  const std::string entradaDat = entradaDvp.substr(0, entradaDvp.size() - 4) + ".dat";
  const std::string saidaDvp = entradaDvp.substr(0, entradaDvp.size() - 4) + "_subst.dvp";
  const std::string saidaDat = saidaDvp.substr(0, saidaDvp.size() - 4) + ".dat";
  const char* v = std::getenv("TARN_BENCH_ENVELOPE_VOLTAS");
  // Runs of 4 GB take long: fewer turns.
  const int voltas = std::max(1, v != nullptr ? std::atoi(v) : inlines >= 4000 ? 3 : 7);
  {
    Substituicao s;
    const int64_t bytes = int64_t{inlines} * 250 * 1000 * 4;
    s.gb = static_cast<double>(bytes) / 1e9;
    s.disco = taxaEscritaDisco(saidaDvp + ".disco", bytes);
    std::remove(saidaDvp.c_str());
    std::remove(saidaDat.c_str());
    ::sync();
    s.presaGb = memoria ? static_cast<double>(memoria->getBytes()) / 1e9 : 0.0;
    s.livreGb = static_cast<double>(memoriaDisponivel()) / 1e9;
    // Both runs of a turn start from the same state: an output of that size written just before
    // and synced, its pages cached. For the replacing run it is the old output at the name; for
    // the new one it is moved aside, so the name is free. Only that differs: run one after the
    // other with the old one removed first, the new run would follow a disk at rest and the
    // replacing run a disk just done writing, and the order alone would show as a cost.
    const std::string asideDvp = saidaDvp + ".ao-lado", asideDat = saidaDat + ".ao-lado";
    double segundos = 0, sistema = 0;
    s.concluidas = rodaEnvelope(entradaDvp, saidaDvp, &segundos, &sistema);
    ::sync();
    for (int volta = 0; volta < voltas; ++volta) {
      // That output, on the disk with its pages cached, replaced.
      aquece(entradaDat);
      double fim = 0, sujos = 0;
      s.concluidas = rodaEnvelope(entradaDvp, saidaDvp, &segundos, &sistema, &fim, &sujos) && s.concluidas;
      s.fimSegundos.push_back(fim);
      s.fimBytes.push_back(sujos);
      s.substitui.push_back(segundos);
      s.sistemaSubstitui.push_back(sistema);
      ::sync();
      // The same, moved aside: no old output.
      std::rename(saidaDvp.c_str(), asideDvp.c_str());
      std::rename(saidaDat.c_str(), asideDat.c_str());
      aquece(entradaDat);
      s.concluidas = rodaEnvelope(entradaDvp, saidaDvp, &segundos, &sistema) && s.concluidas;
      s.novo.push_back(segundos);
      s.sistemaNovo.push_back(sistema);
      std::remove(asideDvp.c_str());
      std::remove(asideDat.c_str());
      ::sync();
    }
    std::remove(saidaDvp.c_str());
    std::remove(saidaDat.c_str());
    s.carga = textoCarga();
    if (!s.concluidas)
      state.SkipWithError("a run did not conclude");
    substituicoes.push_back(s);
  }
}

// 0.25, 1 and 4 GB; with the argument 1 (0.25 and 1 GB) while another process holds the memory,
// leaving room for the 1 GB run's input and output and 1 GB besides (the old output's pages must
// then be reclaimed for the new one's).
void BM_EnvelopeSubstituicao(benchmark::State& state)
{
  for (auto _ : state) {
    entradaDe(250);
    entradaDe(1000);
    std::unique_ptr<MemoriaPresa> memoria;
    if (state.range(0) != 0)
      memoria.reset(new MemoriaPresa(2 * (int64_t{1000} * 250 * 1000 * 4) + (int64_t{1} << 30)));
    substituicao(state, 250, memoria.get());
    substituicao(state, 1000, memoria.get());
    if (state.range(0) == 0) {
      entradaDe(4000);
      substituicao(state, 4000, nullptr);
    }
  }
}
BENCHMARK(BM_EnvelopeSubstituicao)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The replacing runs against the new ones; true when every ratio meets the goal.
bool imprimeSubstituicoes()
{
  bool ok = true;
  for (const Substituicao& s : substituicoes) {
    const double novo = mediana(s.novo), substitui = mediana(s.substitui);
    const double razao = novo > 0 ? substitui / novo : 0.0;
    char memoria[128];
    std::snprintf(memoria, sizeof memoria, "%s%.1f GB presos por outro processo, %.1f GB disponiveis",
                  s.presaGb > 0 ? "" : "sem memoria presa: ", s.presaGb, s.livreGb);
    std::printf("\nsubstituindo a saida, %.2f GB, %s: substitui %.2f s, novo %.2f s (medianas de %zu voltas): %.2fx; "
                "CPU de sistema %.2f s contra %.2f s (%s)\n",
                s.gb, memoria, substitui, novo, s.novo.size(), razao, mediana(s.sistemaSubstitui), mediana(s.sistemaNovo),
                s.carga.c_str());
    std::printf("  voltas (substitui/novo, s):");
    for (size_t i = 0; i < s.novo.size(); ++i)
      std::printf(" %.2f/%.2f", s.substitui[i], s.novo[i]);
    std::printf("\n");
    // The replacing run's end: the bytes still dirty at its last trace, written before it is
    // reported done, against the disk's write rate.
    const double fim = mediana(s.fimSegundos), sujos = mediana(s.fimBytes);
    const double taxaFim = fim > 0 ? sujos / fim : 0.0;
    const double razaoDisco = s.disco > 0 ? taxaFim / s.disco : 0.0;
    std::printf("  fim da substituicao: %.0f MB ainda por gravar, %.2f s: %.0f MB/s; disco %.0f MB/s: %.2fx "
                "(meta 0.8x onde se espera o disco)\n",
                sujos / 1e6, fim, taxaFim / 1e6, s.disco / 1e6, razaoDisco);
    ok = ok && s.concluidas && razao > 0 && (razao <= 1.1 || razaoDisco >= 0.8);
  }
  return ok;
}

} // namespace

int main(int argc, char** argv)
{
  rodaMedidas(&argc, argv);
  if (!std::getenv("TARN_BENCH_MANTEM"))
    for (const std::string& c : criados)
      std::remove(c.c_str());

  // One thread against scipy and against FFTW's pair.
  // The smallest ratio against each peer, and where: scipy in single and in double precision at
  // every length; FFTW's pair at the lengths on the direct or the padded way, and apart at those
  // on the way by a prime factor.
  struct Menor {
    int n = 0;
    double razao = 0;
    void ve(int comprimento, double r)
    {
      if (r > 0 && (n == 0 || r < razao)) {
        n = comprimento;
        razao = r;
      }
    }
  };
  // Below this many samples the goal against FFTW's pair is the lower one.
  const int CURTOS_ATE = 1024;
  Menor menorScipy, menorScipyDouble, menorParCurto, menorParLongo, menorParFator, tetoCurto, tetoLongo;
  if (!tabela.empty()) {
    std::printf("\numa thread contra scipy (memoria mantida entre chamadas) e contra o par r2c+c2r do FFTW no comprimento "
                "que transforma (planos medidos, uma thread), cada um no seu melhor: o melhor de %d chamadas seguidas "
                "sobre os mesmos tracos, em 3 turnos\n",
                CHAMADAS);
    std::printf("(contra o par, os dois lados em janelas de %d amostras, %d por turno, %d turnos, a melhor janela)\n",
                AMOSTRAS_JANELA, JANELAS, TURNOS_PAR);
    std::printf("(teto: amplitude / (amplitude + par), o mais que a razao contra o par alcanca com a raiz quadrada dupla "
                "da amplitude, medida sozinha num traco em cache, o resto de graca)\n");
    std::printf("%6s %14s %14s %8s %14s %8s %14s %14s %8s %14s %6s  %s\n", "n", "uma thread M/s", "scipy f32 M/s",
                "razao", "scipy f64 M/s", "razao", "janelas M/s", "par FFTW M/s", "razao", "amplitude M/s", "teto",
                "carga media");
    for (const auto& t : tabela) {
      const int n = t.first;
      const Linha& l = t.second;
      const double razao = l.scipy > 0 ? l.nossa / l.scipy : 0.0;
      const double razaoDouble = l.scipyDouble > 0 ? l.nossa / l.scipyDouble : 0.0;
      const double razaoPar = l.par > 0 ? l.nossaJanelas / l.par : 0.0;
      const int fator = fatorPrimoHilbert(n);
      const std::string caminho = fator != 0 ? " (pelo fator " + std::to_string(fator) + ")"
                                  : l.comprimento == n ? ""
                                                       : " (convolucao de " + std::to_string(l.comprimento) + ")";
      const double teto = l.amplitude + l.par > 0 ? l.amplitude / (l.amplitude + l.par) : 0.0;
      std::printf("%6d %14.2f %14.2f %8.2f %14.2f %8.2f %14.2f %14.2f %8.2f %14.2f %6.2f  %s%s\n", n, l.nossa / 1e6,
                  l.scipy / 1e6, razao, l.scipyDouble / 1e6, razaoDouble, l.nossaJanelas / 1e6, l.par / 1e6, razaoPar,
                  l.amplitude / 1e6, teto, l.carga.c_str(), caminho.c_str());
      menorScipy.ve(n, razao);
      menorScipyDouble.ve(n, razaoDouble);
      (fator != 0 ? menorParFator : n < CURTOS_ATE ? menorParCurto : menorParLongo).ve(n, razaoPar);
      if (fator == 0)
        (n < CURTOS_ATE ? tetoCurto : tetoLongo).ve(n, teto);
    }
  }
  if (kernelNucleos > 0)
    std::printf("\nkernel em todos os nucleos, n = 1000: %.1f M/s (%s)\n", kernelNucleos / 1e6, cargaNucleos.c_str());

  // Whole runs.
  bool execucoesOk = !execucoes.empty();
  bool pisoOk = !execucoes.empty();
  for (const Execucao& e : execucoes) {
    const double bytesSaida = e.gb * 1e9;
    // The bound: the kernel's rate; for an output larger than the dirty room, whose writing the
    // system holds to the disk's rate, also the disk's rate (in samples: 4 bytes each).
    const double taxaDisco = e.disco / 4;
    const bool alemDaFolga = e.folga >= 0 && bytesSaida > e.folga && taxaDisco > 0;
    const bool disco = alemDaFolga && taxaDisco < e.kernel;
    const double limite = disco ? taxaDisco : e.kernel;
    const double razao = e.taxa / limite;
    std::printf("\nexecucao completa %.2f GB: %.1f M/s (%s); kernel em todos os nucleos %.1f M/s (%s): %.2fx\n", e.gb,
                e.taxa / 1e6, e.cargaExecucao.c_str(), e.kernel / 1e6, e.cargaKernel.c_str(), e.taxa / e.kernel);
    std::printf("  disco %.0f MB/s (%.1f M amostras/s), folga de paginas sujas %.2f GB (saida %s): vale o limite %s "
                "(%.1f M/s): %.2fx; maior pausa do laco %.1f ms (%s; configura %.1f ms)\n",
                e.disco / 1e6, taxaDisco / 1e6, e.folga / 1e9, alemDaFolga ? "maior" : "menor",
                disco ? "do disco" : "do kernel", limite / 1e6, razao, e.pausaMs,
                e.passoMaisLongo == 0 ? "configura"
                : e.passoMaisLongo < 0 ? ("o passo final, " + e.etapa).c_str()
                                       : ("o passo " + std::to_string(e.passoMaisLongo) + ", " + e.etapa).c_str(),
                e.configuraMs);
    std::printf("  segundos por GB: execucao %.2f s/GB (%s), disco %.2f s/GB nos mesmos bytes\n",
                e.taxa > 0 ? 1e9 / (4 * e.taxa) : 0.0, e.cargaExecucao.c_str(), e.disco > 0 ? 1e9 / e.disco : 0.0);
    std::printf("  cache de paginas tomando um arquivo novo de todos os nucleos: %.0f MB/s (%.1f M amostras/s): a execucao "
                "%.2fx\n",
                e.cache / 1e6, e.cache / 4e6, e.cache > 0 ? e.taxa / (e.cache / 4) : 0.0);
    std::printf("  CPU por amostra: execucao %.2f ns, kernel %.2f ns\n", e.cpu * 1e9, e.cpuKernel * 1e9);
    // The other goal, whatever the dirty room: 0.6x the kernel or 0.9x the disk, the lower.
    const double piso = std::min(0.6 * e.kernel, taxaDisco > 0 ? 0.9 * taxaDisco : 0.6 * e.kernel);
    std::printf("  0.6x o kernel %.1f M/s, 0.9x o disco %.1f M/s: o menor %.1f M/s, a execucao %.2fx dele (%s)\n",
                0.6 * e.kernel / 1e6, 0.9 * taxaDisco / 1e6, piso / 1e6, piso > 0 ? e.taxa / piso : 0.0,
                e.cargaExecucao.c_str());
    execucoesOk = execucoesOk && e.concluida && razao >= 0.8 && e.pausaMs < 50;
    pisoOk = pisoOk && e.concluida && piso > 0 && e.taxa >= piso;
  }

  const bool substituicoesOk = imprimeSubstituicoes();

  std::printf("\n");
  if (menorScipy.n > 0)
    std::printf("meta uma thread >= 1.5x scipy em float32 (memoria mantida) em cada n: menor razao %.2f (n = %d): %s\n",
                menorScipy.razao, menorScipy.n, menorScipy.razao >= 1.5 ? "atingida" : "NAO atingida");
  if (menorScipyDouble.n > 0)
    std::printf("meta uma thread >= 3x scipy em float64, a precisao em que Tarn calcula (memoria mantida), em cada n: "
                "menor razao %.2f (n = %d): %s\n",
                menorScipyDouble.razao, menorScipyDouble.n, menorScipyDouble.razao >= 3 ? "atingida" : "NAO atingida");
  if (menorParCurto.n > 0)
    std::printf("meta uma thread >= 0.6x o par r2c+c2r do FFTW no comprimento que transforma, nos caminhos direto e da "
                "convolucao, abaixo de %d amostras: menor razao %.2f (n = %d, comprimento %d): %s\n",
                CURTOS_ATE, menorParCurto.razao, menorParCurto.n, comprimentoTransformadaHilbert(menorParCurto.n),
                menorParCurto.razao >= 0.6 ? "atingida" : "NAO atingida");
  if (menorParLongo.n > 0)
    std::printf("meta uma thread >= 0.75x o par r2c+c2r do FFTW no comprimento que transforma, nos caminhos direto e da "
                "convolucao, de %d amostras em diante: menor razao %.2f (n = %d, comprimento %d): %s\n",
                CURTOS_ATE, menorParLongo.razao, menorParLongo.n, comprimentoTransformadaHilbert(menorParLongo.n),
                menorParLongo.razao >= 0.75 ? "atingida" : "NAO atingida");
  if (tetoCurto.n > 0 && tetoLongo.n > 0)
    std::printf("teto contra o par com a raiz quadrada dupla da amplitude (os mesmos bytes), caminhos direto e da "
                "convolucao: abaixo de %d amostras menor %.2f (n = %d), de %d em diante menor %.2f (n = %d)\n",
                CURTOS_ATE, tetoCurto.razao, tetoCurto.n, CURTOS_ATE, tetoLongo.razao, tetoLongo.n);
  if (menorParFator.n > 0)
    std::printf("uma thread contra o par do FFTW no comprimento do traco, pelo fator primo (sem meta): menor razao %.2f "
                "(n = %d)\n",
                menorParFator.razao, menorParFator.n);
  if (!execucoes.empty()) {
    std::printf("segundos por GB da execucao completa (disco nos mesmos bytes; carga):");
    for (const Execucao& e : execucoes)
      std::printf(" %.2f GB %.2f s/GB (disco %.2f; %s);", e.gb, e.taxa > 0 ? 1e9 / (4 * e.taxa) : 0.0,
                  e.disco > 0 ? 1e9 / e.disco : 0.0, e.cargaExecucao.c_str());
    std::printf("\n");
  }
  if (!execucoes.empty())
    std::printf("meta execucao completa >= 0.8x o limite que vale (kernel ou disco) em 0.25, 1 e 4 GB, pausa < 50 ms: "
                "%s\n",
                execucoesOk ? "atingida" : "NAO atingida");
  if (!execucoes.empty())
    std::printf("meta execucao completa >= o menor de 0.6x o kernel em todos os nucleos e 0.9x o disco, em cada "
                "tamanho medido: %s\n",
                pisoOk ? "atingida" : "NAO atingida");
  if (!substituicoes.empty())
    std::printf("meta substituir uma saida <= 1.1x escrever uma nova (medianas das voltas), ou o fim >= 0.8x o disco "
                "nos bytes por gravar, em 0.25, 1 e 4 GB, tambem com a memoria presa: %s\n",
                substituicoesOk ? "atingida" : "NAO atingida");
  return 0;
}
