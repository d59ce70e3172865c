// The texture-brick volume renderer in an off-screen GLX pbuffer: the brick layout and the
// padded buffer, the brick's drawn box, clip planes, range and distance, slice counts, the
// drawing order, the transfer-function texture against numpy, a failed allocation, and
// pictures: a sphere drawn by this renderer and by the ray caster with one camera, a 2D table
// over a secondary volume, and shading by a normal field.
#define GL_GLEXT_PROTOTYPES 1
#include "ApoioPython.h"
#include "ApoioVolumeRender.h"
#include "ContextoGL.h"
#include "Lut1D.h"
#include "Lut2D.h"
#include "Tijolo.h"
#include "VVNVidia.h"
#include "VVRayCast.h"
#include "VolumeSoContagens.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>

namespace {

using VVNVidiaGL = ContextoGL;

// Which pixels of the picture show the colour c (within tol on each channel).
auto cor(int r, int g, int b, int tol = 40)
{
  return [=](const unsigned char* p) {
    return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
  };
}

void limpa()
{
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

} // namespace

TEST(VVNVidiaDivisao, TijolosEPreenchimentoPorEixo)
{
  struct Caso {
    int n, numero, preenchido;
    std::vector<int> inicios, extensoes;
  } casos[] = {
      {64, 1, 64, {0}, {64}},
      {65, 2, 126, {0, 62}, {64, 3}},
      {100, 2, 126, {0, 62}, {64, 38}},
      {126, 2, 126, {0, 62}, {64, 64}},
      {127, 3, 188, {0, 62, 124}, {64, 64, 3}},
      {20, 1, 64, {0}, {20}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.n);
    int numero, preenchido;
    VVNVidia::divide(c.n, &numero, &preenchido);
    EXPECT_EQ(numero, c.numero);
    EXPECT_EQ(preenchido, c.preenchido);
    std::vector<int> inicios, extensoes;
    for (int i = 0; i < numero; ++i) {
      int inicio, extensao;
      VVNVidia::tijoloNoEixo(c.n, i, &inicio, &extensao);
      inicios.push_back(inicio);
      extensoes.push_back(extensao);
    }
    EXPECT_EQ(inicios, c.inicios);
    EXPECT_EQ(extensoes, c.extensoes);
  }
}

TEST(Tijolo, CaixaDesenhadaIntervaloEDistancia)
{
  // Extent 63 puts the middle at x0 + 31 (integer half).
  Tijolo t;
  t.setOrigem(10, 20, 30);
  t.setTamanho(63, 2, 64);
  const double E[3] = {10 + 31, 20 + 1, 30 + 32};
  double d;
  t.getDistancia(E, &d);
  EXPECT_EQ(d, 0.0);
  // Along x the box runs from x0 + 0.5 to x0 + sx - 1.5; of extent 2 along y it is one plane.
  const double O[3] = {0, 0, 0}, X[3] = {1, 0, 0}, Y[3] = {0, 1, 0};
  double tMin, tMax;
  t.getIntervalo(O, X, &tMin, &tMax);
  EXPECT_EQ(tMin, 10.5);
  EXPECT_EQ(tMax, 10 + 63 - 1.5);
  t.getIntervalo(O, Y, &tMin, &tMax);
  EXPECT_EQ(tMin, 20.5);
  EXPECT_EQ(tMax, 20.5);
  // Never loaded: no texture names to delete.
  EXPECT_EQ(t.getTexturaDados(), 0u);
  EXPECT_EQ(t.getTexturaNormais(), 0u);
}

TEST_F(VVNVidiaGL, PlanosDeCorteDoTijolo)
{
  // Seen along x, a square in the plane x = x0 + 0.5 is kept whole by a brick of extent 2
  // along x and wholly cut away by one of extent 1.
  struct Caso {
    int extensao;
    bool visivel;
  } casos[] = {{2, true}, {1, false}, {5, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.extensao);
    // The turn that brings x towards the viewer goes into the projection, with every entry
    // exact (a power-of-two box and a permutation), so that the planes at distance 0 stay 0.
    const double giro[16] = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1};
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-32, 0, 0, 32, -64, 64);
    glMultMatrixd(giro);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    limpa();
    Tijolo t;
    t.setOrigem(10, 0, 0);
    t.setTamanho(c.extensao, 40, 40);
    t.ativa();
    glColor3d(1, 1, 1);
    glBegin(GL_QUADS);
    glVertex3d(10.5, 5, 5);
    glVertex3d(10.5, 20, 5);
    glVertex3d(10.5, 20, 20);
    glVertex3d(10.5, 5, 20);
    glEnd();
    for (int i = 0; i < 6; ++i)
      glDisable(GL_CLIP_PLANE0 + i);
    const auto rgb = le("vv_tijolo_planos.png");
    EXPECT_EQ(conta(rgb, 255, 255, 255) > 100, c.visivel);
  }
}

