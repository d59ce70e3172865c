// The volume filters through the scheduler: the Laplacian's edge volumes, its steps and
// progress, its result's name and grid, and its bytes against scipy.ndimage.laplace on random
// volumes; the eigenstructure coherence's scaling, flat volumes and bytes against numpy's
// eigenvalues, its lane forms bit for bit against the per-sample form (a non-converging lane
// included) and its bytes over any lane count and number of threads; both filters in the
// toolkit's real loop, and the eigenstructure's end on a worker that wakes the loop; and the
// straight-line fit. A result is not zeroed when it is made: the runs start with it dirty, and
// every byte checked is one the filter wrote.
#include "ApoioLarguraVetorial.h"
#include "ApoioProcesso.h"
#include "ApoioPython.h"
#include "Eigenstructure.h"
#include "GridVolumetrico.h"
#include "Laplaciano.h"
#include "VolumeUChar.h"
#include "autovalores.h"
#include "fit.h"
#include "kel.h"
#include "processos.h"
#include "razoesEigenstructure.h"
#include "ApoioRequisitos.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The result of a configured filter filled with a byte no filter writes there: its bytes are not
// zeroed when it is made (they are what the allocator gives, maybe a block used before), so the
// filter must write every one itself.
void sujaResultado(FiltroVolumetrico& f)
{
  Volume** r = nullptr;
  f.getResultados(&r);
  ASSERT_TRUE(r != nullptr && r[0] != nullptr);
  VolumeUChar* resultado = static_cast<VolumeUChar*>(r[0]);
  std::memset(resultado->getAmostras(), 0xa5, static_cast<size_t>(resultado->getTamanho()));
}

// Configures, starts and runs the filter to its end (its result left dirty, as sujaResultado
// leaves it); answers the result (owned by the caller), and in passes those of the filter's steps
// that did more than wait (a run's end on a worker is waited for by steps that only wait).
std::unique_ptr<VolumeUChar> filtra(FiltroVolumetrico& f, VolumeUChar& v, int* passes = nullptr)
{
  f.configura(&v);
  sujaResultado(f);
  EXPECT_TRUE(f.inicia());
  int uteis = 0;
  rodaAteOFim(f, &uteis);
  if (passes != nullptr)
    *passes = uteis;
  EXPECT_TRUE(f.concluido());
  Volume** r = nullptr;
  f.getResultados(&r);
  return std::unique_ptr<VolumeUChar>(static_cast<VolumeUChar*>(r[0]));
}

int indice(int t, int j, int i, int nt, int nxl) { return t + (j + i * nxl) * nt; }

