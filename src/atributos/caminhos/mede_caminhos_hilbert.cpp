// Remakes the table of the Hilbert transform's ways that the library is built with
// (caminhosHilbert.inc, kept beside this file): for every trace length up to
// CAMINHOS_MEDIDOS_ATE, the direct way (FFTW's transforms of the length itself) or the padded
// convolution, and its padded length. The build never runs it: every build of a commit compiles
// the same table, so a length takes the same way, and gives the same values, in every build and
// every run. Run it on request, on a machine as quiet as can be had:
//   cmake --build build --target refaz_caminhos_hilbert
// and commit the table it writes (and review the changes in the times it can write beside it).
//
// The padded way's cost depends on its padded length alone, and any length from 2n - 1 up gives
// the same values, so each even padded length with no prime factor above 13 (FFTW's transforms
// of such lengths are its fast ones; among them, those with many factors of 2 are often faster
// than shorter ones) is timed, all of them in turns, round after round, so that each sees the
// machine as the others do; and a trace length takes the cheapest padded length that fits it
// (the shortest of those within EMPATE of the cheapest, as a closer call is noise). Then the
// direct way is timed against that padded length, in turns, in several passes through all the
// lengths. Every time is the best of many short timings, so that a busy moment, which only ever
// adds time, weighs on none of them. The way is chosen on the ratio of the two times in each
// round (the middle one of all the rounds): taken side by side, both see the machine alike, at
// whatever speed its load leaves the processor. A length takes the padded way only when it is
// markedly cheaper (by MARGEM), so that a near tie, which the next measurement could turn
// around, keeps the direct way. Lengths with a prime factor above 64 take the padded way
// untimed: FFTW's transforms of such lengths were found three to five times slower at every one
// of them, and timing them is most of the cost.
//
// Last, the lengths the way by a prime factor takes (a largest prime factor from 17 to
// MAIOR_FATOR_POR_FATOR, the rest with none above 13) time it against the way chosen so far, in
// the same turns and passes, and take it when it is markedly cheaper.
//
// The ways are timed on estimated plans. Then the plans of the direct way at the lengths that
// take it and of the padded lengths taken are measured, once, and FFTW's wisdom of them is written
// beside the table (sabedoriaHilbert.inc), for the library to take them in every run. With
// --so-sabedoria, only the wisdom is made, for the table as it stands.
#include "TransformadaHilbert.h"

#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

void esquecePlanosHilbert();
extern bool planosMedidosHilbert;

namespace atual {
// The table as it stands, for --so-sabedoria.
#include "caminhosHilbert.inc"
} // namespace atual

