// Every attribute of the same input gives the same file in every run on a machine: six fresh
// processes compute them all at once (so that each runs on a busy machine), each taking the
// lengths in another order, over volumes of trace lengths 64, 61, 99, 1000 and 1700 (whose
// transform goes by its prime factor 17), and their files must be byte for byte the same. The
// traces hold stretches where the trace and its transform are both near zero, where the phase
// and its derivative magnify any difference of rounding.
#include "ApoioArquivos.h"
#include "ArquivoDVP.h"
#include "GridVolumetrico.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

const int COMPRIMENTOS[] = {64, 61, 99, 1000, 1700};
const int NUM_COMPRIMENTOS = static_cast<int>(sizeof COMPRIMENTOS / sizeof COMPRIMENTOS[0]);
const char* const TIPOS[] = {"gradiente1d", "fase",   "fase_ajustada", "envelope", "frequencia",
                             "coerencia",   "normais", "gradiente",    "conversor"};
const int PROCESSOS = 6;

// An 8 x 8 volume of traces of n samples: a few sines of varying amplitude and noise, with a
// stretch of zeros in every third trace, a trace of tiny values, and a cosine of 8 samples a
// period, whose transform, a sine, is zero but for rounding at every fourth sample: the phase and
// the frequency there are made of that rounding alone.
void criaEntrada(const std::string& caminho, int n)
{
  const GridVolumetrico grid(1, 8, 1, 1, 8, 1, 0.0f, 4.0f * (n - 1), 4.0f);
  ArquivoDVP a;
  a.setNomeArquivo(caminho.c_str());
  a.setTipoAtributo("float");
  a.setGrid(grid);
  ASSERT_TRUE(a.iniciaEscrita());
  uint32_t s = 2024u + static_cast<uint32_t>(n);
  std::vector<float> traco(static_cast<size_t>(n));
  for (int k = 0; k < 64; ++k) {
    for (int i = 0; i < n; ++i) {
      s = s * 1664525u + 1013904223u;
      const double ruido = (s >> 8) / 16777216.0 - 0.5;
      double v = 50 * std::sin(0.21 * i * (1 + k % 5)) * std::cos(0.013 * i + k) + 3 * ruido;
      if (k % 3 == 0 && i > n / 4 && i < n / 2)
        v = 0;
      if (k == 7)
        v *= 1e-30;
      if (k == 11)
        v = 20 * std::cos(6.283185307179586 * i / 8);
      traco[static_cast<size_t>(i)] = static_cast<float>(v);
    }
    ASSERT_TRUE(a.gravaTraco(traco.data()));
  }
  ASSERT_TRUE(a.terminaEscrita());
}

std::vector<char> conteudo(const std::string& caminho)
{
  std::ifstream f(caminho, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(AtributosReproduziveis, SeisProcessosDaoOsMesmosArquivos)
{
  const std::string pasta = pastaDeTeste("atributos_reproduziveis");
  const std::string programa = TARN_CALCULA_ATRIBUTOS;
  for (int n : COMPRIMENTOS) {
    criaEntrada(pasta + "/entrada_" + std::to_string(n) + ".dvp", n);
    if (HasFatalFailure())
      return;
  }
  std::vector<pid_t> filhos;
  for (int p = 0; p < PROCESSOS; ++p) {
    const std::string saida = pastaDeTeste("atributos_reproduziveis/processo_" + std::to_string(p));
    std::vector<std::string> a = {programa, pasta, saida};
    // Each process takes the lengths in another order.
    for (int i = 0; i < NUM_COMPRIMENTOS; ++i)
      a.push_back(std::to_string(COMPRIMENTOS[(i + p) % NUM_COMPRIMENTOS]));
    std::vector<char*> argv;
    for (std::string& x : a)
      argv.push_back(&x[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    filhos.push_back(pid);
  }
  for (pid_t pid : filhos) {
    int estado = 0;
    ASSERT_EQ(waitpid(pid, &estado, 0), pid);
    ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "a process failed: " << estado;
  }
  for (int n : COMPRIMENTOS)
    for (const char* tipo : TIPOS)
      for (const char* extensao : {".dvp", ".dat"}) {
        const std::string nome = std::string(tipo) + "_" + std::to_string(n) + extensao;
        SCOPED_TRACE(nome);
        const std::vector<char> primeiro = conteudo(pasta + "/processo_0/" + nome);
        ASSERT_FALSE(primeiro.empty());
        for (int p = 1; p < PROCESSOS; ++p)
          EXPECT_TRUE(conteudo(pasta + "/processo_" + std::to_string(p) + "/" + nome) == primeiro)
              << "process " << p << " wrote another file";
      }
}

} // namespace
