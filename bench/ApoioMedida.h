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
#include <sys/stat.h>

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

#endif
