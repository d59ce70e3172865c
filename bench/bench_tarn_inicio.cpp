// Start-up of the program: from exec to its project window mapped on the X server (MapNotify),
// beside a bare GTK 3 program mapping one empty window in the same run; from exec to the main 3D
// view's first frame (its first buffer swap); then the program's CPU time over 5 s with the
// windows shown and nothing to do. Needs an X display:
//   xvfb-run -a -s '-screen 0 1280x1024x24' build/bench/bench_tarn_inicio
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Starts the program and answers once a top-level window with the title is mapped (false when
// none came within 20 s); the pid is left in *pid.
bool iniciaEEspera(const char* programa, const char* titulo, pid_t* pid)
{
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy)
    return false;
  XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
  XSync(dpy, False);
  char* argv[] = {const_cast<char*>(programa), nullptr};
  if (posix_spawn(pid, programa, nullptr, nullptr, argv, environ) != 0) {
    XCloseDisplay(dpy);
    return false;
  }
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool visto = false;
  while (!visto && std::chrono::steady_clock::now() < limite) {
    if (!XPending(dpy)) {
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
      XFree(nome);
    }
  }
  XCloseDisplay(dpy);
  return visto;
}

void termina(pid_t pid)
{
  kill(pid, SIGTERM);
  int estado;
  waitpid(pid, &estado, 0);
}

void medeInicio(benchmark::State& state, const char* programa, const char* titulo)
{
  for (auto _ : state) {
    pid_t pid = 0;
    const bool visto = iniciaEEspera(programa, titulo, &pid);
    state.PauseTiming();
    if (pid > 0)
      termina(pid);
    state.ResumeTiming();
    if (!visto) {
      state.SkipWithError("the window was never mapped");
      break;
    }
  }
}

void BM_TarnAteJanelaDeProjeto(benchmark::State& state)
{
  medeInicio(state, TARN_EXECUTAVEL, "Tarn - Visualizacao para Controle de Qualidade");
}
BENCHMARK(BM_TarnAteJanelaDeProjeto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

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
    if (posix_spawn(&pid, TARN_EXECUTAVEL, nullptr, nullptr, argv, env.data()) != 0) {
      state.SkipWithError("the program could not be started");
      break;
    }
    long long quadro = 0;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!quadro && std::chrono::steady_clock::now() < limite) {
      if (FILE* f = std::fopen(arquivo.c_str(), "r")) {
        if (std::fscanf(f, "%lld", &quadro) != 1)
          quadro = 0;
        std::fclose(f);
      }
      if (!quadro)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    termina(pid);
    if (!quadro) {
      state.SkipWithError("the main view never drew");
      break;
    }
    const long long inicio = static_cast<long long>(t0.tv_sec) * 1000000000LL + t0.tv_nsec;
    state.SetIterationTime(static_cast<double>(quadro - inicio) * 1e-9);
  }
  std::remove(arquivo.c_str());
}
BENCHMARK(BM_TarnAtePrimeiroQuadroDaVista)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_GtkAteJanelaVazia(benchmark::State& state)
{
  medeInicio(state, JANELA_GTK_VAZIA, "janela vazia");
}
BENCHMARK(BM_GtkAteJanelaVazia)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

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
    const bool visto = iniciaEEspera(TARN_EXECUTAVEL, "Tarn - Visualizacao para Controle de Qualidade", &pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the first paints
    state.ResumeTiming();
    if (!visto) {
      if (pid > 0)
        termina(pid);
      state.SkipWithError("the window was never mapped");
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

BENCHMARK_MAIN();