namespace {

const int CAMINHOS_MEDIDOS_ATE = 8192;
// The longest padded length timed: past the first power of two at least 2 CAMINHOS_MEDIDOS_ATE - 1,
// as a slightly longer length with more small factors is at times the cheaper.
const int MAIOR_CONVOLUCAO = 20480;
// Rounds through the padded lengths; passes through the trace lengths and timings of each way in
// each pass; and the work of one timing (samples transformed; short, so that most timings run
// undisturbed even on a busy machine).
const int VOLTAS_CONVOLUCAO = 300;
const int PASSADAS = 5;
const int VOLTAS = 5;
const int AMOSTRAS_POR_MEDIDA = 8192;
// How much cheaper than the direct way the padded way must be to be taken, and than the shortest
// padded length that fits a longer one.
const double MARGEM = 0.05;
const double EMPATE = 0.02;
// The largest prime factor of a length whose direct way is timed.
const int MAIOR_FATOR_MEDIDO = 64;
// The largest prime factor of a length whose way by a prime factor is timed: its second stage
// costs some p products per sample, which outgrows the padded way's transforms of twice the
// length well before.
const int MAIOR_FATOR_POR_FATOR = 79;

double segundos(std::chrono::steady_clock::time_point inicio)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

// The time of one transform of the record over a timing of vezes transforms, after one untimed
// (which brings the record back into the cache after the other records' timings).
double tempo(TransformadaHilbert* t, const std::vector<float>& x, int vezes)
{
  volatile double soma = 0;
  carregaTransformadaHilbert(t, x.data());
  soma = soma + aplicaTransformadaHilbertNoRegistro(t)[0];
  const auto inicio = std::chrono::steady_clock::now();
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

// Lowers melhor[i] to the best time of one transform on registros[i] (traces of tracos[i]) over
// the timings of voltas rounds, each timing every record in turn; razoes, when given, receives
// each round's time on the second record over that on the first.
void emTurnos(const std::vector<TransformadaHilbert*>& registros, const std::vector<std::vector<float>>& tracos,
              int voltas, std::vector<double>& melhor, std::vector<double>* razoes = nullptr)
{
  std::vector<double> t(registros.size());
  for (int volta = 0; volta < voltas; ++volta) {
    for (size_t i = 0; i < registros.size(); ++i)
      if (registros[i] != nullptr) {
        const int vezes = std::max(1, AMOSTRAS_POR_MEDIDA / registros[i]->n);
        t[i] = tempo(registros[i], tracos[i], vezes);
        melhor[i] = std::min(melhor[i], t[i]);
      }
    if (razoes != nullptr && registros.size() == 2 && registros[0] != nullptr && registros[1] != nullptr)
      razoes->push_back(t[1] / t[0]);
  }
}

double mediana(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v.empty() ? 1e30 : v[v.size() / 2];
}

void libera(const std::vector<TransformadaHilbert*>& registros)
{
  for (TransformadaHilbert* t : registros)
    liberaTransformadaHilbert(t);
  esquecePlanosHilbert();
}

bool semFatorAcimaDe13(int m)
{
  for (int p : {2, 3, 5, 7, 11, 13})
    while (m % p == 0)
      m /= p;
  return m == 1;
}

bool potenciaDe2(int n) { return (n & (n - 1)) == 0; }

// "model name" of the first processor, for the table's heading.
std::string processador()
{
  FILE* f = std::fopen("/proc/cpuinfo", "r");
  if (f == nullptr)
    return "?";
  char linha[512];
  std::string nome = "?";
  while (std::fgets(linha, sizeof linha, f) != nullptr)
    if (std::strncmp(linha, "model name", 10) == 0) {
      const char* v = std::strchr(linha, ':');
      if (v != nullptr) {
        nome = v + 1 + std::strspn(v + 1, " \t");
        nome.erase(nome.find_last_not_of(" \t\n") + 1);
      }
      break;
    }
  std::fclose(f);
  return nome;
}

// The load averages over 1, 5 and 15 minutes, as the system keeps them.
std::string carga()
{
  char a[32] = "?", b[32] = "?", c[32] = "?";
  FILE* f = std::fopen("/proc/loadavg", "r");
  if (f != nullptr) {
    if (std::fscanf(f, "%31s %31s %31s", a, b, c) != 3)
      std::strcpy(a, "?");
    std::fclose(f);
  }
  return std::string(a) + " " + b + " " + c;
}

// Writes sabedoriaHilbert.inc beside the table at destino: FFTW's wisdom of the measured plans of
// the ways of comprimentos (entry n - 1 as in the table); false when it cannot be written.
bool escreveSabedoria(const char* destino, const std::vector<int>& comprimentos)
{
  esquecePlanosHilbert();
  fftw_forget_wisdom();
  planosMedidosHilbert = true;
  for (int n = 1; n <= CAMINHOS_MEDIDOS_ATE; ++n) {
    const int m = comprimentos[static_cast<size_t>(n - 1)];
    if (m == POR_FATOR)
      continue;
    liberaTransformadaHilbert(criaTransformadaHilbertDeComprimento(n, m == 0 ? n : m));
  }
  planosMedidosHilbert = false;
  esquecePlanosHilbert();
  char* sabedoria = fftw_export_wisdom_to_string();
  if (sabedoria == nullptr)
    return false;
  std::string caminho(destino);
  const size_t barra = caminho.find_last_of('/');
  caminho = (barra == std::string::npos ? std::string() : caminho.substr(0, barra + 1)) + "sabedoriaHilbert.inc";
  const std::string temporario = caminho + ".novo";
  FILE* f = std::fopen(temporario.c_str(), "w");
  if (f == nullptr) {
    std::perror(temporario.c_str());
    std::free(sabedoria);
    return false;
  }
  std::fprintf(f,
               "// FFTW's wisdom of the measured plans of the Hilbert transform's direct way at the lengths that\n"
               "// take it and of the padded lengths taken, as caminhosHilbert.inc has them. Made by\n"
               "// mede_caminhos_hilbert on %s, load average %s; the build compiles it as it stands.\n"
               "static const char SABEDORIA_HILBERT[] =\n",
               processador().c_str(), carga().c_str());
  // One string per line of the wisdom (which holds no quotes nor backslashes).
  std::string linha;
  for (const char* c = sabedoria; *c != '\0'; ++c) {
    if (*c != '\n') {
      linha += *c;
      continue;
    }
    std::fprintf(f, "    \"%s\\n\"\n", linha.c_str());
    linha.clear();
  }
  std::fprintf(f, "    \"%s\";\n", linha.c_str());
  std::free(sabedoria);
  if (std::fclose(f) != 0 || std::rename(temporario.c_str(), caminho.c_str()) != 0) {
    std::perror(caminho.c_str());
    return false;
  }
  return true;
}

} // namespace

int main(int argc, char** argv)
{
  // --tempos <csv>: also writes every length's best times and middle ratio, for reviewing a table.
  const char* destino = nullptr;
  const char* tempos = nullptr;
  bool soSabedoria = false;
  bool argumentosOk = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--tempos") == 0 && i + 1 < argc)
      tempos = argv[++i];
    else if (std::strcmp(argv[i], "--so-sabedoria") == 0)
      soSabedoria = true;
    else if (destino == nullptr && argv[i][0] != '-')
      destino = argv[i];
    else
      argumentosOk = false;
  }
  if (!argumentosOk || destino == nullptr) {
    std::fprintf(stderr, "uso: %s [--tempos <tempos.csv>] [--so-sabedoria] <caminhosHilbert.inc>\n", argv[0]);
    return 2;
  }
  if (soSabedoria) {
    if (atual::CAMINHOS_MEDIDOS_ATE != CAMINHOS_MEDIDOS_ATE) {
      std::fprintf(stderr, "%s: the table holds %d lengths, not %d\n", argv[0], atual::CAMINHOS_MEDIDOS_ATE,
                   CAMINHOS_MEDIDOS_ATE);
      return 1;
    }
    const std::vector<int> comprimentos(atual::COMPRIMENTO_CONVOLUCAO,
                                        atual::COMPRIMENTO_CONVOLUCAO + atual::CAMINHOS_MEDIDOS_ATE);
    return escreveSabedoria(destino, comprimentos) ? 0 : 1;
  }
  const auto inicio = std::chrono::steady_clock::now();
  const std::string cargaInicial = carga();

