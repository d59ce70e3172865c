// The gradient attributes and the directional coherence on DVP files: the time derivative of a trace, the amplitude gradient
// of volumes growing along one axis (first and last inlines, two inlines, one inline), zero
// gradients, and both three-dimensional kinds against their formulas evaluated in numpy, with
// the phase's transform taken from scipy.signal.hilbert.
#include "ApoioArquivos.h"
#include "ApoioPython.h"
#include "ArquivoDVP.h"
#include "CampoDeNormais.h"
#include "CoerenciaDirecional.h"
#include "Gradiente.h"
#include "Gradiente1D.h"
#include "GridVolumetrico.h"
#include "ApoioRequisitos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Writes the floats (inline-major, then crossline, then time) as a DVP file of the grid.
void escreveDVP(const std::string& caminho, const GridVolumetrico& grid, std::vector<float> valores)
{
  // A failed ASSERT returns from this helper only; the calling test goes on, so a later failure
  // there may start here.
  ArquivoDVP escrito;
  escrito.setNomeArquivo(caminho.c_str());
  escrito.setTipoAtributo("float");
  escrito.setGrid(grid);
  ASSERT_TRUE(escrito.iniciaEscrita());
  ASSERT_TRUE(escrito.gravaBloco(valores.data()));
  ASSERT_TRUE(escrito.terminaEscrita());
}

// Runs the attribute on the file; answers the bytes (or floats) of the output's data file.
template <class T>
std::vector<T> calcula(Atributo& a, const std::string& base, const GridVolumetrico& grid)
{
  // The attribute reads base.dvp and writes base_saida.dvp, whose samples are then read from
  // base_saida.dat. T has to match what the attribute stores: unsigned char for Gradiente, float
  // for Gradiente1D and CoerenciaDirecional. The checks are EXPECT because a fatal ASSERT cannot
  // be used in a function that returns a value.
  ArquivoDVP entrada((base + ".dvp").c_str());
  GridVolumetrico g(grid);
  std::unique_ptr<ArquivoVolumetrico> saida(a.calcula(&entrada, &g, (base + "_saida.dvp").c_str()));
  EXPECT_TRUE(saida);
  EXPECT_TRUE(a.concluido());
  EXPECT_FLOAT_EQ(a.getProgresso(), 1.0f);
  return leValores<T>(base + "_saida.dat");
}

TEST(Gradiente1D, DerivadaNoTempo)
{
  const std::string base = pastaDeTeste("gradiente") + "/tempo";
  // Two inlines of one crossline, four samples each, 0.5 apart.
  const GridVolumetrico grid(1, 2, 1, 1, 1, 1, 0.0f, 1.5f, 0.5f);
  escreveDVP(base + ".dvp", grid, {1, 2, 3, 4, 0, -2, 5, 5});
  Gradiente1D g;
  EXPECT_STREQ(g.getNome(), "Gradiente 1D");
  // Inner samples are central differences over two steps: (3 - 1) / (2 * 0.5) = 2 in the first
  // trace, (5 - -2) / 1 = 7 in the second. The first and last samples of each trace come out as
  // they went in (1 and 4, 0 and 5), and no difference crosses from one trace to the next.
  EXPECT_EQ(calcula<float>(g, base, grid), (std::vector<float>{1, 2, 2, 4, 0, 5, 7, 5}));
}

TEST(Gradiente, VolumesQueCrescemNumEixo)
{
  struct Caso {
    const char* nome;
    int nil, nxl, nt;
    int eixo;          // 0 inline, 1 crossline, 2 time, -1 constant
    // The components in file order: inline, crossline, time.
    int bytes[3];      // every sample
  };
  // The gradient is scaled to unit length before it is coded, so growth along one axis gives 255
  // there and 128, the code of zero, on the others, at the borders too. A single inline makes the
  // volume constant: with no gradient there is no direction, and the three bytes are 0 rather than
  // 128.
  const Caso casos[] = {
      {"inline", 4, 3, 5, 0, {255, 128, 128}},
      {"duas inlines", 2, 3, 5, 0, {255, 128, 128}},
      {"crossline", 3, 4, 2, 1, {128, 255, 128}},
      {"tempo", 3, 2, 6, 2, {128, 128, 255}},
      {"uma inline", 1, 3, 4, 0, {0, 0, 0}},
      {"constante", 3, 3, 3, -1, {0, 0, 0}},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string base = pastaDeTeste("gradiente") + "/eixo" + std::to_string(n++);
    // The last value on each axis is the first plus (count - 1) steps: 4 inlines go from 10 to 16
    // by 2.
    const GridVolumetrico grid(10, 10 + 2 * (c.nil - 1), 2, 5, 5 + c.nxl - 1, 1, 0.0f, 4.0f * (c.nt - 1), 4.0f);
    std::vector<float> v;
    for (int i = 0; i < c.nil; ++i)
      for (int j = 0; j < c.nxl; ++j)
        for (int t = 0; t < c.nt; ++t)
          v.push_back(c.eixo == 0 ? i : c.eixo == 1 ? j : c.eixo == 2 ? t : 7.0f);
    escreveDVP(base + ".dvp", grid, v);
    Gradiente g;
    const auto bytes = calcula<unsigned char>(g, base, grid);
    // Three bytes per sample; the fatal check keeps the loop below from reading past the end.
    ASSERT_EQ(bytes.size(), v.size() * 3);
    for (size_t k = 0; k < v.size(); ++k)
      ASSERT_EQ(std::vector<int>(bytes.begin() + 3 * k, bytes.begin() + 3 * k + 3),
                std::vector<int>(c.bytes, c.bytes + 3))
          << "amostra " << k;
  }
}