TEST(Laplaciano, VolumesDeBorda)
{
  struct Caso {
    const char* nome;
    int nt, nxl, nil;
    int valorConstante;    // every sample, when >= 0
    int t, j, i;           // the one bright sample otherwise
  };
  const Caso casos[] = {
      {"constante", 5, 4, 3, 200, 0, 0, 0},
      {"brilho no meio", 5, 5, 5, -1, 2, 2, 2},
      {"brilho na face", 4, 3, 2, -1, 0, 1, 1},
      {"uma inline", 3, 3, 1, -1, 1, 1, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    VolumeUChar v(c.nt, c.nxl, c.nil);
    unsigned char* d = v.getAmostras();
    if (c.valorConstante >= 0)
      std::memset(d, c.valorConstante, static_cast<size_t>(c.nt) * c.nxl * c.nil);
    else
      d[indice(c.t, c.j, c.i, c.nt, c.nxl)] = 255;
    Laplaciano f;
    auto r = filtra(f, v);
    const unsigned char* o = r->getAmostras();
    for (int i = 0; i < c.nil; ++i)
      for (int j = 0; j < c.nxl; ++j)
        for (int t = 0; t < c.nt; ++t) {
          int dist = std::abs(t - c.t) + std::abs(j - c.j) + std::abs(i - c.i);
          int esperado = (c.valorConstante < 0 && dist == 1) ? 255 : 0;
          ASSERT_EQ(o[indice(t, j, i, c.nt, c.nxl)], esperado) << t << "," << j << "," << i;
        }
  }
  esvaziaProcessos();
}

TEST(Laplaciano, PassosProgressoENomes)
{
  GridVolumetrico g(10, 13, 1, 100, 102, 1, 0.0f, 12.0f, 4.0f);
  VolumeUChar v(4, 3, 4);
  v.setGrid(g);
  v.setNome("sismica");
  Laplaciano f;
  char nome[Processo::TAMANHO_NOME];
  f.getNome(nome);
  EXPECT_STREQ(nome, "Laplaciano");
  EXPECT_STREQ(f.Item::getNome(), "Laplaciano");
  EXPECT_EQ(f.getNumResultados(), 1);

  f.configura(&v);
  ASSERT_TRUE(f.inicia());
  std::vector<double> progresso;
  for (int k = 0; k < 4; ++k) {
    processos_executa_passo();
    progresso.push_back(f.getProgresso());
    EXPECT_EQ(f.getEstado(), Processo::EXECUTANDO);
    EXPECT_FALSE(f.concluido());
  }
  EXPECT_EQ(progresso, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
  processos_executa_passo();
  EXPECT_EQ(f.getEstado(), Processo::ENCERRADO);
  EXPECT_TRUE(f.concluido());

  Volume** r = nullptr;
  f.getResultados(&r);
  std::unique_ptr<VolumeUChar> resultado(static_cast<VolumeUChar*>(r[0]));
  EXPECT_STREQ(resultado->getNome(), "Laplaciano_sismica");
  int nt, nxl, nil;
  resultado->getDimensoes(&nt, &nxl, &nil);
  EXPECT_EQ(std::vector<int>({nt, nxl, nil}), std::vector<int>({4, 3, 4}));
  EXPECT_EQ(resultado->getGrid()->getNumInlines(), g.getNumInlines());
  EXPECT_EQ(resultado->getGrid()->getNumTempos(), g.getNumTempos());

  // The same object serves another run with a new result.
  auto segundo = filtra(f, v);
  EXPECT_NE(segundo.get(), resultado.get());
  std::unique_ptr<FiltroVolumetrico> outro(f.novaInstancia());
  ASSERT_NE(dynamic_cast<Laplaciano*>(outro.get()), nullptr);
  esvaziaProcessos();
}

TEST(Laplaciano, InlineLongaEmVariosPassos)
{
  // Whole crosslines per step, up to the step's samples; the inline (and the progress) moves on
  // with the step that finishes it, and the bytes are those of one inline per step.
  const int nt = 1000;
  const int porPasso = static_cast<int>(Laplaciano::AMOSTRAS_POR_PASSO / nt);
  struct Caso {
    int nxl, nil, passosPorInline;
  };
  const Caso casos[] = {{porPasso, 2, 1}, {porPasso + 1, 2, 2}, {2 * porPasso + 5, 3, 3}};
  std::mt19937 gerador(8);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nxl);
    VolumeUChar v(nt, c.nxl, c.nil);
    const size_t total = static_cast<size_t>(nt) * c.nxl * c.nil;
    for (size_t k = 0; k < total; ++k)
      v.getAmostras()[k] = static_cast<unsigned char>(gerador());
    Laplaciano f;
    f.configura(&v);
    sujaResultado(f);
    ASSERT_TRUE(f.inicia());
    std::vector<double> progresso;
    while (f.getEstado() != Processo::ENCERRADO) {
      processos_executa_passo();
      progresso.push_back(f.getProgresso());
    }
    std::vector<double> esperado;
    for (int i = 1; i <= c.nil; ++i)
      for (int p = 1; p <= c.passosPorInline; ++p)
        esperado.push_back(static_cast<float>(p == c.passosPorInline ? i : i - 1) / static_cast<float>(c.nil));
    esperado.push_back(1.0);
    EXPECT_EQ(progresso, esperado);
    ASSERT_TRUE(f.concluido());
    Volume** r = nullptr;
    f.getResultados(&r);
    std::unique_ptr<VolumeUChar> resultado(static_cast<VolumeUChar*>(r[0]));
    // Every sample against the sum written out, a neighbour outside counting as 0.
    const unsigned char* a = v.getAmostras();
    auto amostra = [&](int t, int j, int i) -> int {
      if (t < 0 || t >= nt || j < 0 || j >= c.nxl || i < 0 || i >= c.nil)
        return 0;
      return a[indice(t, j, i, nt, c.nxl)];
    };
    for (int i = 0; i < c.nil; ++i)
      for (int j = 0; j < c.nxl; ++j)
        for (int t = 0; t < nt; ++t) {
          const int l = amostra(t - 1, j, i) + amostra(t + 1, j, i) + amostra(t, j - 1, i) + amostra(t, j + 1, i) +
                        amostra(t, j, i - 1) + amostra(t, j, i + 1) - 6 * amostra(t, j, i);
          ASSERT_EQ(resultado->getAmostras()[indice(t, j, i, nt, c.nxl)], std::min(255, std::max(0, l)))
              << t << "," << j << "," << i;
        }
  }
  esvaziaProcessos();
}