  // The padded lengths' costs, each at traces of half its length.
  std::vector<int> candidatos;
  for (int m = 2; m <= MAIOR_CONVOLUCAO; m += 2)
    if (semFatorAcimaDe13(m))
      candidatos.push_back(m);
  std::vector<double> custo(candidatos.size(), 1e30);
  {
    std::vector<TransformadaHilbert*> registros;
    std::vector<std::vector<float>> tracos;
    for (int m : candidatos) {
      registros.push_back(criaTransformadaHilbertDeComprimento(m / 2, m));
      tracos.push_back(traco(m / 2));
    }
    emTurnos(registros, tracos, VOLTAS_CONVOLUCAO, custo);
    libera(registros);
  }
  // maisBarata[n]: the padded length for traces of n samples, the shortest of at least 2n - 1
  // whose cost is within EMPATE of the cheapest of them.
  std::vector<int> maisBarata(static_cast<size_t>(CAMINHOS_MEDIDOS_ATE) + 1, 0);
  for (int n = 1; n <= CAMINHOS_MEDIDOS_ATE; ++n) {
    const size_t primeiro = static_cast<size_t>(
        std::lower_bound(candidatos.begin(), candidatos.end(), 2 * n - 1) - candidatos.begin());
    const double menor = *std::min_element(custo.begin() + static_cast<std::ptrdiff_t>(primeiro), custo.end());
    size_t i = primeiro;
    while (custo[i] > (1 + EMPATE) * menor)
      ++i;
    maisBarata[static_cast<size_t>(n)] = candidatos[i];
  }