TEST(Gradiente, CodificacaoDosComponentes)
{
  // The expected bytes follow (g + 1) * 127.5 + 0.5 cut to an integer: 0 gives 128, 0.5 gives
  // 191.75 and so 191, and 1 gives 255.5 and so 255. NaN, which a zero gradient yields when
  // divided by its length, is coded as 0.
  const struct {
    float g;
    int byte;
  } casos[] = {{-1.0f, 0}, {0.0f, 128}, {1.0f, 255}, {0.5f, 191}, {NAN, 0}};
  for (const auto& c : casos)
    EXPECT_EQ(Gradiente::codificaComponente(c.g), c.byte) << c.g;
}

// Recomputes both outputs from the samples and fails when a byte differs by more than 1, which
// leaves room for rounding. Border samples repeat themselves as the missing neighbour. The normals
// come from the phase gradient, (v * dh - h * dv) / (v * v + h * h), h being the imaginary part of
// the analytic signal; the factor 2 of the central difference is left out because scaling to unit
// length cancels it. Where v and h are both zero the result is NaN, coded as 0. The casts to f32
// keep the arithmetic in single precision.
const char* const SCRIPT_NORMAIS = R"PY(
import sys
import numpy as np
import scipy.signal
base, nil, nxl, nt, dx, dy, dt = sys.argv[1], *map(int, sys.argv[2:5]), *map(np.float32, sys.argv[5:8])
v = np.fromfile(base + '.dat', '<f4').reshape(nil, nxl, nt)
f32 = np.float32
def vizinhos(a):
    P = np.concatenate([a[:1], a[:-1]], 0); S = np.concatenate([a[1:], a[-1:]], 0)
    jm = np.concatenate([a[:, :1], a[:, :-1]], 1); jp = np.concatenate([a[:, 1:], a[:, -1:]], 1)
    tm = np.concatenate([a[:, :, :1], a[:, :, :-1]], 2); tp = np.concatenate([a[:, :, 1:], a[:, :, -1:]], 2)
    return P, S, jm, jp, tm, tp
def codifica(gi, gx, gt):
    with np.errstate(all='ignore'):
        m = np.sqrt(gi * gi + gx * gx + gt * gt).astype(f32)
        g = np.stack([gi / m, gx / m, gt / m], -1).astype(f32)
        b = ((g + f32(1)) * f32(127.5) + f32(0.5)).astype(f32)
    return np.where(np.isnan(b), 0, np.clip(b, 0, 255)).astype(np.uint8)
P, S, jm, jp, tm, tp = vizinhos(v)
with np.errstate(all='ignore'):
    grad = codifica(((S - P) / (f32(2) * dx)).astype(f32), ((jp - jm) / (f32(2) * dy)).astype(f32),
                    ((tp - tm) / (f32(2) * dt)).astype(f32))
h = scipy.signal.hilbert(v.astype(np.float64), axis=-1).imag.astype(f32)
HP, HS, hjm, hjp, htm, htp = vizinhos(h)
a = (v * v + h * h).astype(f32)
def d(dh, dxv, passo):
    with np.errstate(all='ignore'):
        return (((v * dh).astype(f32) - (h * dxv).astype(f32)) / (a * passo)).astype(f32)
normais = codifica(d(HS - HP, S - P, dx), d(hjp - hjm, jp - jm, dy), d(htp - htm, tp - tm, dt))
falhou = False
for nome, esperado in (('gradiente', grad), ('normais', normais)):
    r = np.fromfile(base + '_' + nome + '.dat', np.uint8).reshape(nil, nxl, nt, 3)
    pior = np.abs(r.astype(int) - esperado.astype(int)).max()
    print(nome, pior)
    falhou |= pior > 1
sys.exit(1 if falhou else 0)
)PY";

