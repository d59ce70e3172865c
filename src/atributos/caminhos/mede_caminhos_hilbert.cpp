// Run by the build: for every trace length up to CAMINHOS_MEDIDOS_ATE, times the two ways of the
// Hilbert transform (FFTW's transforms of the length itself, or the padded convolution) as the
// attributes run them, and writes which one is faster into the table the library is built
// with (caminhosHilbert.inc). A length keeps the way chosen here in every run of the program,
// so its results never change from one run to the next.
//
// Each way is timed in turns with the other, and each keeps its best time, so that a busy
// machine (a parallel build) slows both alike and the best times stay near the true costs.
// Lengths with a prime factor above 64 are not timed: FFTW's transforms of such lengths were
// found two to four times slower than the padded way at every one of them, and timing them is
// most of the cost.
#include "TransformadaHilbert.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

void esquecePlanosHilbert();

namespace {

const int CAMINHOS_MEDIDOS_ATE = 8192;
// Turns of each way, and the work of one timing (samples transformed).
const int VOLTAS = 5;
const int AMOSTRAS_POR_MEDIDA = 8192;
// The largest prime factor of a length that is timed.
const int MAIOR_FATOR_MEDIDO = 64;

double segundos(std::chrono::steady_clock::time_point inicio)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

// The best time of one transform of the record over a timing of vezes transforms.
double tempo(TransformadaHilbert* t, const std::vector<float>& x, int vezes)
{
  const auto inicio = std::chrono::steady_clock::now();
  volatile double soma = 0;
  for (int v = 0; v < vezes; ++v) {
    carregaTransformadaHilbert(t, x.data());
    soma = soma + aplicaTransformadaHilbertNoRegistro(t)[v % t->n];
  }
  return segundos(inicio) / vezes;
}

// Whether the padded way is faster at n.
bool convolucaoMaisRapida(int n)
{
  std::vector<float> x(static_cast<size_t>(n));
  uint32_t s = 12345u + static_cast<uint32_t>(n);
  for (float& v : x) {
    s = s * 1664525u + 1013904223u;
    v = static_cast<float>((s >> 8) / 16777216.0 - 0.5);
  }
  TransformadaHilbert* direto = criaTransformadaHilbertPeloCaminho(n, true);
  TransformadaHilbert* convolucao = criaTransformadaHilbertPeloCaminho(n, false);
  bool resposta = direto == nullptr;
  if (direto != nullptr && convolucao != nullptr) {
    const int vezes = std::max(1, AMOSTRAS_POR_MEDIDA / n);
    // Once each first, so that no timing pays for the first touch of the plans' tables.
    tempo(convolucao, x, 1);
    tempo(direto, x, 1);
    double melhorDireto = 1e30, melhorConvolucao = 1e30;
    for (int volta = 0; volta < VOLTAS; ++volta) {
      melhorConvolucao = std::min(melhorConvolucao, tempo(convolucao, x, vezes));
      melhorDireto = std::min(melhorDireto, tempo(direto, x, vezes));
    }
    resposta = melhorConvolucao < melhorDireto;
  }
  liberaTransformadaHilbert(direto);
  liberaTransformadaHilbert(convolucao);
  esquecePlanosHilbert();
  return resposta;
}

} // namespace

int main(int argc, char** argv)
{
  // --por-fatores: no timing, the way of lengths beyond the table for every length (for builds
  // whose speed does not count, such as the sanitizers').
  const bool porFatores = argc == 3 && std::string(argv[1]) == "--por-fatores";
  if (argc != 2 && !porFatores) {
    std::fprintf(stderr, "uso: %s [--por-fatores] <caminhosHilbert.inc>\n", argv[0]);
    return 2;
  }
  const char* destino = argv[argc - 1];
  const auto inicio = std::chrono::steady_clock::now();
  std::vector<uint64_t> bits((CAMINHOS_MEDIDOS_ATE + 63) / 64, 0);
  int convolucoes = 0;
  for (int n = 1; n <= CAMINHOS_MEDIDOS_ATE; ++n) {
    // Powers of two are FFTW's fastest lengths, and padding only doubles them.
    if ((n & (n - 1)) == 0)
      continue;
    const bool convolucao = porFatores ? !caminhoDiretoPorFatoresHilbert(n)
                                       : maiorFatorPrimo(n) > MAIOR_FATOR_MEDIDO || convolucaoMaisRapida(n);
    if (convolucao) {
      bits[static_cast<size_t>((n - 1) / 64)] |= uint64_t{1} << ((n - 1) % 64);
      ++convolucoes;
    }
  }
  const std::string temporario = std::string(destino) + ".novo";
  FILE* f = std::fopen(temporario.c_str(), "w");
  if (f == nullptr) {
    std::perror(temporario.c_str());
    return 1;
  }
  std::fprintf(f, "// Written by mede_caminhos_hilbert when the program was built: bit n - 1 set where the\n"
                  "// padded convolution was faster than FFTW's transforms of n itself.\n");
  std::fprintf(f, "static const int CAMINHOS_MEDIDOS_ATE = %d;\n", CAMINHOS_MEDIDOS_ATE);
  std::fprintf(f, "static const uint64_t CAMINHO_CONVOLUCAO[%zu] = {\n", bits.size());
  for (size_t i = 0; i < bits.size(); ++i)
    std::fprintf(f, "    0x%016llxULL,\n", static_cast<unsigned long long>(bits[i]));
  std::fprintf(f, "};\n");
  if (std::fclose(f) != 0 || std::rename(temporario.c_str(), destino) != 0) {
    std::perror(destino);
    return 1;
  }
  std::printf("mede_caminhos_hilbert: %d of %d lengths by the padded convolution (%.1f s)\n", convolucoes,
              CAMINHOS_MEDIDOS_ATE, segundos(inicio));
  return 0;
}