  // The direct way against the cheapest padded length, length by length, pass after pass.
  std::vector<double> direto(static_cast<size_t>(CAMINHOS_MEDIDOS_ATE) + 1, 1e30);
  std::vector<double> convolucao(static_cast<size_t>(CAMINHOS_MEDIDOS_ATE) + 1, 1e30);
  // Each round's time on the padded way over that on the direct way.
  std::vector<std::vector<double>> razoes(static_cast<size_t>(CAMINHOS_MEDIDOS_ATE) + 1);
  for (int passada = 0; passada < PASSADAS; ++passada)
    for (int n = 1; n <= CAMINHOS_MEDIDOS_ATE; ++n) {
      // Powers of two are FFTW's fastest lengths, and padding only doubles them.
      if (potenciaDe2(n) || maiorFatorPrimo(n) > MAIOR_FATOR_MEDIDO)
        continue;
      const size_t k = static_cast<size_t>(n);
      const std::vector<TransformadaHilbert*> registros = {criaTransformadaHilbertDeComprimento(n, n),
                                                           criaTransformadaHilbertDeComprimento(n, maisBarata[k])};
      std::vector<double> melhor = {direto[k], convolucao[k]};
      emTurnos(registros, {traco(n), traco(n)}, VOLTAS, melhor, &razoes[k]);
      libera(registros);
      direto[k] = melhor[0];
      convolucao[k] = melhor[1];
    }

  std::vector<int> comprimentos(static_cast<size_t>(CAMINHOS_MEDIDOS_ATE), 0);
  int convolucoes = 0;
  for (int n = 1; n <= CAMINHOS_MEDIDOS_ATE; ++n) {
    const size_t k = static_cast<size_t>(n);
    if (potenciaDe2(n))
      continue;
    if (maiorFatorPrimo(n) > MAIOR_FATOR_MEDIDO || mediana(razoes[k]) < 1 - MARGEM) {
      comprimentos[k - 1] = maisBarata[k];
      ++convolucoes;
    }
  }

  // The way by a prime factor against the way chosen, where it applies.
  std::vector<double> porFator(static_cast<size_t>(CAMINHOS_MEDIDOS_ATE) + 1, 1e30);
  std::vector<double> escolhido(static_cast<size_t>(CAMINHOS_MEDIDOS_ATE) + 1, 1e30);
  // Each round's time on the way by a prime factor over that on the way chosen.
  std::vector<std::vector<double>> razoesFator(static_cast<size_t>(CAMINHOS_MEDIDOS_ATE) + 1);
  for (int passada = 0; passada < PASSADAS; ++passada)
    for (int n = 1; n <= CAMINHOS_MEDIDOS_ATE; ++n) {
      const int p = fatorPrimoPossivelHilbert(n);
      if (p == 0 || p > MAIOR_FATOR_POR_FATOR)
        continue;
      const size_t k = static_cast<size_t>(n);
      const int m = comprimentos[k - 1] == 0 ? n : comprimentos[k - 1];
      const std::vector<TransformadaHilbert*> registros = {criaTransformadaHilbertDeComprimento(n, m),
                                                           criaTransformadaHilbertPorFator(n, p)};
      std::vector<double> melhor = {escolhido[k], porFator[k]};
      emTurnos(registros, {traco(n), traco(n)}, VOLTAS, melhor, &razoesFator[k]);
      libera(registros);
      escolhido[k] = melhor[0];
      porFator[k] = melhor[1];
    }
  int fatores = 0;
  for (int n = 1; n <= CAMINHOS_MEDIDOS_ATE; ++n) {
    const size_t k = static_cast<size_t>(n);
    if (!razoesFator[k].empty() && mediana(razoesFator[k]) < 1 - MARGEM) {
      convolucoes -= comprimentos[k - 1] != 0;
      comprimentos[k - 1] = POR_FATOR;
      ++fatores;
    }
  }

