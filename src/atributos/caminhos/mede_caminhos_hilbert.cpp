// Run by the build: for every trace length up to CAMINHOS_MEDIDOS_ATE, times the ways of the
// Hilbert transform as the attributes run them, and writes the fastest into the table the
// library is built with (caminhosHilbert.inc). A length keeps the way chosen here in every run
// of the program, so its results never change from one run to the next.
//
// The padded way's cost depends on its padded length alone, and any length from 2n - 1 up gives
// the same values, so each even padded length with no prime factor above 7 is timed once (FFTW's
// transforms of such lengths are its fast ones; among them, those with many factors of 2 are
// often faster than shorter ones), and a trace length takes the cheapest padded length that
// fits it. Then the direct way (FFTW's transforms of the length itself) is timed against that
// padded length, in turns, each keeping its best time, so that a busy machine (a parallel build)
// slows both alike and the best times stay near the true costs. Lengths with a prime factor
// above 64 take the padded way untimed: FFTW's transforms of such lengths were found two to four
// times slower at every one of them, and timing them is most of the cost.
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
// The longest padded length: the first power of two at least 2 CAMINHOS_MEDIDOS_ATE - 1.
const int MAIOR_CONVOLUCAO = 16384;
// Turns of each way, and the work of one timing (samples transformed).
const int VOLTAS = 5;
const int AMOSTRAS_POR_MEDIDA = 8192;
// The largest prime factor of a length whose direct way is timed.
const int MAIOR_FATOR_MEDIDO = 64;

double segundos(std::chrono::steady_clock::time_point inicio)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

// The time of one transform of the record over a timing of vezes transforms.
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

std::vector<float> traco(int n)
{
  std::vector<float> x(static_cast<size_t>(n));
  uint32_t s = 12345u + static_cast<uint32_t>(n);
  for (float& v : x) {
    s = s * 1664525u + 1013904223u;
    v = static_cast<float>((s >> 8) / 16777216.0 - 0.5);
  }
  return x;
}

// The best times of one transform of each record, timed in turns (a missing record: never).
std::vector<double> melhoresTempos(const std::vector<TransformadaHilbert*>& registros, int n)
{
  const std::vector<float> x = traco(n);
  const int vezes = std::max(1, AMOSTRAS_POR_MEDIDA / n);
  std::vector<double> melhor(registros.size(), 1e30);
  // Once each first, so that no timing pays for the first touch of the plans' tables.
  for (TransformadaHilbert* t : registros)
    if (t != nullptr)
      tempo(t, x, 1);
  for (int volta = 0; volta < VOLTAS; ++volta)
    for (size_t i = 0; i < registros.size(); ++i)
      if (registros[i] != nullptr)
        melhor[i] = std::min(melhor[i], tempo(registros[i], x, vezes));
  return melhor;
}

// The cost of one padded transform of m samples (for traces of m / 2 samples).
double custoConvolucao(int m)
{
  TransformadaHilbert* t = criaTransformadaHilbertDeComprimento(m / 2, m);
  const double custo = melhoresTempos({t}, m / 2)[0];
  liberaTransformadaHilbert(t);
  esquecePlanosHilbert();
  return custo;
}

// Whether the padded way of m samples is faster than the direct way at n.
bool convolucaoMaisRapida(int n, int m)
{
  TransformadaHilbert* direto = criaTransformadaHilbertDeComprimento(n, n);
  TransformadaHilbert* convolucao = criaTransformadaHilbertDeComprimento(n, m);
  bool resposta = direto == nullptr;
  if (direto != nullptr && convolucao != nullptr) {
    const std::vector<double> t = melhoresTempos({convolucao, direto}, n);
    resposta = t[0] < t[1];
  }
  liberaTransformadaHilbert(direto);
  liberaTransformadaHilbert(convolucao);
  esquecePlanosHilbert();
  return resposta;
}

bool semFatorAcimaDe7(int m)
{
  for (int p : {2, 3, 5, 7})
    while (m % p == 0)
      m /= p;
  return m == 1;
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

  // maisBarata[k]: the cheapest padded length of at least k samples.
  std::vector<int> maisBarata(static_cast<size_t>(MAIOR_CONVOLUCAO) + 2, 0);
  if (!porFatores) {
    std::vector<double> custo(static_cast<size_t>(MAIOR_CONVOLUCAO) + 1, 1e30);
    for (int m = 2; m <= MAIOR_CONVOLUCAO; m += 2)
      if (semFatorAcimaDe7(m))
        custo[static_cast<size_t>(m)] = custoConvolucao(m);
    int melhor = MAIOR_CONVOLUCAO;
    for (int k = MAIOR_CONVOLUCAO; k >= 1; --k) {
      if (custo[static_cast<size_t>(k)] < custo[static_cast<size_t>(melhor)])
        melhor = k;
      maisBarata[static_cast<size_t>(k)] = melhor;
    }
  }

  std::vector<int> comprimentos(static_cast<size_t>(CAMINHOS_MEDIDOS_ATE), 0);
  int convolucoes = 0;
  for (int n = 1; n <= CAMINHOS_MEDIDOS_ATE; ++n) {
    // Powers of two are FFTW's fastest lengths, and padding only doubles them.
    if ((n & (n - 1)) == 0)
      continue;
    int m = 0;
    if (porFatores) {
      if (!caminhoDiretoPorFatoresHilbert(n))
        m = comprimentoConvolucaoPorPotenciasHilbert(n);
    } else {
      const int candidato = maisBarata[static_cast<size_t>(2 * n - 1)];
      if (maiorFatorPrimo(n) > MAIOR_FATOR_MEDIDO || convolucaoMaisRapida(n, candidato))
        m = candidato;
    }
    if (m != 0) {
      comprimentos[static_cast<size_t>(n - 1)] = m;
      ++convolucoes;
    }
  }
  const std::string temporario = std::string(destino) + ".novo";
  FILE* f = std::fopen(temporario.c_str(), "w");
  if (f == nullptr) {
    std::perror(temporario.c_str());
    return 1;
  }
  std::fprintf(f, "// Written by mede_caminhos_hilbert when the program was built: entry n - 1 is 0 where FFTW's\n"
                  "// transforms of n itself were fastest, else the padded length of the convolution.\n");
  std::fprintf(f, "static const int CAMINHOS_MEDIDOS_ATE = %d;\n", CAMINHOS_MEDIDOS_ATE);
  std::fprintf(f, "static const uint16_t COMPRIMENTO_CONVOLUCAO[%d] = {\n", CAMINHOS_MEDIDOS_ATE);
  for (int i = 0; i < CAMINHOS_MEDIDOS_ATE; ++i)
    std::fprintf(f, "%s%d,%s", i % 16 == 0 ? "    " : " ", comprimentos[static_cast<size_t>(i)], i % 16 == 15 ? "\n" : "");
  std::fprintf(f, "};\n");
  if (std::fclose(f) != 0 || std::rename(temporario.c_str(), destino) != 0) {
    std::perror(destino);
    return 1;
  }
  std::printf("mede_caminhos_hilbert: %d of %d lengths by the padded convolution (%.1f s)\n", convolucoes,
              CAMINHOS_MEDIDOS_ATE, segundos(inicio));
  return 0;
}