// The pages of [p, p + n) present in memory, over the whole pages within it.
bool paginasPresentes(const unsigned char* p, size_t n)
{
  const uintptr_t pagina = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t de = (reinterpret_cast<uintptr_t>(p) + pagina - 1) / pagina * pagina;
  const uintptr_t ate = (reinterpret_cast<uintptr_t>(p) + n) / pagina * pagina;
  std::vector<unsigned char> v((ate - de) / pagina);
  if (ate <= de || mincore(reinterpret_cast<void*>(de), ate - de, v.data()) != 0)
    return false;
  return std::all_of(v.begin(), v.end(), [](unsigned char b) { return (b & 1) != 0; });
}

TEST(Laplaciano, PaginasDoResultadoFeitasAoFundoAntesDosPassos)
{
  // A result of several huge pages: its run faults its pages in on a thread of its own, before
  // any step writes them (no step runs here), and the bytes the steps then write are the
  // filter's. Cancelled at once, the run lets its result go.
#ifdef MADV_POPULATE_WRITE
  {
    void* sonda = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const bool aceita = sonda != MAP_FAILED && madvise(sonda, 4096, MADV_POPULATE_WRITE) == 0;
    if (sonda != MAP_FAILED)
      munmap(sonda, 4096);
    if (!aceita)
      FALTA_REQUISITO("um kernel que aceite MADV_POPULATE_WRITE");
  }
#else
  FALTA_REQUISITO("MADV_POPULATE_WRITE nos cabecalhos do sistema");
#endif
  const int nt = 512, nxl = 96, nil = 160; // 7.5 MiB
  VolumeUChar v(nt, nxl, nil);
  std::mt19937 gerador(12);
  for (int k = 0; k < v.getTamanho(); ++k)
    v.getAmostras()[k] = static_cast<unsigned char>(gerador());
  {
    // The result outlives the run, which lets it go only once its thread has stopped.
    std::unique_ptr<VolumeUChar> resultado;
    Laplaciano f;
    f.configura(&v);
    ASSERT_TRUE(f.inicia());
    Volume** r = nullptr;
    f.getResultados(&r);
    resultado.reset(static_cast<VolumeUChar*>(r[0]));
    const size_t n = static_cast<size_t>(resultado->getTamanho());
    const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!paginasPresentes(resultado->getAmostras(), n) && std::chrono::steady_clock::now() < fim)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(paginasPresentes(resultado->getAmostras(), n)) << "the result's pages were left to the steps";
    EXPECT_EQ(f.getProgresso(), 0.0);
    f.termina();
    EXPECT_EQ(f.getEstado(), Processo::ENCERRADO);
    EXPECT_FALSE(f.concluido());
    r[0] = nullptr;
  }
  // A whole run over the same volume: the bytes written over the pages made ahead are the sums.
  Laplaciano f;
  auto r = filtra(f, v);
  const unsigned char* a = v.getAmostras();
  auto amostra = [&](int t, int j, int i) -> int {
    if (t < 0 || t >= nt || j < 0 || j >= nxl || i < 0 || i >= nil)
      return 0;
    return a[indice(t, j, i, nt, nxl)];
  };
  size_t errados = 0;
  for (int i = 0; i < nil; ++i)
    for (int j = 0; j < nxl; ++j)
      for (int t = 0; t < nt; ++t) {
        const int l = amostra(t - 1, j, i) + amostra(t + 1, j, i) + amostra(t, j - 1, i) + amostra(t, j + 1, i) +
                      amostra(t, j, i - 1) + amostra(t, j, i + 1) - 6 * amostra(t, j, i);
        errados += r->getAmostras()[indice(t, j, i, nt, nxl)] != std::min(255, std::max(0, l));
      }
  EXPECT_EQ(errados, 0u);
  esvaziaProcessos();
}

const char* const SCRIPT_LAPLACE = R"PY(
import sys
import numpy as np
import scipy.ndimage
nt, nxl, nil = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
v = np.fromfile(sys.argv[1], np.uint8).reshape(nil, nxl, nt)
r = np.fromfile(sys.argv[2], np.uint8).reshape(nil, nxl, nt)
e = scipy.ndimage.laplace(v.astype(float), mode='constant').clip(0, 255).astype(np.uint8)
if not np.array_equal(r, e):
    print('differ at', np.argwhere(r != e)[:5])
    sys.exit(1)
)PY";