TEST(Gradiente, IgualAoNumpy)
{
  if (std::system("/usr/bin/python3 -c 'import scipy.signal' >/dev/null 2>&1") != 0)
    FALTA_REQUISITO("python3-scipy");
  const std::string dir = pastaDeTeste("gradiente");
  // With two inlines every sample lacks a neighbour on one side, and with one the inline component
  // is zero. The trace lengths include an odd one, 17, for the transform.
  const struct {
    int nil, nxl, nt;
  } casos[] = {{5, 4, 32}, {2, 3, 17}, {1, 5, 16}};
  // A fixed seed, so that a failure can be repeated with the same samples.
  std::mt19937 gerador(110);
  std::normal_distribution<float> normal(0.0f, 30.0f);
  int n = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(n);
    const std::string base = dir + "/aleatorio" + std::to_string(n++);
    // The steps 3, 1 and 2 are those passed to the script as dx, dy and dt. Being different, they
    // make a swapped axis visible in the result.
    const GridVolumetrico grid(100, 100 + 3 * (c.nil - 1), 3, 1, c.nxl, 1, 0.0f, 2.0f * (c.nt - 1), 2.0f);
    std::vector<float> v(static_cast<size_t>(c.nil) * c.nxl * c.nt);
    for (float& x : v)
      x = normal(gerador);
    // A dead trace: no phase there.
    for (int t = 0; t < c.nt; ++t)
      v[static_cast<size_t>(t)] = 0.0f;
    escreveDVP(base + ".dvp", grid, v);
    for (const char* nome : {"gradiente", "normais"}) {
      // The cast gives both branches of the conditional one pointer type, which two unrelated
      // derived pointers would not have.
      std::unique_ptr<Atributo> a(std::string(nome) == "gradiente" ? static_cast<Atributo*>(new Gradiente())
                                                                    : new CampoDeNormais());
      ArquivoDVP entrada((base + ".dvp").c_str());
      GridVolumetrico g(grid);
      // The output's name ends in the word the script looks for. The objects are destroyed at the
      // end of each round, before the script opens the files.
      std::unique_ptr<ArquivoVolumetrico> saida(a->calcula(&entrada, &g, (base + "_" + nome + ".dvp").c_str()));
      ASSERT_TRUE(saida);
      EXPECT_TRUE(a->concluido());
    }
    std::string saida;
    EXPECT_TRUE(executaPython(base + ".py", SCRIPT_NORMAIS,
                              base + " " + std::to_string(c.nil) + " " + std::to_string(c.nxl) + " " +
                                  std::to_string(c.nt) + " 3 1 2",
                              &saida))
        << saida;
  }
}

TEST(CoerenciaDirecional, TensoresConhecidos)
{
  // Sums of outer products of unit vectors: 27 equal vectors along an axis or a diagonal, three
  // axes equally, and two directions.
  const float d = 27.0f / 3.0f;
  // The expected value is the largest eigenvalue over the sum of the diagonal. Each diagonal
  // vector adds 1/3 to every entry, so 27 of them give 9 everywhere, with eigenvalues 27, 0 and 0
  // and a ratio of 1. Equal axes give 9 / 27, and two directions 18 / 27. Suw comes before Suv in
  // the argument order.
  const struct {
    const char* nome;
    float Suu, Svv, Sww, Suw, Suv, Svw;
    float esperado;
  } casos[] = {
      {"27 iguais no tempo", 0, 0, 27, 0, 0, 0, 1.0f},
      {"27 iguais na inline", 27, 0, 0, 0, 0, 0, 1.0f},
      {"27 iguais na diagonal", d, d, d, d, d, d, 1.0f},
      {"isotropico", 9, 9, 9, 0, 0, 0, 1.0f / 3.0f},
      {"dois eixos", 18, 9, 0, 0, 0, 0, 2.0f / 3.0f},
  };
  for (const auto& c : casos)
    EXPECT_NEAR(CoerenciaDirecional::coerencia(c.Suu, c.Svv, c.Sww, c.Suw, c.Suv, c.Svw), c.esperado, 1e-5) << c.nome;
  double r[3];
  // The coefficients of x^3 - 6x^2 + 11x - 6 = (x - 1)(x - 2)(x - 3), the leading 1 being implied.
  // The roots are sorted next so that the test does not depend on their order.
  CoerenciaDirecional::resolveCubica(-6, 11, -6, &r[0], &r[1], &r[2]);
  std::sort(r, r + 3);
  EXPECT_NEAR(r[0], 1, 1e-9);
  EXPECT_NEAR(r[1], 2, 1e-9);
  EXPECT_NEAR(r[2], 3, 1e-9);
}

