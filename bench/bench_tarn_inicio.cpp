// Start-up of the program: from exec to its project window mapped on the X server (MapNotify),
// beside a bare GTK 3 program mapping one empty window, the two started in turn (ten rounds, the
// order swapped each round) so that both meet the same load; the medians, their ratio (goal:
// tarn at most 1.5 x the bare window) and the load average are printed at the end. Then exec to
// the main 3D view's first frame (its first buffer swap); then the program's CPU time over 5 s
// with the windows shown and nothing to do. A start that fails says why: the display, the
// spawn, the program's end (its status and the last lines it wrote on standard error), or no
// window of that title mapped in time. Needs an X display:
//   scripts/with-xvfb build/bench/bench_tarn_inicio
#include <benchmark/benchmark.h>

#include "ApoioMedida.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const char* const TITULO_TARN = "Tarn - Visualizacao para Controle de Qualidade";
const char* const TITULO_GTK = "janela vazia";

// The last lines of a file (at most 2 kB), for a failure's text.
std::string finalDe(const std::string& caminho)
{
  FILE* f = std::fopen(caminho.c_str(), "r");
  if (!f)
    return "";
  std::string s;
  char b[4096];
  size_t n;
  while ((n = std::fread(b, 1, sizeof b, f)) > 0)
    s.append(b, n);
  std::fclose(f);
  if (s.size() > 2048)
    s = "..." + s.substr(s.size() - 2048);
  while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
    s.pop_back();
  return s;
}

// Starts the program with its standard error in a file and waits until a top-level window with
// the title is mapped: "" then, else why not (the program may have ended, or never mapped such a
// window within 20 s). The pid is left in *pid (0 when it did not start, -1 once it has ended
// and been waited for).
std::string iniciaEEspera(const char* programa, const char* titulo, pid_t* pid)
{
  *pid = 0;
  const char* tela = std::getenv("DISPLAY");
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy)
    return std::string("cannot open the X display \"") + (tela ? tela : "") + "\"";
  XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
  XSync(dpy, False);
  const std::string erros = "/tmp/tarn_bench_inicio_stderr." + std::to_string(getpid());
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, 2, erros.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  char* argv[] = {const_cast<char*>(programa), nullptr};
  const int r = posix_spawn(pid, programa, &acoes, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&acoes);
  if (r != 0) {
    *pid = 0;
    XCloseDisplay(dpy);
    return std::string("cannot start ") + programa + ": " + std::strerror(r);
  }
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string motivo = std::string("no window titled \"") + titulo + "\" was mapped within 20 s";
  std::vector<std::string> outras;
  bool visto = false;
  while (!visto && std::chrono::steady_clock::now() < limite) {
    if (!XPending(dpy)) {
      int estado = 0;
      if (waitpid(*pid, &estado, WNOHANG) == *pid) {
        *pid = -1;
        motivo = WIFEXITED(estado) ? "the program ended with status " + std::to_string(WEXITSTATUS(estado))
                 : WIFSIGNALED(estado) ? "the program was killed by signal " + std::to_string(WTERMSIG(estado))
                                       : "the program ended";
        motivo += " before its window was mapped";
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      continue;
    }
    XEvent ev;
    XNextEvent(dpy, &ev);
    if (ev.type != MapNotify)
      continue;
    char* nome = nullptr;
    if (XFetchName(dpy, ev.xmap.window, &nome) && nome) {
      visto = std::strcmp(nome, titulo) == 0;
      if (!visto)
        outras.push_back(nome);
      XFree(nome);
    }
  }
  XCloseDisplay(dpy);
  if (!visto) {
    if (!outras.empty()) {
      motivo += " (mapped instead:";
      for (const std::string& o : outras)
        motivo += " \"" + o + "\"";
      motivo += ")";
    }
    const std::string texto = finalDe(erros);
    if (!texto.empty())
      motivo += "; its standard error:\n" + texto;
  }
  std::remove(erros.c_str());
  return visto ? "" : motivo;
}

void termina(pid_t pid)
{
  if (pid <= 0)
    return;
  kill(pid, SIGTERM);
  int estado;
  waitpid(pid, &estado, 0);
}

struct Inicios {
  std::vector<double> tarn, gtk; // seconds
  std::string carga;
};
Inicios inicios;