TEST(Laplaciano, IgualAoScipy)
{
  if (std::system("/usr/bin/python3 -c 'import scipy.ndimage' >/dev/null 2>&1") != 0)
    FALTA_REQUISITO("python3-scipy");
  struct Caso {
    int nt, nxl, nil, limite;
  };
  // The last inlines are too long for one step: each is done over several.
  const Caso casos[] = {{17, 9, 6, 256}, {8, 11, 1, 40}, {31, 2, 7, 8}, {1, 5, 3, 256}, {2, 3, 4, 256},
                        {4099, 300, 3, 256}};
  std::mt19937 gerador(34);
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(n);
    VolumeUChar v(c.nt, c.nxl, c.nil);
    const int total = c.nt * c.nxl * c.nil;
    for (int k = 0; k < total; ++k)
      v.getAmostras()[k] = static_cast<unsigned char>(gerador() % c.limite);
    Laplaciano f;
    auto r = filtra(f, v);
    std::string base = ::testing::TempDir() + "laplace" + std::to_string(n++);
    for (auto par : {std::make_pair(std::string(".v"), v.getAmostras()), std::make_pair(std::string(".r"), r->getAmostras())}) {
      FILE* a = std::fopen((base + par.first).c_str(), "wb");
      ASSERT_NE(a, nullptr);
      std::fwrite(par.second, 1, total, a);
      std::fclose(a);
    }
    EXPECT_TRUE(executaPython(base + ".py", SCRIPT_LAPLACE,
                              base + ".v " + base + ".r " + std::to_string(c.nt) + " " + std::to_string(c.nxl) + " " +
                                  std::to_string(c.nil)));
    for (const char* extensao : {".v", ".r", ".py"})
      std::remove((base + extensao).c_str());
  }
  esvaziaProcessos();
}

TEST(Eigenstructure, Escala)
{
  const struct {
    float v, maior;
    int byte;
  } casos[] = {{0.3f, 0.9f, 0}, {0.4999f, 0.9f, 0}, {0.5f, 0.9f, 0}, {0.9f, 0.9f, 255},
               {0.7f, 0.9f, 127}, {NAN, 0.9f, 0}, {0.95f, 0.9f, 255}, {1.0f / 9, 0.3f, 0}};
  for (const auto& c : casos)
    EXPECT_EQ(Eigenstructure::escala(c.v, c.maior), c.byte) << c.v << " " << c.maior;
}

TEST(Eigenstructure, VolumesSemVariacaoEPassos)
{
  // 127 everywhere: no window varies (NaN ratios); one trace repeated across the survey: every
  // ratio 1 inside, so bytes reach the top where the window is whole.
  for (int caso = 0; caso < 2; ++caso) {
    SCOPED_TRACE(caso);
    VolumeUChar v(12, 4, 3);
    v.setNome("sis");
    unsigned char* d = v.getAmostras();
    for (int k = 0; k < 12 * 4 * 3; ++k)
      d[k] = caso == 0 ? 127 : static_cast<unsigned char>(127 + 60 * ((k % 12) % 3 - 1));
    Eigenstructure f;
    char nome[Processo::TAMANHO_NOME];
    f.getNome(nome);
    EXPECT_STREQ(nome, "Eigenstructure");
    // Steps without a time limit: an inline each, then the scaling, then the one that finds the
    // end done.
    f.setDuracaoPasso(-1);
    int passes = 0;
    auto r = filtra(f, v, &passes);
    EXPECT_EQ(passes, 3 + 2);
    EXPECT_STREQ(r->getNome(), "Eigenstr_sis");
    const unsigned char* o = r->getAmostras();
    const int centro = 5 + (1 + 1 * 4) * 12;
    if (caso == 0) {
      for (int k = 0; k < 12 * 4 * 3; ++k)
        ASSERT_EQ(o[k], 0) << k;
    } else {
      // Every whole window has the ratio 1, up to rounding.
      EXPECT_GE(o[centro], 254);
    }
  }
  esvaziaProcessos();
}

const char* const SCRIPT_EIGEN = R"PY(
import sys
import numpy as np
nt, nxl, nil = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
v = np.fromfile(sys.argv[1], np.uint8).reshape(nil, nxl, nt).astype(np.float64) - 127
r = np.fromfile(sys.argv[2], np.uint8).reshape(nil, nxl, nt)
p = np.pad(v, ((1, 1), (1, 1), (4, 4)))
razoes = np.zeros(v.shape)
for i in range(nil):
    for j in range(nxl):
        for t in range(nt):
            w = p[i:i+3, j:j+3, t:t+9].reshape(9, 9)
            l = np.linalg.eigvalsh(w @ w.T)
            with np.errstate(all='ignore'):
                razoes[i, j, t] = l.max() / l.sum()
