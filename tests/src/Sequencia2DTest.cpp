// Paired sample sequences: the size check, the joint histogram and occupancy against small
// fixtures, the line and the distances on exact lines and at the edges (one pair, all pairs on
// the line), a fit past 2^24 pairs, and numpy on two byte volumes large enough to be split among
// threads: bincount, polyfit and the perpendicular distances.
#include "ApoioArquivos.h"
#include "ApoioExcecao.h"
#include "ApoioPython.h"

#include "IteradorSequencia.h"
#include "Quantizador.h"
#include "Sequencia2D.h"
#include "VolumeUChar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// A byte volume of the codes (one trace), uniform quantiser over [inferior, superior] when given;
// by default code k (below 255) reads back as k + 0.5.
std::unique_ptr<VolumeUChar> volume(const std::vector<unsigned char>& codigos, float inferior = 0.0f,
                                    float superior = 255.0f)
{
  std::unique_ptr<VolumeUChar> v(new VolumeUChar(static_cast<int>(codigos.size()), 1, 1));
  std::copy(codigos.begin(), codigos.end(), v->getAmostras());
  Quantizador q(inferior, superior, inferior, superior, 0);
  v->setQuantizador(&q);
  return v;
}

TEST(Sequencia2DTest, SequenciasDeTamanhosDiferentesSaoRecusadas)
{
  auto a = volume(std::vector<unsigned char>(10)), b = volume(std::vector<unsigned char>(12));
  EXPECT_EQ(mensagemDe([&]() { Sequencia2D s(a.get(), b.get()); }),
            "Erro em definicao de sequencia 2D:\nSequencias de amostras tem tamanhos diferentes: 10 e 12.");
  EXPECT_EQ(mensagemDe([&]() { Sequencia2D s(b.get(), a.get()); }),
            "Erro em definicao de sequencia 2D:\nSequencias de amostras tem tamanhos diferentes: 12 e 10.");
}

TEST(Sequencia2DTest, HistogramaConjuntoOcupacaoEHistogramaSimples)
{
  auto a = volume({0, 1, 255, 255}), b = volume({0, 0, 1, 1});
  Sequencia2D s(a.get(), b.get());
  std::vector<uint32_t> h(Sequencia2D::CELULAS, 7u);
  s.histograma2D(h.data());
  std::vector<int> mapa(Sequencia2D::CELULAS, 7);
  s.mapaOcupacao(mapa.data());
  for (int i = 0; i < Sequencia2D::CELULAS; ++i) {
    const uint32_t esperado = i == 0 || i == 1 ? 1u : i == 511 ? 2u : 0u;
    ASSERT_EQ(h[static_cast<size_t>(i)], esperado) << i;
    ASSERT_EQ(mapa[static_cast<size_t>(i)], esperado != 0 ? 1 : 0) << i;
  }
  int classes[256];
  std::fill(classes, classes + 256, 9);
  a->histograma(classes);
  for (int k = 0; k < 256; ++k)
    EXPECT_EQ(classes[k], k == 0 || k == 1 ? 1 : k == 255 ? 2 : 0) << k;

  std::unique_ptr<IteradorSequencia> it(b->criaIterador());
  ASSERT_NE(it, nullptr);
  std::vector<int> lidos;
  for (; !it->fim(); it->avanca())
    lidos.push_back(it->getByte());
  EXPECT_EQ(lidos, (std::vector<int>{0, 0, 1, 1}));
}

TEST(Sequencia2DTest, DistanciaAssinadaAReta)
{
  const struct {
    float a, b, x, y, d;
  } casos[] = {
      {0, 1, 0, 1, 0.70710678f}, {0, 1, 1, 0, -0.70710678f}, {2, 3, 1, 5, 0}, {0, 0, 4, -3, -3}, {1, -1, 0, 0, -0.70710678f},
  };
  for (const auto& c : casos)
    EXPECT_NEAR(Sequencia2D::distanciaReta(c.a, c.b, c.x, c.y), c.d, 1e-6) << c.a << " " << c.b << " " << c.x << " " << c.y;
}

