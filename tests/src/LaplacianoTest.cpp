// The Laplacian filter through the scheduler: its edge volumes, its steps and progress, its
// result's name and grid, and the bytes against scipy.ndimage.laplace on random volumes.
#include "ApoioProcesso.h"
#include "ApoioPython.h"
#include "GridVolumetrico.h"
#include "Laplaciano.h"
#include "VolumeUChar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Configures, starts and runs the filter to its end; answers the result (owned by the caller).
std::unique_ptr<VolumeUChar> filtra(Laplaciano& f, VolumeUChar& v, int* passes = nullptr)
{
  // The volume is handed over before the start, and the result is taken out only after the run has
  // reached its end.
  f.configura(&v);
  // EXPECT and not ASSERT: the fatal macros return with no value, which does not compile in a
  // function that returns a pointer.
  EXPECT_TRUE(f.inicia());
  int n = rodaAteOFim(f);
  if (passes != nullptr)
    *passes = n;
  EXPECT_TRUE(f.concluido());
  Volume** r = nullptr;
  f.getResultados(&r);
  return std::unique_ptr<VolumeUChar>(static_cast<VolumeUChar*>(r[0]));
}

// Time runs fastest, then crossline, then inline. With nt=5 and nxl=4, the sample t=1, j=2, i=1 is
// at 1 + (2 + 1*4)*5 = 31.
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
    // The bright case writes a single sample, so the expected values below hold only if a new
    // volume starts at zero.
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
          // A sample one step from the bright one sums 255 and must keep it. The bright one gets
          // -6*255 = -1530, clipped to 0. In the constant volume a corner has three neighbours
          // missing, 3*200 - 6*200 = -600, also 0.
          int esperado = (c.valorConstante < 0 && dist == 1) ? 255 : 0;
          ASSERT_EQ(o[indice(t, j, i, c.nt, c.nxl)], esperado) << t << "," << j << "," << i;
        }
  }
  esvaziaProcessos();
}

TEST(Laplaciano, PassosProgressoENomes)
{
  // Inlines 10 to 13, crosslines 100 to 102 and times 0 to 12 by 4 give 4, 3 and 4, the sizes of
  // the volume below in its own order nt, nxl, nil.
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
    // Even after the fourth step, with progress already at 1.0, the process still counts as
    // running; it takes a fifth pass of the scheduler to close it.
    EXPECT_EQ(f.getEstado(), Processo::EXECUTANDO);
    EXPECT_FALSE(f.concluido());
  }
  // Quarters are exact in binary, so the doubles can be compared for equality.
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
  // The first result is still alive here, so a different address proves a new object; had it been
  // freed, the allocator could have handed out the same address again.
  EXPECT_NE(segundo.get(), resultado.get());
  std::unique_ptr<FiltroVolumetrico> outro(f.novaInstancia());
  ASSERT_NE(dynamic_cast<Laplaciano*>(outro.get()), nullptr);
  esvaziaProcessos();
}

// The reshape to (nil, nxl, nt) matches the layout of indice. The sum is done in float and clipped
// before going back to uint8, which would otherwise wrap; mode='constant' takes samples outside
// the volume as zero.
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
    GTEST_SKIP() << "scipy ausente";
  struct Caso {
    int nt, nxl, nil, limite;
  };
  // Only the first case can reach the upper clip: with samples below 8 the neighbours sum at most
  // 6*7 = 42, and in the single inline at most 4*39 = 156.
  const Caso casos[] = {{17, 9, 6, 256}, {8, 11, 1, 40}, {31, 2, 7, 8}};
  // A fixed seed gives the same volumes on every run, so a difference can be reproduced.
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
      // Closing flushes the bytes, which must be on file before the script reads them.
      std::fclose(a);
    }
    EXPECT_TRUE(executaPython(base + ".py", SCRIPT_LAPLACE,
                              base + ".v " + base + ".r " + std::to_string(c.nt) + " " + std::to_string(c.nxl) + " " +
                                  std::to_string(c.nil)));
  }
  esvaziaProcessos();
}

} // namespace
