// Contour segments of a height grid: the cases of the marching squares, every cell examined, and
// skimage's find_contours as the peer on random grids.
#include "ApoioArquivos.h"
#include "ApoioPython.h"
#include "geraCurvasDeNivel.h"
#include "ApoioRequisitos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Segmento = std::array<float, 4>;

std::vector<Segmento> curvas(int nx, int ny, float nivel, const std::vector<float>& h)
{
  int n = -1;
  float* s = geraCurvasDeNivel(nx, ny, nivel, h.data(), &n);
  EXPECT_NE(s, nullptr);
  std::vector<Segmento> saida;
  for (int k = 0; k < n; ++k)
    saida.push_back({s[4 * k], s[4 * k + 1], s[4 * k + 2], s[4 * k + 3]});
  std::free(s);
  return saida;
}

// A segment with its ends in a fixed order, for comparing unordered sets.
Segmento normaliza(Segmento s)
{
  if (std::make_pair(s[2], s[3]) < std::make_pair(s[0], s[1]))
    return {s[2], s[3], s[0], s[1]};
  return s;
}

} // namespace

TEST(CurvasDeNivel, CasosDeUmaCelula)
{
  // One 2 x 2 grid per case: corners h0 (0,0), h1 (1,0), h2 (1,1), h3 (0,1), 1 at or above the
  // level 0.5 and 0 below; the expected edge pairs, with the crossing at each edge's middle.
  const float M = 0.5f;
  const float meio[4][2] = {{M, 0}, {1, M}, {M, 1}, {0, M}};
  struct Caso {
    int caso;
    std::vector<std::pair<int, int>> arestas;
  };
  const std::vector<Caso> casos = {
      {0, {}},       {1, {{0, 3}}}, {2, {{0, 1}}}, {3, {{1, 3}}},          {4, {{1, 2}}},  {5, {{0, 1}, {2, 3}}},
      {6, {{0, 2}}}, {7, {{2, 3}}}, {8, {{2, 3}}}, {9, {{0, 2}}},          {10, {{0, 3}, {1, 2}}},
      {11, {{1, 2}}}, {12, {{1, 3}}}, {13, {{0, 1}}}, {14, {{0, 3}}},     {15, {}}};
  for (const Caso& c : casos) {
    std::vector<float> h = {float(c.caso & 1), float((c.caso >> 1) & 1), float((c.caso >> 3) & 1),
                            float((c.caso >> 2) & 1)};
    std::vector<Segmento> s = curvas(2, 2, 0.5f, h);
    ASSERT_EQ(s.size(), c.arestas.size()) << "case " << c.caso;
    // Found in table order, handed back in reverse.
    for (size_t k = 0; k < s.size(); ++k) {
      const auto& par = c.arestas[c.arestas.size() - 1 - k];
      Segmento esperado = {meio[par.first][0], meio[par.first][1], meio[par.second][0], meio[par.second][1]};
      EXPECT_EQ(s[k], esperado) << "case " << c.caso;
    }
  }
}

TEST(CurvasDeNivel, BordasNiveisIguaisEGrades)
{
  // All below, all at or above: nothing. A height equal to the level counts as above it.
  EXPECT_TRUE(curvas(3, 3, 1.0f, std::vector<float>(9, 0.5f)).empty());
  EXPECT_TRUE(curvas(3, 3, 1.0f, std::vector<float>(9, 1.0f)).empty());
  std::vector<float> igual = {1, 0, 0, 0};
  std::vector<Segmento> s = curvas(2, 2, 1.0f, igual);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0], (Segmento{0, 0, 0, 0})); // case 1, both crossings at corner 0

  // 3 x 3: all four cells are examined, so a crossing between columns 0 and 1 of row 0 counts.
  std::vector<float> h3 = {1, 0, 0, 0, 0, 0, 0, 0, 0};
  s = curvas(3, 3, 0.5f, h3);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0], (Segmento{0.5f, 0, 0, 0.5f}));

  // A single peak at column 2, row 2 of a 4 x 4 grid of zeros: a diamond of four segments
  // from the four cells around it; the last cell found (row 2, column 2) comes first.
  std::vector<float> h4(16, 0.0f);
  h4[2 + 4 * 2] = 1.0f;
  s = curvas(4, 4, 0.5f, h4);
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0], (Segmento{2.5f, 2, 2, 2.5f}));
  EXPECT_EQ(s[3], (Segmento{2, 1.5f, 1.5f, 2}));

  // Degenerate grids: no cell at all.
  EXPECT_TRUE(curvas(1, 5, 0.5f, std::vector<float>(5, 1.0f)).empty());
  EXPECT_TRUE(curvas(5, 1, 0.5f, std::vector<float>(5, 1.0f)).empty());
}