TEST_F(VVNVidiaGL, VolumeEmpacotadoTijolosEFatias)
{
  VVNVidia r;
  EXPECT_EQ(r.getNumFatias(), 128);
  EXPECT_EQ(r.getNumTijolos(), 0);
  auto v1 = volumeDe(100, 70, 65, [](int x, int y, int z) { return (x + 3 * y + 7 * z) % 256; });
  auto v2 = volumeDe(100, 70, 65, [](int x, int y, int z) { return (5 * x + y + z) % 256; });
  r.setVolume(v1.get(), 1);
  r.setVolume(v2.get(), 2);
  int px, py, pz, cx, cy, cz;
  r.getPreenchido(&px, &py, &pz);
  r.getDivisao(&cx, &cy, &cz);
  EXPECT_EQ((std::vector<int>{px, py, pz, cx, cy, cz}), (std::vector<int>{126, 126, 126, 2, 2, 2}));
  ASSERT_EQ(r.getNumTijolos(), 8);
  // Component 1 the primary byte, component 2 the secondary one, at 3 (x + px (y + py z)).
  const unsigned char* d = r.getDados();
  for (int z : {0, 33, 64})
    for (int y : {0, 41, 69})
      for (int x : {0, 62, 99}) {
        const size_t i = 3 * (x + static_cast<size_t>(px) * (y + static_cast<size_t>(py) * z));
        EXPECT_EQ(d[i + 1], (x + 3 * y + 7 * z) % 256);
        EXPECT_EQ(d[i + 2], (5 * x + y + z) % 256);
      }
  // Brick 7 = (1, 1, 1): origin (62, 62, 62), extents (38, 8, 3); its texture is the full
  // 64-sample block of the padded buffer.
  Tijolo* t = r.getTijolo(7);
  double o[3];
  int e[3], tt[3];
  t->getOrigem(&o[0], &o[1], &o[2]);
  t->getTamanho(&e[0], &e[1], &e[2]);
  t->getTamanhoTextura(&tt[0], &tt[1], &tt[2]);
  EXPECT_EQ((std::vector<double>{o[0], o[1], o[2]}), (std::vector<double>{62, 62, 62}));
  EXPECT_EQ((std::vector<int>{e[0], e[1], e[2], tt[0], tt[1], tt[2]}), (std::vector<int>{38, 8, 3, 64, 64, 64}));
  std::vector<unsigned char> bloco(64 * 64 * 64 * 3);
  glBindTexture(GL_TEXTURE_3D, t->getTexturaDados());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_3D, 0, GL_RGB, GL_UNSIGNED_BYTE, bloco.data());
  const int x = 62 + 10, y = 62 + 5, z = 62 + 2;
  const size_t i = 3 * ((x - 62) + 64 * ((y - 62) + 64 * (z - 62)));
  EXPECT_EQ(bloco[i + 1], (x + 3 * y + 7 * z) % 256);
  EXPECT_EQ(bloco[i + 2], (5 * x + y + z) % 256);

  // Slice counts follow the diagonal; 100^3 gives 86 and 346.
  auto cubo = volumeDe(100, 100, 100, [](int, int, int) { return 1; });
  r.setVolume(cubo.get(), 1);
  r.modoInterativo();
  EXPECT_EQ(r.getNumFatias(), 86);
  EXPECT_EQ(r.getAltaQualidade(), 0);
  r.modoQualidade();
  EXPECT_EQ(r.getNumFatias(), 346);
  // New sizes reallocate: the secondary channel must be given again.
  r.getPreenchido(&px, &py, &pz);
  EXPECT_EQ(r.getDados()[3 * (5 + px * (5 + py * 5)) + 2], 0);

  // Normals of other sizes are ignored; of the volume's sizes they load into every brick.
  std::vector<unsigned char> normais(100 * 100 * 100 * 3, 77);
  r.setNormais(100, 100, 99, normais.data());
  EXPECT_FALSE(r.temNormais());
  r.ligaIluminacao();
  EXPECT_FALSE(r.iluminacaoLigada());
  r.setNormais(100, 100, 100, normais.data());
  EXPECT_TRUE(r.temNormais());
  EXPECT_NE(r.getTijolo(0)->getTexturaNormais(), 0u);
  r.ligaIluminacao();
  EXPECT_TRUE(r.iluminacaoLigada());
  EXPECT_TRUE(r.getTijolo(3)->getUsaNormais());
  // A tiny volume still draws two slices.
  auto minimo = volumeDe(1, 1, 1, [](int, int, int) { return 1; });
  r.setVolume(minimo.get(), 1);
  EXPECT_FALSE(r.temNormais()) << "new sizes drop the normals";
  EXPECT_FALSE(r.iluminacaoLigada());
  r.modoInterativo();
  EXPECT_EQ(r.getNumFatias(), 2);

  r.setVolume(nullptr, 1);
  EXPECT_EQ(r.getNumTijolos(), 0);
  EXPECT_EQ(r.getDados(), nullptr);
  r.desenha();
}