// Codes k and quantisers making x = k + 0.5 and y = 1 + 2 x exactly (steps of 1 and of 2; code
// 255 reads back as the upper thresholds, 255 and 511, on the same line).
TEST(Sequencia2DTest, RetaExataDaDistanciasNulasSemDividirPorZero)
{
  std::vector<unsigned char> c(256);
  for (int k = 0; k < 256; ++k)
    c[static_cast<size_t>(k)] = static_cast<unsigned char>(k);
  auto x = volume(c, 0.0f, 255.0f), y = volume(c, 1.0f, 511.0f);
  Sequencia2D s(x.get(), y.get());
  float a = 0, b = 0;
  s.regressaoLinear(&a, &b);
  EXPECT_NEAR(a, 1.0f, 1e-4);
  EXPECT_NEAR(b, 2.0f, 1e-6);
  float sigma = -1, maior = -1;
  std::vector<float> valores(256, 7.0f);
  s.desvios(1.0f, 2.0f, &sigma, &maior, valores.data());
  EXPECT_EQ(sigma, 0.0f);
  EXPECT_EQ(maior, 0.0f);
  for (float v : valores)
    ASSERT_EQ(v, 0.0f);

  // One pair: no spread to give, and nothing divided by it.
  auto u = volume({10}), w = volume({20});
  Sequencia2D um(u.get(), w.get());
  float d1 = 0;
  um.desvios(0.0f, 1.0f, &sigma, &maior, &d1);
  EXPECT_EQ(sigma, 0.0f);
  EXPECT_NEAR(maior, 10.0f / std::sqrt(2.0f), 1e-5);
  EXPECT_EQ(d1, 0.0f);
}

TEST(Sequencia2DTest, DistanciasEmUnidadesDeDesvioPadrao)
{
  // x = 0.5, 1.5, 2.5, 3.5 against y = x + (1, -1, 2, -2): distances (1, -1, 2, -2) / sqrt(2).
  auto x = volume({0, 1, 2, 3}), y = volume({1, 0, 4, 1});
  Sequencia2D s(x.get(), y.get());
  float sigma = 0, maior = 0;
  std::vector<float> v(4);
  s.desvios(0.0f, 1.0f, &sigma, &maior, v.data());
  const double d[4] = {1 / std::sqrt(2.0), -1 / std::sqrt(2.0), 2 / std::sqrt(2.0), -2 / std::sqrt(2.0)};
  const double esperado = std::sqrt((0.5 + 0.5 + 2 + 2) / 3);
  EXPECT_NEAR(sigma, esperado, 1e-6);
  EXPECT_NEAR(maior, 2 / std::sqrt(2.0), 1e-6);
  for (int k = 0; k < 4; ++k)
    EXPECT_NEAR(v[static_cast<size_t>(k)], d[k] / esperado, 1e-5) << k;
}

TEST(Sequencia2DTest, SemQuantizadorAsExcecoesPassam)
{
  std::unique_ptr<VolumeUChar> a(new VolumeUChar(4, 1, 1)), b(new VolumeUChar(4, 1, 1));
  Sequencia2D s(a.get(), b.get());
  float x, y;
  EXPECT_NE(mensagemDe([&]() { s.regressaoLinear(&x, &y); }), "(nada lancado)");
  EXPECT_NE(mensagemDe([&]() { s.desvios(0, 1, &x, &y); }), "(nada lancado)");
}

// Past 2^24 pairs a float sum stops growing; the line must still come out exact.
TEST(Sequencia2DTest, RetaDeMaisDe16MilhoesDePares)
{
  const int n = 20000000;
  std::unique_ptr<VolumeUChar> x(new VolumeUChar(n, 1, 1)), y(new VolumeUChar(n, 1, 1));
  unsigned char* c1 = x->getAmostras();
  unsigned char* c2 = y->getAmostras();
  for (int k = 0; k < n; ++k)
    c1[k] = c2[k] = static_cast<unsigned char>((k * 7) % 251);
  Quantizador q1(0.0f, 255.0f, 0.0f, 255.0f, 0), q2(1.0f, 511.0f, 1.0f, 511.0f, 0);
  x->setQuantizador(&q1);
  y->setQuantizador(&q2);
  Sequencia2D s(x.get(), y.get());
  float a = 0, b = 0;
  s.regressaoLinear(&a, &b);
  EXPECT_NEAR(a, 1.0f, 1e-3);
  EXPECT_NEAR(b, 2.0f, 1e-5);
}