m = np.nanmax(np.where(razoes > 0, razoes, 0))
with np.errstate(all='ignore'):
    e = np.where(razoes < 0.5, 0, np.where(razoes > m, 255, np.floor((razoes - 0.5) / (m - 0.5) * 255)))
e = np.where(np.isnan(razoes), 0, e)
pior = np.abs(e - r).max()
print('pior', pior, 'acima de 0.5', (razoes >= 0.5).sum())
sys.exit(0 if pior <= 1 and (razoes >= 0.5).any() else 1)
)PY";

TEST(Eigenstructure, IgualAoNumpy)
{
  if (std::system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1") != 0)
    FALTA_REQUISITO("python3-numpy");
  std::mt19937 gerador(113);
  const int nt = 20, nxl = 5, nil = 4, total = nt * nxl * nil;
  VolumeUChar v(nt, nxl, nil);
  // A dipping event over noise, so that ratios spread over the whole range.
  for (int i = 0; i < nil; ++i)
    for (int j = 0; j < nxl; ++j)
      for (int t = 0; t < nt; ++t) {
        const double onda = 100.0 * std::cos(0.7 * (t - j - 2 * i));
        v.getAmostras()[t + (j + i * nxl) * nt] =
            static_cast<unsigned char>(std::min(255.0, std::max(0.0, 127 + onda + static_cast<int>(gerador() % 61) - 30)));
      }
  Eigenstructure f;
  auto r = filtra(f, v);
  std::string base = ::testing::TempDir() + "eigen";
  for (auto par : {std::make_pair(std::string(".v"), v.getAmostras()), std::make_pair(std::string(".r"), r->getAmostras())}) {
    FILE* a = std::fopen((base + par.first).c_str(), "wb");
    ASSERT_NE(a, nullptr);
    std::fwrite(par.second, 1, total, a);
    std::fclose(a);
  }
  std::string saida;
  EXPECT_TRUE(executaPython(base + ".py", SCRIPT_EIGEN,
                            base + ".v " + base + ".r " + std::to_string(nt) + " " + std::to_string(nxl) + " " +
                                std::to_string(nil),
                            &saida))
      << saida;
  for (const char* extensao : {".v", ".r", ".py"})
    std::remove((base + extensao).c_str());
  esvaziaProcessos();
}

namespace {

// Volumes that take the eigen-solvers down their rarer paths as well: noise (every window
// varies), sparse spikes on the flat 127 (rows of zeros in the covariance, windows without
// variation), a repeated trace (ratio 1, repeated eigenvalues) and a quantised dipping event.
void preencheCaso(VolumeUChar& v, int caso, std::mt19937& g)
{
  int nt = 0, nxl = 0, nil = 0;
  v.getDimensoes(&nt, &nxl, &nil);
  unsigned char* d = v.getAmostras();
  for (int i = 0; i < nil; ++i)
    for (int j = 0; j < nxl; ++j)
      for (int t = 0; t < nt; ++t) {
        int x = 127;
        switch (caso) {
        case 0:
          x = static_cast<int>(g() % 256);
          break;
        case 1:
          x = g() % 13 == 0 ? static_cast<int>(g() % 256) : 127;
          break;
        case 2:
          x = 127 + 50 * (t % 4) - 75;
          break;
        default:
          x = static_cast<int>(127 + 120 * std::sin(0.6 * (t - 0.7 * j - 1.3 * i))) + static_cast<int>(g() % 9) - 4;
        }
        d[t + (j + i * nxl) * nt] = static_cast<unsigned char>(std::min(255, std::max(0, x)));
      }
}

// The ratio of sample t of a window column (nine traces, sample t at position t + 4) computed
// plainly: the full 9 x 9 covariance, tred2 and tqli with their eigenvectors.
float razaoDeReferencia(const float* const colunas[9], int t)
{
  float linhas[10][10], dg[10], sub[10];
  float* a[10];
  for (int r = 0; r < 10; ++r)
    a[r] = linhas[r];
  for (int r = 1; r <= 9; ++r)
    for (int c = 1; c <= 9; ++c) {
      float soma = 0.0f;
      for (int s = 0; s < 9; ++s)
        soma += colunas[r - 1][t + s] * colunas[c - 1][t + s];
      a[r][c] = soma;
    }
  tred2(a, 9, dg, sub);
  tqli(dg, sub, 9, a);
  float maior = dg[1], soma = dg[1];
  for (int k = 2; k <= 9; ++k) {
    soma += dg[k];
    if (dg[k] > maior)
      maior = dg[k];
  }
  return maior / soma;
}

bool mesmosBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

TEST(Eigenstructure, FaixasIguaisAoCalculoPorAmostraBitABit)
{
  // Every lane count this processor runs gives the per-sample ratios bit for bit, on columns
  // of every length around the lane counts (partial last batches) and on the volume's faces.
  std::mt19937 g(2024);
  bool algumaLargura = false;
  emCadaLargura([&] {
    const int largura = razoesEigenstructureLargura();
    if (largura == 1)
      return;
    algumaLargura = true;
    for (int caso = 0; caso < 4; ++caso)
      for (int nt : {1, 5, 9, 17, 40, 70}) {
        SCOPED_TRACE("largura " + std::to_string(largura) + " caso " + std::to_string(caso) + " nt " + std::to_string(nt));
        const int nxl = 4, nil = 3;
        VolumeUChar v(nt, nxl, nil);
        preencheCaso(v, caso, g);
        const int passo = 4 + nt + razoesEigenstructureFolga(largura);
        std::vector<float> tracos(static_cast<size_t>(passo) * 9, 0.0f), saida(static_cast<size_t>(nt));
        const float* colunas[9];
        for (int i = 0; i < nil; ++i)
          for (int j = 0; j < nxl; ++j) {
            for (int q = 0; q < 9; ++q) {
              float* c = tracos.data() + q * passo;
              colunas[q] = c;
              const int jj = j + q % 3 - 1, ii = i + q / 3 - 1;
              for (int t = 0; t < nt; ++t)
                c[t + 4] = jj >= 0 && jj < nxl && ii >= 0 && ii < nil ? v.getAmostras()[t + (jj + ii * nxl) * nt] - 127.0f : 0.0f;
            }
            razoesEigenstructure(largura, colunas, nt, saida.data());
            for (int t = 0; t < nt; ++t) {
              const float r = razaoDeReferencia(colunas, t);
              ASSERT_TRUE(mesmosBits(saida[static_cast<size_t>(t)], r))
                  << "t " << t << " j " << j << " i " << i << ": " << saida[static_cast<size_t>(t)] << " " << r;
            }
          }
      }
    // A value that is not a number keeps the QL iteration of the samples whose window holds it
    // from converging: those lanes stop with every eigenvalue 1 (ratio 1/9) while the lanes
    // beside them go on.
    const int nt = 70, passo = 4 + nt + razoesEigenstructureFolga(largura);
    std::vector<float> tracos(static_cast<size_t>(passo) * 9, 0.0f), saida(static_cast<size_t>(nt));
    const float* colunas[9];
    for (int q = 0; q < 9; ++q) {
      colunas[q] = tracos.data() + q * passo;
      for (int t = 0; t < nt; ++t)
        tracos[static_cast<size_t>(q * passo + 4 + t)] = static_cast<float>(static_cast<int>(g() % 256) - 127);
    }
    tracos[static_cast<size_t>(4 * passo + 4 + 30)] = NAN;
    razoesEigenstructure(largura, colunas, nt, saida.data());
    for (int t = 0; t < nt; ++t) {
      SCOPED_TRACE("largura " + std::to_string(largura) + " com NaN, t " + std::to_string(t));
      EXPECT_TRUE(mesmosBits(saida[static_cast<size_t>(t)], razaoDeReferencia(colunas, t)));
      if (t >= 26 && t <= 34) {
        EXPECT_EQ(saida[static_cast<size_t>(t)], 1.0f / 9.0f);
      }
    }
  });
  if (!algumaLargura)
    FALTA_REQUISITO("instrucoes vetoriais neste processador");
}

TEST(Eigenstructure, BytesIguaisEmQualquerLarguraNumeroDeThreadsEPassos)
{
  // The whole filter through the scheduler: one sample at a time on one thread, and in lanes
  // over threads that split the crosslines unevenly, give the same bytes, whether a step does a
  // whole inline or a single crossline.
  std::mt19937 g(77);
  const struct {
    int nt, nxl, nil, caso;
  } volumes[] = {{23, 7, 5, 0}, {30, 5, 4, 1}, {16, 1, 3, 3}, {11, 6, 1, 0}};
  for (const auto& c : volumes) {
    SCOPED_TRACE(std::to_string(c.nt) + "x" + std::to_string(c.nxl) + "x" + std::to_string(c.nil));
    VolumeUChar v(c.nt, c.nxl, c.nil);
    preencheCaso(v, c.caso, g);
    std::unique_ptr<VolumeUChar> referencia;
    {
      LarguraLimitada umaAmostra(LarguraVetorial::NENHUMA);
      Eigenstructure simples;
      referencia = filtra(simples, v);
    }
    const size_t total = static_cast<size_t>(c.nt) * c.nxl * c.nil;
    emCadaLargura([&] {
      for (int threads : {1, 3, 8})
        for (int duracao : {-1, 0}) {
          Eigenstructure f;
          f.setThreads(threads);
          f.setDuracaoPasso(duracao);
          int passes = 0;
          auto r = filtra(f, v, &passes);
          EXPECT_EQ(passes, duracao < 0 ? c.nil + 2 : c.nil * c.nxl + 2);
          EXPECT_EQ(std::memcmp(r->getAmostras(), referencia->getAmostras(), total), 0)
              << "threads " << threads << " duracao " << duracao;
        }
    });
  }
  esvaziaProcessos();
}

TEST(Eigenstructure, EncerradoNoMeioEscalaSoORazoesFeitas)
{
  // Ended by hand after one inline and two crosslines, one crossline a step: the bytes of those
  // come from their ratios (the largest of them 255), every other byte is 0, and the progress
  // counted the crosslines.
  std::mt19937 g(3);
  const int nt = 17, nxl = 6, nil = 4;
  VolumeUChar v(nt, nxl, nil);
  preencheCaso(v, 3, g);
  Eigenstructure f;
  f.setDuracaoPasso(0);
  f.configura(&v);
  sujaResultado(f);
  ASSERT_TRUE(f.inicia());
  for (int k = 0; k < nxl + 2; ++k)
    f.executaPasso();
  EXPECT_DOUBLE_EQ(f.getProgresso(), (1.0 + 2.0 / nxl) / nil);
  // The end goes to a worker: the process ends at the step that finds it done.
  f.termina();
  rodaAteOFim(f);
  EXPECT_EQ(f.getEstado(), Processo::ENCERRADO);
  EXPECT_FALSE(f.concluido());
  Volume** r = nullptr;
  f.getResultados(&r);
  std::unique_ptr<VolumeUChar> resultado(static_cast<VolumeUChar*>(r[0]));
  const unsigned char* o = resultado->getAmostras();
  const int feitas = (nxl + 2) * nt;
  EXPECT_EQ(*std::max_element(o, o + feitas), 255);
  EXPECT_EQ(std::count(o + feitas, o + nt * nxl * nil, 0), nt * nxl * nil - feitas);
  esvaziaProcessos();
}

TEST(FiltroVolumetrico, DoisFiltrosNoLacoDoToolkit)
{
  // Both filters at once in the toolkit's real loop, one step each per idle pass, the
  // eigenstructure's steps over threads: the same bytes as each run alone.
  ASSERT_EQ(KelOpen(), 0) << "no X display (run under xvfb-run)";
  KelElement* dialogo = KelDialog(KelVbox(KelFill(), nullptr));
  KelStoreAttribute(dialogo, "RASTERSIZE", "200x100");
  ASSERT_EQ(KelShowAt(dialogo, KEL_POS_CENTER, KEL_POS_CENTER), 0);
  processos_inicia();

  std::mt19937 g(5);
  VolumeUChar v(33, 9, 7);
  preencheCaso(v, 3, g);
  Laplaciano laplacianoSo;
  Eigenstructure eigenSo;
  auto laplacianoEsperado = filtra(laplacianoSo, v);
  decltype(laplacianoEsperado) eigenEsperado;
  {
    LarguraLimitada umaAmostra(LarguraVetorial::NENHUMA);
    eigenEsperado = filtra(eigenSo, v);
  }

  Laplaciano laplaciano;
  Eigenstructure eigen;
  eigen.setThreads(4);
  laplaciano.configura(&v);
  eigen.configura(&v);
  ASSERT_TRUE(laplaciano.inicia());
  ASSERT_TRUE(eigen.inicia());
  // Ends the loop (by hiding the only dialog) once both filters have ended.
  ProcessoTeste fim;
  fim.acao = [&](ProcessoTeste& self) {
    if (laplaciano.getEstado() == Processo::ENCERRADO && eigen.getEstado() == Processo::ENCERRADO) {
      KelHide(dialogo);
      self.termina();
    }
  };
  ASSERT_TRUE(fim.inicia());
  EXPECT_EQ(KelMainLoop(), 0);

  EXPECT_TRUE(laplaciano.concluido());
  EXPECT_TRUE(eigen.concluido());
  for (auto par : {std::make_pair(static_cast<FiltroVolumetrico*>(&laplaciano), laplacianoEsperado.get()),
                   std::make_pair(static_cast<FiltroVolumetrico*>(&eigen), eigenEsperado.get())}) {
    Volume** r = nullptr;
    par.first->getResultados(&r);
    std::unique_ptr<VolumeUChar> resultado(static_cast<VolumeUChar*>(r[0]));
    EXPECT_EQ(std::memcmp(resultado->getAmostras(), par.second->getAmostras(), 33 * 9 * 7), 0);
  }
  esvaziaProcessos();
  KelSetFunction("kel-idle", nullptr);
  KelDestroy(dialogo);
  KelClose();
}

TEST(Eigenstructure, TheRunsEndGoesToAWorkerThatWakesTheLoopWhenDone)
{
  // A run over threads in the toolkit's real loop, its end held on its way: the end is not on the
  // loop's thread, the loop handles an event and then sleeps meanwhile, and once the end is let
  // go nothing but the end itself wakes the loop, whose next step ends the process.
  LacoDeTeste toolkit;
  ASSERT_TRUE(toolkit.abre()) << "no X display (run under xvfb-run)";
  KelElement* dialogo = toolkit.dialogo;

  std::mt19937 g(11);
  VolumeUChar v(29, 8, 6);
  preencheCaso(v, 3, g);
  std::unique_ptr<VolumeUChar> esperado;
  {
    LarguraLimitada umaAmostra(LarguraVetorial::NENHUMA);
    Eigenstructure simples;
    esperado = filtra(simples, v);
  }

  Eigenstructure f;
  f.setThreads(3);
  Portao portao;
  std::atomic<bool> comecou{false}, abertoNoPrazo{false};
  std::thread::id threadDoFim;
  f.setAoEncerrar([&] {
    threadDoFim = std::this_thread::get_id();
    comecou = true;
    abertoNoPrazo = portao.espera();
  });
  Vigia vigia;
  vigia.aoNotificar = [&](Processo* p) {
    if (p->getEstado() == Processo::ENCERRADO)
      KelHide(dialogo);
  };
  f.adicionaObservador(&vigia);
  f.configura(&v);
  ASSERT_TRUE(f.inicia());

  const LacoRetido laco(dialogo, comecou, portao, 5);
  EXPECT_EQ(laco.resultado, 0);

  EXPECT_TRUE(comecou);
  EXPECT_NE(threadDoFim, std::this_thread::get_id());
  EXPECT_GE(laco.chamadasNoEvento, 0) << "the loop handled no event while the end was held";
  EXPECT_TRUE(laco.dormiu) << "the loop never slept while the end was held";
  EXPECT_TRUE(abertoNoPrazo);
  EXPECT_FALSE(laco.esgotado) << "the end did not wake the loop";
  EXPECT_EQ(f.getEstado(), Processo::ENCERRADO);
  EXPECT_TRUE(f.concluido());
  Volume** r = nullptr;
  f.getResultados(&r);
  std::unique_ptr<VolumeUChar> resultado(static_cast<VolumeUChar*>(r[0]));
  EXPECT_EQ(std::memcmp(resultado->getAmostras(), esperado->getAmostras(), 29 * 8 * 6), 0);
  f.removeObservador(&vigia);
  toolkit.fecha();
}

TEST(Fit, Retas)
{
  const struct {
    std::vector<float> x, y;
    float a, b, chi2;
  } casos[] = {
      {{0, 1, 2}, {1, 3, 5}, 1, 2, 0},
      {{3, 3, 3}, {1, 2, 6}, 3, 0, 14},
      {{1, 2}, {2, 5}, -1, 3, 0},
      {{0, 1, 2, 3}, {0, 1, 1, 2}, 0.1f, 0.6f, 0.2f},
  };
  for (const auto& c : casos) {
    float a, b, siga, sigb, chi2, q;
    fit(c.x.data(), c.y.data(), static_cast<int>(c.x.size()), &a, &b, &siga, &sigb, &chi2, &q);
    EXPECT_NEAR(a, c.a, 1e-5);
    EXPECT_NEAR(b, c.b, 1e-5);
    EXPECT_NEAR(chi2, c.chi2, 1e-5);
    EXPECT_EQ(q, 1.0f);
    EXPECT_FALSE(std::isnan(siga) || std::isnan(sigb));
  }
  // Standard errors of the four points: sigdat = sqrt(0.2 / 2), st2 = 5.
  float a, b, siga, sigb, chi2, q;
  const float x[] = {0, 1, 2, 3}, y[] = {0, 1, 1, 2};
  fit(x, y, 4, &a, &b, &siga, &sigb, &chi2, &q);
  EXPECT_NEAR(sigb, std::sqrt(0.1 / 5), 1e-6);
  EXPECT_NEAR(siga, std::sqrt((1 + 36.0 / 20) / 4 * 0.1), 1e-6);
}

} // namespace