TEST_F(VVNVidiaGL, AlocacaoQueFalhaDeixaSemVolume)
{
  VVNVidia r;
  auto v = volumeDe(70, 10, 10, [](int, int, int) { return 5; });
  r.setVolume(v.get(), 1);
  ASSERT_EQ(r.getNumTijolos(), 2);
  VolumeSoContagens enorme(200000, 200000, 200000);
  testing::internal::CaptureStdout();
  r.setVolume(&enorme, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Erro na alocacao da textura volumetrica\n");
  int nx, ny, nz;
  r.getDimensoes(&nx, &ny, &nz);
  EXPECT_EQ((std::vector<int>{nx, ny, nz}), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(r.getNumTijolos(), 0);
  EXPECT_EQ(r.getDados(), nullptr);
  EXPECT_EQ(r.getVolume(), nullptr);
  std::vector<unsigned char> normais(70 * 10 * 10 * 3, 1);
  r.setNormais(70, 10, 10, normais.data());
  r.calculaNormais(0);
  EXPECT_FALSE(r.temNormais());
  r.setLut1D(nullptr);
  r.desenha();
  // And it takes a volume again.
  r.setVolume(v.get(), 1);
  EXPECT_EQ(r.getNumTijolos(), 2);
}

TEST_F(VVNVidiaGL, OrdemDoMaisDistanteComEmpatesPorIndice)
{
  VVNVidia r;
  // Two bricks along x (0 and 62, both of extent 64): middles at x = 32 and 94.
  auto v = volumeDe(126, 10, 10, [](int, int, int) { return 1; });
  r.setVolume(v.get(), 1);
  ASSERT_EQ(r.getNumTijolos(), 2);
  struct Caso {
    double x;
    std::vector<int> ordem;
  } casos[] = {{63, {0, 1}}, {0, {1, 0}}, {200, {0, 1}}};
  const double D[3] = {0, 0, 1};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.x);
    const double E[3] = {c.x, 5, -100};
    r.ordena(E, D);
    EXPECT_EQ((std::vector<int>{r.getOrdem(0), r.getOrdem(1)}), c.ordem);
  }
}

