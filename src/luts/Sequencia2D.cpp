/*
 * Walks two equally long sample sequences together to build joint histograms, fit a line and
 * measure distances from it. histograma2D and desvios hand their walks to emPartes, which cuts the
 * samples into consecutive ranges and runs them on threads; each range gathers into its own
 * partial result, and these are combined after the threads are joined. The other walks run on the
 * calling thread.
 */
#include "Sequencia2D.h"

#include "ExcecaoBase.h"
#include "Sequencia.h"
#include "fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// Below this many samples one walk is quicker than starting threads.
const int AMOSTRAS_POR_PARTE = 1 << 20;

// Calls parte(p, inicio, fim) for consecutive parts of 0 .. n - 1, on as many threads as there
// are cores (at most 8) and parts; answers the number of parts.
template <typename F>
int emPartes(int n, F parte)
{
  unsigned nucleos = std::thread::hardware_concurrency();
  int partes = static_cast<int>(std::min(nucleos == 0 ? 1u : nucleos, 8u));
  // Each part gets at least 2^20 samples: 3,000,000 samples give at most 2 parts, and anything
  // below 2^21 runs on the calling thread.
  partes = std::max(1, std::min(partes, n / AMOSTRAS_POR_PARTE));
  if (partes == 1) {
    parte(0, 0, n);
    return 1;
  }
  std::vector<std::thread> threads;
  // Rounded up so that the parts cover all samples: 3,000,001 in 2 parts gives 1,500,001 and
  // 1,500,000. The 64-bit products cannot overflow before they are cut to n.
  const int64_t passo = (static_cast<int64_t>(n) + partes - 1) / partes;
  for (int p = 0; p < partes; ++p) {
    const int inicio = static_cast<int>(std::min<int64_t>(p * passo, n));
    const int fim = static_cast<int>(std::min<int64_t>(inicio + passo, n));
    // The callable is captured by reference, which holds because every thread is joined before
    // this function returns. The part number and its bounds are copied, since they change or go
    // with the loop.
    threads.emplace_back([=, &parte]() { parte(p, inicio, fim); });
  }
  for (std::thread& t : threads)
    t.join();
  return partes;
}

} // namespace

Sequencia2D::Sequencia2D(Sequencia* primeira_, Sequencia* segunda_) : primeira(primeira_), segunda(segunda_)
{
  const int n1 = primeira->getTamanho(), n2 = segunda->getTamanho();
  // Checked once here because the walks take their length from the first sequence and index both
  // with it.
  if (n1 != n2) {
    char texto[160];
    std::snprintf(texto, sizeof texto,
                  "Erro em definicao de sequencia 2D:\nSequencias de amostras tem tamanhos diferentes: %d e %d.", n1,
                  n2);
    throw ExcecaoBase(texto);
  }
}

Sequencia* Sequencia2D::getPrimeira() const
{
  return primeira;
}

Sequencia* Sequencia2D::getSegunda() const
{
  return segunda;
}

void Sequencia2D::histograma2D(uint32_t* contagens)
{
  std::fill(contagens, contagens + CELULAS, 0u);
  const int n = primeira->getTamanho();
  const unsigned char* c1 = primeira->getCodigos();
  const unsigned char* c2 = segunda->getCodigos();
  // Without a direct array of codes on both sides, the samples are asked for one by one on this
  // thread.
  if (c1 == nullptr || c2 == nullptr) {
    for (int k = 0; k < n; ++k)
      ++contagens[segunda->getCodigo(k) * 256 + primeira->getCodigo(k)];
    return;
  }
  // The 8 matches the cap on parts in emPartes; raising one requires raising the other.
  std::vector<std::vector<uint32_t>> parciais(8);
  const int partes = emPartes(n, [&](int p, int inicio, int fim) {
    std::vector<uint32_t>& h = parciais[static_cast<size_t>(p)];
    // Each part counts into its own histogram, so no two threads add to the same cell.
    h.assign(CELULAS, 0u);
    // Codes 3 on y and 5 on x count in cell 3 x 256 + 5 = 773.
    for (int k = inicio; k < fim; ++k)
      ++h[static_cast<unsigned>(c2[k]) << 8 | c1[k]];
  });
  // Only the parts that ran are added; the remaining vectors are empty and must not be indexed.
  for (int p = 0; p < partes; ++p)
    for (int i = 0; i < CELULAS; ++i)
      contagens[i] += parciais[static_cast<size_t>(p)][static_cast<size_t>(i)];
}

void Sequencia2D::mapaOcupacao(int* mapa)
{
  std::fill(mapa, mapa + CELULAS, 0);
  const int n = primeira->getTamanho();
  for (int k = 0; k < n; ++k)
    mapa[segunda->getCodigo(k) * 256 + primeira->getCodigo(k)] = 1;
}

void Sequencia2D::regressaoLinear(float* a, float* b)
{
  const float* x = primeira->getValoresReais();
  const float* y = segunda->getValoresReais();
  float siga, sigb, chi2, q;
  // If either array is null, fit is given no points instead of a length it could not read.
  const int n = x != nullptr && y != nullptr ? primeira->getTamanho() : 0;
  fit(x, y, n, a, b, &siga, &sigb, &chi2, &q);
}

float Sequencia2D::distanciaReta(float a, float b, float x, float y)
{
  const double bd = b;
  // Positive above the line. With a = 0 and b = 0.75, the point (4, 8) is 5 above it vertically
  // and 5 / 1.25 = 4 away perpendicularly.
  return static_cast<float>((static_cast<double>(y) - a - bd * x) / std::sqrt(bd * bd + 1.0));
}

void Sequencia2D::desvios(float a, float b, float* sigma, float* maior, float* valores)
{
  const int n = primeira->getTamanho();
  *sigma = 0.0f;
  *maior = 0.0f;
  const float* x = n > 0 ? primeira->getValoresReais() : nullptr;
  const float* y = n > 0 ? segunda->getValoresReais() : nullptr;
  // Leaves both results at 0 and valores untouched.
  if (x == nullptr || y == nullptr)
    return;
  struct Parcial {
    double soma = 0.0;
    float maior = 0.0f;
  };
  std::vector<Parcial> parciais(8);
  const int partes = emPartes(n, [&](int p, int inicio, int fim) {
    // Gathered in a local and stored once at the end, so the threads do not keep writing to
    // neighbouring elements of the shared vector.
    Parcial r;
    for (int k = inicio; k < fim; ++k) {
      const float d = distanciaReta(a, b, x[k], y[k]);
      r.maior = std::max(r.maior, std::fabs(d));
      if (valores != nullptr)
        valores[k] = d;
      r.soma += static_cast<double>(d) * d;
    }
    parciais[static_cast<size_t>(p)] = r;
  });
  double soma = 0.0;
  for (int p = 0; p < partes; ++p) {
    soma += parciais[static_cast<size_t>(p)].soma;
    *maior = std::max(*maior, parciais[static_cast<size_t>(p)].maior);
  }
  *sigma = n > 1 ? static_cast<float>(std::sqrt(soma / (n - 1))) : 0.0f;
  if (valores == nullptr)
    return;
  const float s = *sigma;
  // A second walk is needed because σ is known only once all the distances have been summed.
  emPartes(n, [&](int, int inicio, int fim) {
    for (int k = inicio; k < fim; ++k)
      valores[k] = s > 0.0f ? valores[k] / s : 0.0f;
  });
}