// numpy reads the two code files and the two value tables and answers the joint histogram's
// cells, polyfit's slope and intercept, and the sample deviation and the largest absolute value
// of the perpendicular distances from that line.
const char* const PEER = R"PY(
import sys
import numpy as np
d = sys.argv[1]
c1 = np.fromfile(d + '/c1.u8', dtype=np.uint8)
c2 = np.fromfile(d + '/c2.u8', dtype=np.uint8)
t1 = np.fromfile(d + '/t1.f4', dtype='<f4')
t2 = np.fromfile(d + '/t2.f4', dtype='<f4')
h = np.bincount(c2.astype(np.int64) * 256 + c1, minlength=65536)
h.astype('<u4').tofile(d + '/h.u4')
x = t1[c1].astype(np.float64)
y = t2[c2].astype(np.float64)
b, a = np.polyfit(x, y, 1)
dist = (y - a - b * x) / np.sqrt(b * b + 1)
print(repr(a), repr(b), repr(float(np.sqrt(np.sum(dist * dist) / (len(dist) - 1)))), repr(float(np.max(np.abs(dist)))))
)PY";

template <typename T>
void grava(const std::string& caminho, const T* dados, size_t n)
{
  std::ofstream f(caminho, std::ios::binary);
  f.write(reinterpret_cast<const char*>(dados), static_cast<std::streamsize>(n * sizeof(T)));
}

TEST(Sequencia2DTest, ConfereComNumpy)
{
  // 64 x 64 x 600 samples: several parts for the threads. The secondary follows the primary
  // through a line with noise; the quantisers differ in range, and the second is symmetric.
  const int nx = 600, ny = 64, nz = 64, n = nx * ny * nz;
  std::unique_ptr<VolumeUChar> x(new VolumeUChar(nx, ny, nz)), y(new VolumeUChar(nx, ny, nz));
  unsigned char* c1 = x->getAmostras();
  unsigned char* c2 = y->getAmostras();
  uint32_t estado = 12345u;
  auto aleatorio = [&]() {
    estado = estado * 1664525u + 1013904223u;
    return static_cast<int>(estado >> 24);
  };
  for (int k = 0; k < n; ++k) {
    const int p = (aleatorio() + aleatorio()) / 2;
    c1[k] = static_cast<unsigned char>(p);
    c2[k] = static_cast<unsigned char>(std::min(255, std::max(0, 40 + p / 2 + aleatorio() / 8 - 16)));
  }
  Quantizador q1(-1500.0f, 2500.0f, -1500.0f, 2500.0f, 0), q2(-80.0f, 120.0f, -80.0f, 120.0f, 1);
  x->setQuantizador(&q1);
  y->setQuantizador(&q2);
  const std::string dir = pastaDeTeste("sequencia2d_numpy");
  grava(dir + "/c1.u8", c1, static_cast<size_t>(n));
  grava(dir + "/c2.u8", c2, static_cast<size_t>(n));
  float t1[256], t2[256];
  for (int k = 0; k < 256; ++k) {
    t1[k] = x->getQuantizador()->tabela(k);
    t2[k] = y->getQuantizador()->tabela(k);
  }
  grava(dir + "/t1.f4", t1, 256);
  grava(dir + "/t2.f4", t2, 256);
  std::string saida;
  ASSERT_TRUE(executaPython(dir + "/par.py", PEER, dir, &saida)) << saida;
  double an, bn, sigman, maiorn;
  std::istringstream in(saida);
  ASSERT_TRUE(static_cast<bool>(in >> an >> bn >> sigman >> maiorn)) << saida;

  Sequencia2D s(x.get(), y.get());
  std::vector<uint32_t> h(Sequencia2D::CELULAS), hn(Sequencia2D::CELULAS);
  s.histograma2D(h.data());
  std::ifstream f(dir + "/h.u4", std::ios::binary);
  f.read(reinterpret_cast<char*>(hn.data()), static_cast<std::streamsize>(hn.size() * 4));
  EXPECT_EQ(h, hn);

  float a = 0, b = 0;
  s.regressaoLinear(&a, &b);
  EXPECT_NEAR(a, an, 1e-4 * std::fabs(an));
  EXPECT_NEAR(b, bn, 1e-4 * std::fabs(bn));
  float sigma = 0, maior = 0;
  s.desvios(static_cast<float>(an), static_cast<float>(bn), &sigma, &maior);
  EXPECT_NEAR(sigma, sigman, 1e-4 * sigman);
  EXPECT_NEAR(maior, maiorn, 1e-4 * maiorn);
}

} // namespace