TEST_F(VVNVidiaGL, TexturaDaTabelaIgualANumpy)
{
  const char* script = R"PY(
import sys
import numpy as np
pasta = sys.argv[1]
for nome in ('1d', '2d'):
    c = np.fromfile(pasta + '/tf_' + nome + '.bin', np.float32).reshape(-1, 4)
    if nome == '1d':
        c = np.repeat(c[None, :, :], 256, axis=0).reshape(-1, 4)
    r, g, b, a = c[:, 0], c[:, 1], c[:, 2], c[:, 3]
    s = np.float32(255)
    t = np.stack([np.trunc(s * a * r), np.trunc(s * a * g), np.trunc(s * a * b), np.trunc(s * a)], -1)
    t.astype(np.uint8).tofile(pasta + '/texels_' + nome + '.bin')
)PY";
  const std::string pasta = std::string(TARN_TEST_OUTPUT) + "/vv_tf";
  std::system(("mkdir -p " + pasta).c_str());
  std::mt19937 g(5);
  Lut1D lut(256);
  std::vector<float> f1;
  for (int i = 0; i < 256; ++i) {
    lut.setCorOpacidade(i, (g() % 1000) / 999.0f, (g() % 1000) / 999.0f, (g() % 1000) / 999.0f,
                        (g() % 1000) / 999.0f);
    float c[4];
    lut.getCorOpacidade(i, &c[0], &c[1], &c[2], &c[3]);
    f1.insert(f1.end(), c, c + 4);
  }
  Lut2D lut2(256, 256);
  std::vector<float> f2;
  for (int j = 0; j < 256; ++j)
    for (int i = 0; i < 256; ++i) {
      lut2.setCorOpacidadeBytes(i, j, g() % 256, g() % 256, g() % 256, g() % 256);
      float c[4];
      lut2.getCorOpacidade(i, j, &c[0], &c[1], &c[2], &c[3]);
      f2.insert(f2.end(), c, c + 4);
    }
  for (auto& [nome, f] : {std::pair<const char*, std::vector<float>*>{"1d", &f1}, {"2d", &f2}}) {
    FILE* a = std::fopen((pasta + "/tf_" + nome + ".bin").c_str(), "wb");
    std::fwrite(f->data(), sizeof(float), f->size(), a);
    std::fclose(a);
  }
  ASSERT_TRUE(executaPython(pasta + "/texels.py", script, pasta));

  VVNVidia r;
  for (const char* nome : {"1d", "2d"}) {
    SCOPED_TRACE(nome);
    if (std::strcmp(nome, "1d") == 0)
      r.setLut1D(&lut);
    else
      r.setLut2D(&lut2);
    std::vector<unsigned char> lidos(256 * 256 * 4), esperados(256 * 256 * 4);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, r.getTexturaTF());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, lidos.data());
    glActiveTexture(GL_TEXTURE0);
    FILE* a = std::fopen((pasta + "/texels_" + nome + ".bin").c_str(), "rb");
    ASSERT_EQ(std::fread(esperados.data(), 1, esperados.size(), a), esperados.size());
    std::fclose(a);
    EXPECT_TRUE(lidos == esperados);
    EXPECT_EQ(std::memcmp(r.getTexelsTF(), esperados.data(), esperados.size()), 0);
  }
  EXPECT_EQ(r.getLut2D(), &lut2);
  EXPECT_EQ(r.getLut1D(), &lut);
}

namespace {

// Opaque only at code 255, in the colour given.
void tabelaDoCodigo255(Lut1D* lut, float r, float g, float b)
{
  for (int i = 0; i < 256; ++i)
    lut->setCorOpacidade(i, r, g, b, i == 255 ? 1.0f : 0.0f);
}

} // namespace

