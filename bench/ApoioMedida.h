// The input files of the benchmarks: where they are, and made once when missing.
#ifndef APOIOMEDIDA_H
#define APOIOMEDIDA_H

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <atomic>
#include <chrono>
#include <thread>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// The median of the values (the mean of the two middle ones for an even count); 0 for none.
inline double mediana(std::vector<double> v)
{
  if (v.empty())
    return 0;
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 != 0 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The path in the environment variable when it is set, else the name in the temporary folder
// (TMPDIR, else /tmp).
inline std::string caminhoDeMedida(const char* variavel, const std::string& nome)
{
  const char* e = std::getenv(variavel);
  if (e != nullptr && e[0] != '\0')
    return e;
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/" + nome;
}

// Runs cria when the file is missing or has another size than the one given.
inline void garanteArquivo(const std::string& caminho, int64_t tamanho, const std::function<void()>& cria)
{
  struct stat st;
  if (stat(caminho.c_str(), &st) != 0 || st.st_size != tamanho)
    cria();
}

// Runs the benchmarks the command line selects.
inline void rodaMedidas(int* argc, char** argv)
{
  benchmark::Initialize(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

// Runs the command (a peer's script) and answers the first number it prints, 0 when it prints
// none or cannot be run.
inline double numeroDoComando(const std::string& comando)
{
  FILE* p = popen(comando.c_str(), "r");
  double numero = 0;
  if (p != nullptr) {
    if (std::fscanf(p, "%lf", &numero) != 1)
      numero = 0;
    pclose(p);
  }
  return numero;
}

// Prints the peer's rate, then each rate (in millions a second) with its ratio to the peer's
// when the peer ran and the rate's name starts with comparaveis.
inline void imprimeTaxas(const std::map<std::string, double>& taxas, const std::string& nomePar, double par,
                         const std::string& comparaveis = "")
{
  std::printf("\n%s: %.3f M/s\n", nomePar.c_str(), par / 1e6);
  for (const auto& t : taxas) {
    std::printf("%s: %.3f M/s", t.first.c_str(), t.second / 1e6);
    if (par > 0 && t.first.compare(0, comparaveis.size(), comparaveis) == 0)
      std::printf(" (%.2fx %s)", t.second / par, nomePar.c_str());
    std::printf("\n");
  }
}

// The machine's load average over 1, 5 and 15 minutes, as printed beside a figure:
// "load 1.23 0.98 0.75" ("load ?" when it cannot be read).
inline std::string textoCarga()
{
  double c[3];
  if (getloadavg(c, 3) != 3)
    return "load ?";
  char t[64];
  std::snprintf(t, sizeof t, "load %.2f %.2f %.2f", c[0], c[1], c[2]);
  return t;
}

// Seconds since a moment of the monotonic clock.
inline double segundosPassados(std::chrono::steady_clock::time_point inicio)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

// A peer's script kept running beside the benchmark, asked one line at a time: each answer is
// the first number of the line it prints. So the peer and our code can be timed in turns, close
// together, and a busy machine slows both alike.
class ParInterativo {
public:
  // Runs /usr/bin/python3 with the script (written next to caminho) and the arguments.
  ParInterativo(const std::string& caminho, const char* script, const std::vector<std::string>& argumentos)
  {
    FILE* f = std::fopen(caminho.c_str(), "w");
    if (f == nullptr)
      return;
    std::fputs(script, f);
    std::fclose(f);
    int paraPar[2], doPar[2];
    if (pipe(paraPar) != 0)
      return;
    if (pipe(doPar) != 0) {
      close(paraPar[0]);
      close(paraPar[1]);
      return;
    }
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, paraPar[0], 0);
    posix_spawn_file_actions_adddup2(&acoes, doPar[1], 1);
    posix_spawn_file_actions_addclose(&acoes, paraPar[1]);
    posix_spawn_file_actions_addclose(&acoes, doPar[0]);
    std::vector<std::string> a = {"/usr/bin/python3", caminho};
    a.insert(a.end(), argumentos.begin(), argumentos.end());
    std::vector<char*> argv;
    for (std::string& x : a)
      argv.push_back(&x[0]);
    argv.push_back(nullptr);
    if (posix_spawn(&pid, argv[0], &acoes, nullptr, argv.data(), environ) != 0)
      pid = -1;
    posix_spawn_file_actions_destroy(&acoes);
    close(paraPar[0]);
    close(doPar[1]);
    entrada = fdopen(paraPar[1], "w");
    saida = fdopen(doPar[0], "r");
  }
  ~ParInterativo()
  {
    if (entrada != nullptr)
      std::fclose(entrada);
    if (saida != nullptr)
      std::fclose(saida);
    if (pid > 0)
      waitpid(pid, nullptr, 0);
  }
  bool ok() const { return pid > 0 && entrada != nullptr && saida != nullptr; }
  // Sends the line, answers the number the peer prints back (0 when it fails).
  double pede(const std::string& linha)
  {
    if (!ok())
      return 0;
    std::fprintf(entrada, "%s\n", linha.c_str());
    std::fflush(entrada);
    double v = 0;
    char buf[256];
    if (std::fgets(buf, sizeof buf, saida) == nullptr || std::sscanf(buf, "%lf", &v) != 1)
      return 0;
    return v;
  }

private:
  pid_t pid = -1;
  FILE* entrada = nullptr;
  FILE* saida = nullptr;
};

// Reads the file through twice, so that a run and its peer both find it in the page cache
// (whatever the runs before, other programs and the system's reclaim of cold pages left there),
// and as a file read before: the kernel moves a cached page to its active list on the second
// read after it came in, which for an input just written costs the read that does it some 90 ms
// per 4 GB on 8 threads; a file the user has read before has paid that already.
inline void aquece(const std::string& caminho)
{
  std::vector<char> bloco(size_t{4} << 20);
  for (int vez = 0; vez < 2; ++vez) {
    FILE* f = std::fopen(caminho.c_str(), "rb");
    if (!f)
      return;
    while (std::fread(bloco.data(), 1, bloco.size(), f) == bloco.size()) {
    }
    std::fclose(f);
  }
}

// The disk's write rate in bytes per second, measured now: bytes written past the page cache
// (O_DIRECT) to a file beside caminho, then synced; the file is removed. 0 when it fails.
inline double taxaEscritaDisco(const std::string& caminho, int64_t bytes)
{
  const int fd = open(caminho.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_DIRECT, 0644);
  if (fd < 0)
    return 0;
  const size_t bloco = size_t{8} << 20;
  void* b = nullptr;
  if (posix_memalign(&b, 4096, bloco) != 0) {
    close(fd);
    return 0;
  }
  std::memset(b, 0x5a, bloco);
  const auto inicio = std::chrono::steady_clock::now();
  int64_t feitos = 0;
  while (feitos < bytes && write(fd, b, bloco) == static_cast<ssize_t>(bloco))
    feitos += static_cast<int64_t>(bloco);
  fdatasync(fd);
  const double s = segundosPassados(inicio);
  close(fd);
  std::free(b);
  std::remove(caminho.c_str());
  return feitos >= bytes && s > 0 ? static_cast<double>(feitos) / s : 0;
}

// The rate (bytes/s) at which the page cache takes a new file of the given size, written by
// threads in pieces of the given size at their places, as a whole run writes its output; the
// file is removed after. Writes into one file queue on its inode's lock, so this bounds a run
// whose output stays within the dirty room.
inline double taxaEscritaCachePaginas(const std::string& caminho, int64_t bytes, int threads, int64_t peca)
{
  const int fd = open(caminho.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  if (fd < 0)
    return 0;
  std::atomic<int64_t> proxima{0};
  std::atomic<bool> falhou{false};
  const auto inicio = std::chrono::steady_clock::now();
  std::vector<std::thread> ts;
  for (int t = 0; t < threads; ++t)
    ts.emplace_back([&] {
      std::vector<unsigned char> b(static_cast<size_t>(peca), 0x5a);
      for (int64_t k = proxima++; k * peca < bytes && !falhou; k = proxima++)
        if (pwrite(fd, b.data(), b.size(), k * peca) != static_cast<ssize_t>(b.size()))
          falhou = true;
    });
  for (std::thread& t : ts)
    t.join();
  const double s = segundosPassados(inicio);
  close(fd);
  std::remove(caminho.c_str());
  return !falhou && s > 0 ? static_cast<double>(bytes) / s : 0;
}

// Seconds to read the whole file through the page cache on the given threads, in pieces of the
// given size at their places (each thread's own buffer), the least a scan of every byte of it
// takes on that many cores; the best of three reads in a row. 0 when it cannot be read.
inline double segundosLeituraCache(const std::string& caminho, int threads, int64_t peca)
{
  const int fd = open(caminho.c_str(), O_RDONLY);
  if (fd < 0)
    return 0;
  struct stat st;
  const int64_t bytes = fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
  double melhor = 0;
  for (int vez = 0; vez < 3 && bytes > 0; ++vez) {
    std::atomic<int64_t> proxima{0};
    std::atomic<int64_t> soma{0};
    const auto inicio = std::chrono::steady_clock::now();
    std::vector<std::thread> ts;
    for (int t = 0; t < threads; ++t)
      ts.emplace_back([&] {
        std::vector<unsigned char> b(static_cast<size_t>(peca));
        int64_t lidos = 0;
        for (int64_t k = proxima++; k * peca < bytes; k = proxima++) {
          const ssize_t r = pread(fd, b.data(), b.size(), k * peca);
          if (r > 0)
            lidos += r + b[0];
        }
        soma += lidos;
      });
    for (std::thread& t : ts)
      t.join();
    const double s = segundosPassados(inicio);
    melhor = melhor == 0 ? s : std::min(melhor, s);
  }
  close(fd);
  return melhor;
}

// A CPU hog beside a bench: one process per core, each spinning at normal priority, from the
// constructor to the destructor, so that every core is busy with other work. Each is a program of
// its own (a shell turning an empty loop), as another program is: a child forked from the bench
// would share the bench's memory copy-on-write, and each page the bench wrote afterwards would
// cost it a fault and a flush of the other processors' address caches, a cost the work measured
// does not pay beside another program.
class CargaCPU {
public:
  explicit CargaCPU(int processos = static_cast<int>(std::thread::hardware_concurrency()))
  {
    for (int i = 0; i < processos; ++i) {
      char sh[] = "/bin/sh", opcao[] = "-c", laco[] = "while :; do :; done";
      char* argv[] = {sh, opcao, laco, nullptr};
      pid_t p = -1;
      if (posix_spawn(&p, sh, nullptr, nullptr, argv, environ) == 0)
        filhos.push_back(p);
    }
  }
  ~CargaCPU()
  {
    for (pid_t p : filhos)
      kill(p, SIGKILL);
    for (pid_t p : filhos)
      waitpid(p, nullptr, 0);
  }
  int processos() const { return static_cast<int>(filhos.size()); }

private:
  std::vector<pid_t> filhos;
};

// The process's peak resident memory since the last call with zera (which resets it), in
// bytes; -1 when the system does not let it be reset or read.
inline int64_t picoMemoria(bool zera)
{
  if (zera) {
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f || std::fputs("5", f) < 0 || std::fclose(f) != 0)
      return -1;
  }
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f)
    return -1;
  char linha[256];
  int64_t kb = -1;
  while (std::fgets(linha, sizeof linha, f))
    if (std::strncmp(linha, "VmHWM:", 6) == 0)
      kb = std::atoll(linha + 6);
  std::fclose(f);
  return kb < 0 ? -1 : kb * 1024;
}

// A counter of /proc/vmstat (pages), -1 when missing.
inline int64_t contadorVm(const char* nome)
{
  FILE* f = std::fopen("/proc/vmstat", "r");
  if (f == nullptr)
    return -1;
  char chave[128];
  long long v = 0;
  int64_t r = -1;
  while (std::fscanf(f, "%127s %lld", chave, &v) == 2)
    if (std::strcmp(chave, nome) == 0) {
      r = v;
      break;
    }
  std::fclose(f);
  return r;
}

// Bytes that may still be dirtied before writers are held to the disk's rate: from halfway
// between the kernel's background and hard dirty thresholds on, it throttles them; less the
// pages dirty now.
inline int64_t folgaSujas()
{
  const int64_t limite = contadorVm("nr_dirty_threshold"), fundo = contadorVm("nr_dirty_background_threshold"),
                sujas = contadorVm("nr_dirty");
  if (limite < 0 || fundo < 0 || sujas < 0)
    return -1;
  return std::max<int64_t>(0, (limite + fundo) / 2 - sujas) * sysconf(_SC_PAGESIZE);
}

#endif