// Both programs in turn, ten rounds, the order swapped each round; each start's time from exec
// to its window mapped.
void BM_TarnEJanelaGtkVazia(benchmark::State& state)
{
  for (auto _ : state) {
    for (int rodada = 0; rodada < 10; ++rodada)
      for (int k = 0; k < 2; ++k) {
        const bool tarn = (k + rodada) % 2 == 0;
        pid_t pid = 0;
        const auto t0 = std::chrono::steady_clock::now();
        const std::string falha = iniciaEEspera(tarn ? TARN_EXECUTAVEL : JANELA_GTK_VAZIA,
                                                tarn ? TITULO_TARN : TITULO_GTK, &pid);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        termina(pid);
        if (!falha.empty()) {
          const std::string texto = std::string(tarn ? "tarn" : "the bare GTK window") + ": " + falha;
          std::fprintf(stderr, "%s\n", texto.c_str());
          state.SkipWithError(texto.c_str());
          return;
        }
        (tarn ? inicios.tarn : inicios.gtk).push_back(s);
      }
  }
  inicios.carga = textoCarga();
  state.counters["tarn_ms"] = 1e3 * mediana(inicios.tarn);
  state.counters["gtk_ms"] = 1e3 * mediana(inicios.gtk);
  state.counters["ratio"] = mediana(inicios.tarn) / mediana(inicios.gtk);
}
BENCHMARK(BM_TarnEJanelaGtkVazia)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Exec to the first buffer swap of the main 3D view, which a library loaded before the program
// notes on the monotonic clock.
void BM_TarnAtePrimeiroQuadroDaVista(benchmark::State& state)
{
  const std::string arquivo = "/tmp/tarn_primeiro_quadro." + std::to_string(getpid());
  for (auto _ : state) {
    std::remove(arquivo.c_str());
    const std::string preload = std::string("LD_PRELOAD=") + PRIMEIRO_QUADRO;
    const std::string destino = "TARN_PRIMEIRO_QUADRO=" + arquivo;
    std::vector<std::string> ambiente = {preload, destino};
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0)
        ambiente.push_back(*e);
    std::vector<char*> env;
    for (std::string& a : ambiente)
      env.push_back(&a[0]);
    env.push_back(nullptr);
    char* argv[] = {const_cast<char*>(TARN_EXECUTAVEL), nullptr};
    timespec t0{};
    clock_gettime(CLOCK_MONOTONIC, &t0);
    pid_t pid = 0;
    const int r = posix_spawn(&pid, TARN_EXECUTAVEL, nullptr, nullptr, argv, env.data());
    if (r != 0) {
      state.SkipWithError((std::string("tarn could not be started: ") + std::strerror(r)).c_str());
      break;
    }
    long long quadro = 0;
    std::string falha = "the main view did not draw within 20 s";
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!quadro && std::chrono::steady_clock::now() < limite) {
      if (FILE* f = std::fopen(arquivo.c_str(), "r")) {
        if (std::fscanf(f, "%lld", &quadro) != 1)
          quadro = 0;
        std::fclose(f);
      }
      int estado = 0;
      if (!quadro && waitpid(pid, &estado, WNOHANG) == pid) {
        pid = -1;
        falha = "tarn ended (status " + std::to_string(WIFEXITED(estado) ? WEXITSTATUS(estado) : -1) +
                ") before its main view drew";
        break;
      }
      if (!quadro)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    termina(pid);
    if (!quadro) {
      state.SkipWithError(falha.c_str());
      break;
    }
    const long long inicio = static_cast<long long>(t0.tv_sec) * 1000000000LL + t0.tv_nsec;
    state.SetIterationTime(static_cast<double>(quadro - inicio) * 1e-9);
  }
  std::remove(arquivo.c_str());
}
BENCHMARK(BM_TarnAtePrimeiroQuadroDaVista)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// CPU seconds (user + system) of a process, from /proc.
double segundosDeCpu(pid_t pid)
{
  const std::string caminho = "/proc/" + std::to_string(pid) + "/stat";
  FILE* f = std::fopen(caminho.c_str(), "r");
  if (!f)
    return -1.0;
  char linha[2048] = {};
  const size_t n = std::fread(linha, 1, sizeof linha - 1, f);
  std::fclose(f);
  linha[n] = '\0';
  // Fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
  const char* p = std::strrchr(linha, ')');
  if (!p)
    return -1.0;
  unsigned long utime = 0, stime = 0;
  if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
    return -1.0;
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void BM_TarnCpuComJanelaParada(benchmark::State& state)
{
  double percentual = 0.0;
  for (auto _ : state) {
    pid_t pid = 0;
    state.PauseTiming();
    const std::string falha = iniciaEEspera(TARN_EXECUTAVEL, TITULO_TARN, &pid);
    // The start-up goes on after the window is mapped (its first paints, the pages built after
    // the map): the idle figure starts once the process's CPU time has stood still for half a
    // second (at most 10 s after the map).
    double antes = segundosDeCpu(pid);
    int parado = 0;
    for (int i = 0; falha.empty() && i < 100 && parado < 5; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const double agora = segundosDeCpu(pid);
      parado = agora == antes ? parado + 1 : 0;
      antes = agora;
    }
    state.ResumeTiming();
    if (!falha.empty()) {
      termina(pid);
      state.SkipWithError(("tarn: " + falha).c_str());
      break;
    }
    const double c0 = segundosDeCpu(pid);
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const double c1 = segundosDeCpu(pid);
    const double parede = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    percentual = 100.0 * (c1 - c0) / parede;
    state.PauseTiming();
    termina(pid);
    state.ResumeTiming();
  }
  state.counters["cpu_percent"] = percentual;
}
BENCHMARK(BM_TarnCpuComJanelaParada)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!inicios.tarn.empty() && !inicios.gtk.empty()) {
    const double t = mediana(inicios.tarn), g = mediana(inicios.gtk);
    std::printf("\nexec to the window mapped, medians of %zu starts each, in turn: tarn %.0f ms, bare GTK window "
                "%.0f ms: %.2f x (goal: at most 1.5 x)  (%s)\n",
                inicios.tarn.size(), 1e3 * t, 1e3 * g, t / g, inicios.carga.c_str());
  }
  return 0;
}