namespace {

// The same scene drawn by the texture-brick renderer and by the ray caster, in quality mode,
// from a camera turned by giroY and giroX about the middle of a 100^3 volume; prepara feeds
// each renderer, verifica looks at each picture (saved as <nome>_textura.png and
// <nome>_raios.png).
void comOsDois(const std::string& nome, double giroY, double giroX,
               const std::function<void(VisualizadorVolumetrico*)>& prepara,
               const std::function<void(VisualizadorVolumetrico*, const std::vector<unsigned char>&)>& verifica)
{
  VVNVidia hw;
  VVRayCast rc;
  VisualizadorVolumetrico* renderizadores[2] = {&hw, &rc};
  const std::string nomes[2] = {nome + "_textura.png", nome + "_raios.png"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(nomes[i]);
    VisualizadorVolumetrico* r = renderizadores[i];
    prepara(r);
    r->modoQualidade();
    camera(L, A, 49.5, 49.5, 49.5, 260, giroY, giroX);
    limpa();
    r->desenha();
    glFinish();
    std::vector<unsigned char> rgb = leRegiao(L, A);
    verifica(r, rgb);
  }
}

} // namespace

TEST_F(VVNVidiaGL, EsferaIgualNosDoisRenderizadores)
{
  auto v = esfera(100, 35);
  Lut1D lut(256);
  tabelaDoCodigo255(&lut, 1.0f, 0.5f, 0.0f);
  std::vector<Disco> discos;
  comOsDois(
      "vv_esfera", 30, 20,
      [&](VisualizadorVolumetrico* r) {
        r->setVolume(v.get(), 1);
        r->setLut1D(&lut);
      },
      [&](VisualizadorVolumetrico* r, const std::vector<unsigned char>& rgb) {
        le(dynamic_cast<VVNVidia*>(r) ? "vv_esfera_textura.png" : "vv_esfera_raios.png");
        discos.push_back(disco(rgb, L, A, cor(255, 127, 0)));
        EXPECT_GT(conta(rgb, 0, 0, 0) + discos.back().n + 2000, L * A) << "only the disc on black";
      });
  ASSERT_EQ(discos.size(), 2u);
  ASSERT_GT(discos[0].n, 3000);
  EXPECT_NEAR(discos[0].x, discos[1].x, 1.0);
  EXPECT_NEAR(discos[0].y, discos[1].y, 1.0);
  EXPECT_NEAR(discos[0].raio, discos[1].raio, 2.0);
  // The sphere lies in the middle of the view.
  EXPECT_NEAR(discos[0].x, L / 2.0, 2.0);
  EXPECT_NEAR(discos[0].y, A / 2.0, 2.0);
}

TEST_F(VVNVidiaGL, TabelaDuplaComVolumeSecundario)
{
  // The sphere split by the secondary volume: code 0 for x < 50, 255 from there on.
  auto v1 = esfera(100, 35);
  auto v2 = volumeDe(100, 100, 100, [](int x, int, int) { return x < 50 ? 0 : 255; });
  Lut2D lut(256, 256);
  for (int j = 0; j < 256; ++j)
    for (int i = 0; i < 256; ++i)
      lut.setCorOpacidadeBytes(i, j, 0, 0, 0, 0);
  lut.setCorOpacidadeBytes(255, 0, 255, 0, 0, 255);
  lut.setCorOpacidadeBytes(255, 255, 0, 0, 255, 255);
  comOsDois(
      "vv_2d", 0, 0,
      [&](VisualizadorVolumetrico* r) {
        r->setVolume(v1.get(), 1);
        r->setVolume(v2.get(), 2);
        r->setLut2D(&lut);
      },
      [&](VisualizadorVolumetrico* r, const std::vector<unsigned char>& rgb) {
        le(dynamic_cast<VVNVidia*>(r) ? "vv_2d_textura.png" : "vv_2d_raios.png");
        const Disco vermelho = disco(rgb, L, A, cor(255, 0, 0)), azul = disco(rgb, L, A, cor(0, 0, 255));
        EXPECT_GT(vermelho.n, 2000);
        EXPECT_GT(azul.n, 2000);
        EXPECT_LT(vermelho.x + 20, L / 2.0);
        EXPECT_GT(azul.x - 20, L / 2.0);
      });
}