TEST(CurvasDeNivel, IgualAoSkimage)
{
  if (std::system("/usr/bin/python3 -c 'import skimage.measure' >/dev/null 2>&1") != 0)
    FALTA_REQUISITO("python3-skimage");
  const int NX = 64, NY = 48, GRADES = 6;
  const float niveis[] = {-0.5f, 0.0f, 0.3f};
  std::mt19937 gerador(21);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  std::string base = pastaDeTeste("curvas_nivel") + "/grades";
  std::vector<std::vector<float>> grades(GRADES, std::vector<float>(NX * NY));
  {
    std::ofstream f(base + ".bin", std::ios::binary);
    for (auto& g : grades) {
      for (float& v : g)
        v = u(gerador);
      f.write(reinterpret_cast<const char*>(g.data()), static_cast<std::streamsize>(g.size() * sizeof(float)));
    }
  }
  const char* script =
      "import sys, numpy as np\n"
      "from skimage.measure import find_contours\n"
      "base, nx, ny, grades = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])\n"
      "niveis = [float(v) for v in sys.argv[5:]]\n"
      "h = np.fromfile(base + '.bin', dtype=np.float32).reshape(grades, ny, nx)\n"
      "with open(base + '.txt', 'w') as f:\n"
      "  for g in range(grades):\n"
      "    for nivel in niveis:\n"
      "      for c in find_contours(h[g].astype(np.float64), nivel, fully_connected='high'):\n"
      "        for a, b in zip(c[:-1], c[1:]):\n"
      "          f.write('%d %r %.9g %.9g %.9g %.9g\\n' % (g, nivel, a[1], a[0], b[1], b[0]))\n";
  std::string argumentos = base + " " + std::to_string(NX) + " " + std::to_string(NY) + " " + std::to_string(GRADES);
  for (float n : niveis)
    argumentos += " " + std::to_string(n);
  ASSERT_TRUE(executaPython(base + ".py", script, argumentos));
  std::ifstream peer(base + ".txt");
  std::vector<std::vector<std::vector<Segmento>>> esperados(GRADES, std::vector<std::vector<Segmento>>(3));
  int g;
  double nivel;
  Segmento s;
  while (peer >> g >> nivel >> s[0] >> s[1] >> s[2] >> s[3]) {
    int k = static_cast<int>(std::find_if(std::begin(niveis), std::end(niveis),
                                          [&](float n) { return std::fabs(n - nivel) < 1e-6; }) -
                             std::begin(niveis));
    ASSERT_LT(k, 3);
    // skimage keeps the degenerate steps of a contour that runs through a grid node: those
    // have no length and are no segment.
    if (s[0] == s[2] && s[1] == s[3])
      continue;
    esperados[g][k].push_back(normaliza(s));
  }
  for (int gi = 0; gi < GRADES; ++gi)
    for (int k = 0; k < 3; ++k) {
      std::vector<Segmento> nossos;
      for (const Segmento& x : curvas(NX, NY, niveis[k], grades[gi]))
        nossos.push_back(normaliza(x));
      std::vector<Segmento>& deles = esperados[gi][k];
      ASSERT_EQ(nossos.size(), deles.size()) << "grid " << gi << " level " << niveis[k];
      auto menor = [](const Segmento& a, const Segmento& b) { return a < b; };
      std::sort(nossos.begin(), nossos.end(), menor);
      std::sort(deles.begin(), deles.end(), menor);
      for (size_t i = 0; i < nossos.size(); ++i)
        for (int c = 0; c < 4; ++c)
          ASSERT_NEAR(nossos[i][c], deles[i][c], 1e-5) << "grid " << gi << " level " << niveis[k];
    }
}