  const std::string temporario = std::string(destino) + ".novo";
  FILE* f = std::fopen(temporario.c_str(), "w");
  if (f == nullptr) {
    std::perror(temporario.c_str());
    return 1;
  }
  std::fprintf(f,
               "// The Hilbert transform's way at each trace length: entry n - 1 is 0 where FFTW's transforms of n\n"
               "// itself are taken, 1 (POR_FATOR) where the way by n's largest prime factor is, else the padded\n"
               "// length of the convolution. Made by mede_caminhos_hilbert\n"
               "// (cmake --build build --target refaz_caminhos_hilbert) on %s, load average\n"
               "// %s at the start and %s at the end; the build compiles it as it stands.\n",
               processador().c_str(), cargaInicial.c_str(), carga().c_str());
  std::fprintf(f, "static const int CAMINHOS_MEDIDOS_ATE = %d;\n", CAMINHOS_MEDIDOS_ATE);
  std::fprintf(f, "static const uint16_t COMPRIMENTO_CONVOLUCAO[%d] = {\n", CAMINHOS_MEDIDOS_ATE);
  for (int i = 0; i < CAMINHOS_MEDIDOS_ATE; ++i)
    std::fprintf(f, "%s%d,%s", i % 16 == 0 ? "    " : " ", comprimentos[static_cast<size_t>(i)], i % 16 == 15 ? "\n" : "");
  std::fprintf(f, "};\n");
  if (std::fclose(f) != 0 || std::rename(temporario.c_str(), destino) != 0) {
    std::perror(destino);
    return 1;
  }
  if (!escreveSabedoria(destino, comprimentos))
    return 1;

  if (tempos != nullptr) {
    FILE* t = std::fopen(tempos, "w");
    if (t == nullptr) {
      std::perror(tempos);
      return 1;
    }
    // The best times (microseconds) and the middle ratio (-1 where the direct way was not timed).
    // The way by a prime factor's times: -1 where it was not timed; escolhido is 1 where it is taken.
    std::fprintf(t, "n,direto_us,comprimento_convolucao,convolucao_us,razao_mediana,por_fator_us,razao_fator_mediana,"
                    "escolhido\n");
    for (int n = 1; n <= CAMINHOS_MEDIDOS_ATE; ++n) {
      const size_t k = static_cast<size_t>(n);
      const bool medido = direto[k] < 1e30;
      const bool fator = porFator[k] < 1e30;
      std::fprintf(t, "%d,%.3f,%d,%.3f,%.3f,%.3f,%.3f,%d\n", n, medido ? direto[k] * 1e6 : -1.0, maisBarata[k],
                   medido ? convolucao[k] * 1e6 : -1.0, medido ? mediana(razoes[k]) : -1.0,
                   fator ? porFator[k] * 1e6 : -1.0, fator ? mediana(razoesFator[k]) : -1.0,
                   comprimentos[k - 1] == 0 ? n : comprimentos[k - 1]);
    }
    if (std::fclose(t) != 0) {
      std::perror(tempos);
      return 1;
    }
  }
  std::printf("mede_caminhos_hilbert: %d of %d lengths by the padded convolution, %d by a prime factor (%.1f s, load %s "
              "to %s)\n",
              convolucoes, CAMINHOS_MEDIDOS_ATE, fatores, segundos(inicio), cargaInicial.c_str(), carga().c_str());
  return 0;
}