TEST_F(VVNVidiaGL, IluminacaoPeloCampoDeNormais)
{
  const int n = 100;
  auto v = esfera(n, 35);
  // Radial normals, bytes (z, y, x) coding (v + 1) / 2 * 255.
  std::vector<unsigned char> normais(static_cast<size_t>(n) * n * n * 3);
  const double c = (n - 1) / 2.0;
  for (int z = 0; z < n; ++z)
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        double d[3] = {x - c, y - c, z - c};
        const double m = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) + 1e-12;
        unsigned char* s = &normais[3 * (x + static_cast<size_t>(n) * (y + static_cast<size_t>(n) * z))];
        for (int e = 0; e < 3; ++e)
          s[2 - e] = static_cast<unsigned char>((d[e] / m + 1) / 2 * 255);
      }
  Lut1D lut(256);
  tabelaDoCodigo255(&lut, 1.0f, 1.0f, 1.0f);
  comOsDois(
      "vv_luz", 30, 20,
      [&](VisualizadorVolumetrico* r) {
        r->setVolume(v.get(), 1);
        r->setLut1D(&lut);
        r->setNormais(n, n, n, normais.data());
        ASSERT_TRUE(r->temNormais());
        r->ligaIluminacao();
        ASSERT_TRUE(r->iluminacaoLigada());
      },
      [&](VisualizadorVolumetrico* r, const std::vector<unsigned char>& rgb) {
        le(dynamic_cast<VVNVidia*>(r) ? "vv_luz_textura.png" : "vv_luz_raios.png");
        const Disco d = disco(rgb, L, A, [](const unsigned char* p) { return p[0] > 10; });
        ASSERT_GT(d.n, 3000);
        auto brilho = [&](const std::vector<unsigned char>& img, double x, double y) {
          return img[3 * (static_cast<int>(x) + static_cast<size_t>(L) * static_cast<int>(y))];
        };
        // Facing the viewer in the middle, edge-on at the rim.
        EXPECT_GT(brilho(rgb, d.x, d.y), 225);
        EXPECT_LT(brilho(rgb, d.x + 0.93 * d.raio, d.y), 130);
        EXPECT_LT(brilho(rgb, d.x, d.y - 0.93 * d.raio), 130);
        r->desligaIluminacao();
        limpa();
        r->desenha();
        EXPECT_GT(brilho(leRegiao(L, A), d.x + 0.93 * d.raio, d.y), 240);
      });
}

TEST_F(VVNVidiaGL, CenaDesenhadaAntesEscondeOQueEstaAtras)
{
  auto v = volumeDe(100, 100, 100, [](int, int, int) { return 255; });
  Lut1D lut(256);
  tabelaDoCodigo255(&lut, 0.0f, 1.0f, 0.0f);
  for (int i = 0; i < 256; ++i)
    lut.setCorOpacidade(i, 0.0f, 1.0f, 0.0f, 0.02f);
  VVNVidia r;
  r.setVolume(v.get(), 1);
  r.setLut1D(&lut);
  r.modoInterativo();
  camera(L, A, 49.5, 49.5, 49.5, 260, 0, 0);
  limpa();
  glEnable(GL_DEPTH_TEST);
  // An opaque red square through the middle of the volume covers the left half of the view:
  // what lies behind it is hidden, what lies in front of it is blended over it.
  glColor3d(1, 0, 0);
  glBegin(GL_QUADS);
  glVertex3d(-200, -200, 49.5);
  glVertex3d(49.5, -200, 49.5);
  glVertex3d(49.5, 300, 49.5);
  glVertex3d(-200, 300, 49.5);
  glEnd();
  r.desenha();
  const auto rgb = le("vv_profundidade.png");
  auto px = [&](int x, int y) { return &rgb[3 * (x + static_cast<size_t>(L) * y)]; };
  const unsigned char* esquerda = px(L / 2 - 40, A / 2);
  const unsigned char* direita = px(L / 2 + 40, A / 2);
  // Half the volume's depth in front of the square, the whole depth on the right.
  EXPECT_GT(esquerda[0], 80);
  EXPECT_GT(esquerda[1], 40);
  EXPECT_EQ(direita[0], 0);
  EXPECT_GT(direita[1], esquerda[1] + 30);
}