// Takes the same phase gradients at unit length, sums their outer products over a 3 x 3 x 3 window
// cut at the volume's borders, and divides the largest eigenvalue by the sum of all three. Vectors
// with NaN are dropped, and a window left empty expects 0. Besides the 1e-4 tolerance, it requires
// windows of 8, 12, 18 and 27 samples (corner, edge, face and interior), counted before the drop,
// so a volume too small to have them fails.
const char* const SCRIPT_COERENCIA = R"PY(
import sys
import numpy as np
import scipy.signal
base, nil, nxl, nt, dx, dy, dt = sys.argv[1], *map(int, sys.argv[2:5]), *map(np.float32, sys.argv[5:8])
v = np.fromfile(base + '.dat', '<f4').reshape(nil, nxl, nt)
f32 = np.float32
def vizinhos(a):
    P = np.concatenate([a[:1], a[:-1]], 0); S = np.concatenate([a[1:], a[-1:]], 0)
    jm = np.concatenate([a[:, :1], a[:, :-1]], 1); jp = np.concatenate([a[:, 1:], a[:, -1:]], 1)
    tm = np.concatenate([a[:, :, :1], a[:, :, :-1]], 2); tp = np.concatenate([a[:, :, 1:], a[:, :, -1:]], 2)
    return P, S, jm, jp, tm, tp
P, S, jm, jp, tm, tp = vizinhos(v)
h = scipy.signal.hilbert(v.astype(np.float64), axis=-1).imag.astype(f32)
HP, HS, hjm, hjp, htm, htp = vizinhos(h)
a = (v * v + h * h).astype(f32)
def d(dh, dxv, passo):
    with np.errstate(all='ignore'):
        return (((v * dh).astype(f32) - (h * dxv).astype(f32)) / (a * passo)).astype(f32)
g = np.stack([d(HS - HP, S - P, dx), d(hjp - hjm, jp - jm, dy), d(htp - htm, tp - tm, dt)], -1)
with np.errstate(all='ignore'):
    g = g / np.sqrt((g * g).sum(-1, keepdims=True))
r = np.fromfile(base + '_saida.dat', '<f4').reshape(nil, nxl, nt)
pior = 0.0
tamanhos = set()
for i in range(nil):
    for j in range(nxl):
        for t in range(nt):
            w = g[max(i-1,0):i+2, max(j-1,0):j+2, max(t-1,0):t+2].reshape(-1, 3).astype(np.float64)
            tamanhos.add(len(w))
            w = w[~np.isnan(w).any(-1)]
            if len(w) == 0:
                e = 0.0
            else:
                l = np.linalg.eigvalsh(w.T @ w)
                e = l.max() / l.sum()
            pior = max(pior, abs(r[i, j, t] - e))
print('pior', pior, 'janelas', sorted(tamanhos))
sys.exit(0 if pior <= 1e-4 and {8, 12, 18, 27} <= tamanhos else 1)
)PY";

TEST(CoerenciaDirecional, IgualAoNumpy)
{
  if (std::system("/usr/bin/python3 -c 'import scipy.signal' >/dev/null 2>&1") != 0)
    FALTA_REQUISITO("python3-scipy");
  const std::string dir = pastaDeTeste("coerencia");
  // Three inlines by three crosslines is the least that still holds a full window of 27, round the
  // middle trace.
  const struct {
    int nil, nxl, nt;
  } casos[] = {{6, 4, 32}, {3, 3, 16}};
  std::mt19937 gerador(111);
  std::normal_distribution<float> normal(0.0f, 30.0f);
  int n = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(n);
    const std::string base = dir + "/aleatorio" + std::to_string(n++);
    const GridVolumetrico grid(100, 100 + 3 * (c.nil - 1), 3, 1, c.nxl, 1, 0.0f, 2.0f * (c.nt - 1), 2.0f);
    std::vector<float> v(static_cast<size_t>(c.nil) * c.nxl * c.nt);
    // Smooth along time, so that the phase gradients lean one way, with a dead trace.
    for (size_t k = 0; k < v.size(); ++k)
      v[k] = 40.0f * std::sin(0.4f * static_cast<float>(k % c.nt) + 0.05f * static_cast<float>(k / c.nt)) +
             normal(gerador) * 0.3f;
    // The second trace, at the first inline and second crossline, is silenced; its neighbours'
    // windows then have to leave its undefined vectors out.
    for (int t = 0; t < c.nt; ++t)
      v[static_cast<size_t>(c.nt + t)] = 0.0f;
    escreveDVP(base + ".dvp", grid, v);
    CoerenciaDirecional a;
    EXPECT_STREQ(a.getNome(), "Coerência Direcional");
    // The returned floats are not needed: the script reads base_saida.dat itself.
    calcula<float>(a, base, grid);
    std::string saida;
    EXPECT_TRUE(executaPython(base + ".py", SCRIPT_COERENCIA,
                              base + " " + std::to_string(c.nil) + " " + std::to_string(c.nxl) + " " +
                                  std::to_string(c.nt) + " 3 1 2",
                              &saida))
        << saida;
  }
}

} // namespace
