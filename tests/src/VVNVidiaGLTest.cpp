// The texture-brick volume renderer in an off-screen GLX pbuffer: the brick layout and the
// padded buffer, the brick's drawn box, clip planes, range and distance, slice counts, the
// drawing order, the transfer-function texture against numpy, a failed allocation, and
// pictures: a sphere drawn by this renderer and by the ray caster with one camera, a 2D table
// over a secondary volume, and shading by a normal field; against a numpy reference of the
// slices, the picture with the eye over the short last brick of a 256-sample axis, and the
// same brightness in the interactive and quality modes.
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

#include <algorithm>
#include <array>
#include <cmath>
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
  // Brick 7 = (1, 1, 1): origin (62, 62, 62), extents (38, 8, 3), and textures of its extent.
  Tijolo* t = r.getTijolo(7);
  double o[3];
  int e[3], tt[3];
  t->getOrigem(&o[0], &o[1], &o[2]);
  t->getTamanho(&e[0], &e[1], &e[2]);
  t->getTamanhoTextura(&tt[0], &tt[1], &tt[2]);
  EXPECT_EQ((std::vector<double>{o[0], o[1], o[2]}), (std::vector<double>{62, 62, 62}));
  EXPECT_EQ((std::vector<int>{e[0], e[1], e[2], tt[0], tt[1], tt[2]}), (std::vector<int>{38, 8, 3, 38, 8, 3}));
  // Each channel's texture holds at x + 38 (y + 8 z) the codes at (x, y), (x + 1, y), (x, y +
  // 1) and (x + 1, y + 1) of plane z, the brick's last column and row repeated.
  auto codigos = [](GLuint textura, GLuint buffer) {
    std::vector<unsigned char> bloco(38 * 8 * 3 * 4);
    GLint ligado = 0, formato = 0;
    glBindTexture(GL_TEXTURE_BUFFER, textura);
    glGetIntegerv(GL_TEXTURE_BINDING_BUFFER, &ligado);
    glGetTexLevelParameteriv(GL_TEXTURE_BUFFER, 0, GL_TEXTURE_INTERNAL_FORMAT, &formato);
    glGetTexLevelParameteriv(GL_TEXTURE_BUFFER, 0, GL_TEXTURE_BUFFER_DATA_STORE_BINDING, &ligado);
    EXPECT_EQ(formato, GL_RGBA8);
    EXPECT_EQ(static_cast<GLuint>(ligado), buffer);
    glBindBuffer(GL_TEXTURE_BUFFER, buffer);
    GLint tamanho = 0;
    glGetBufferParameteriv(GL_TEXTURE_BUFFER, GL_BUFFER_SIZE, &tamanho);
    EXPECT_EQ(tamanho, static_cast<GLint>(bloco.size()));
    glGetBufferSubData(GL_TEXTURE_BUFFER, 0, static_cast<GLsizeiptr>(bloco.size()), bloco.data());
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
    return bloco;
  };
  const std::vector<unsigned char> primario = codigos(t->getTexturaDados(), t->getBufferDados());
  const std::vector<unsigned char> secundario = codigos(t->getTexturaSecundario(), t->getBufferSecundario());
  auto v1At = [](int x, int y, int z) { return (x + 3 * y + 7 * z) % 256; };
  auto v2At = [](int x, int y, int z) { return (5 * x + y + z) % 256; };
  for (const auto& p : std::vector<std::array<int, 3>>{{10, 5, 2}, {0, 0, 0}, {37, 3, 1}, {20, 7, 0}, {37, 7, 2}}) {
    SCOPED_TRACE(testing::Message() << p[0] << " " << p[1] << " " << p[2]);
    const size_t i = 4 * (p[0] + 38 * (p[1] + 8 * static_cast<size_t>(p[2])));
    const int x0 = 62 + p[0], y0 = 62 + p[1], z = 62 + p[2];
    const int x1 = 62 + std::min(p[0] + 1, 37), y1 = 62 + std::min(p[1] + 1, 7);
    EXPECT_EQ((std::vector<int>{primario[i], primario[i + 1], primario[i + 2], primario[i + 3]}),
              (std::vector<int>{v1At(x0, y0, z), v1At(x1, y0, z), v1At(x0, y1, z), v1At(x1, y1, z)}));
    EXPECT_EQ((std::vector<int>{secundario[i], secundario[i + 1], secundario[i + 2], secundario[i + 3]}),
              (std::vector<int>{v2At(x0, y0, z), v2At(x1, y0, z), v2At(x0, y1, z), v2At(x1, y1, z)}));
  }
  // The brick's ranges of codes, over its extent: x 62..99, y 62..69, z 62..64.
  int faixa[4] = {255, 0, 255, 0};
  for (int z = 62; z < 65; ++z)
    for (int y = 62; y < 70; ++y)
      for (int x = 62; x < 100; ++x) {
        faixa[0] = std::min(faixa[0], v1At(x, y, z));
        faixa[1] = std::max(faixa[1], v1At(x, y, z));
        faixa[2] = std::min(faixa[2], v2At(x, y, z));
        faixa[3] = std::max(faixa[3], v2At(x, y, z));
      }
  EXPECT_EQ((std::vector<int>(t->getFaixa(), t->getFaixa() + 4)), (std::vector<int>(faixa, faixa + 4)));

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

TEST_F(VVNVidiaGL, OrdemDeTrasParaFrentePorEixoAPartirDoOlho)
{
  VVNVidia r;
  // Five bricks along x (0, 62, 124, 186, 248; the last of extent 8, drawn from 248.5 to 254.5)
  // and two along z.
  auto v = volumeDe(256, 10, 100, [](int, int, int) { return 1; });
  r.setVolume(v.get(), 1);
  ASSERT_EQ(r.getNumTijolos(), 10);
  const int primeiro = 0, ultimo = 8; // x brick 0 and x brick 4 at z brick 0 (index 2 ix + iz)
  struct Caso {
    double olho[4];
    std::vector<int> antes; // bricks drawn before the one that follows them in the list
  } casos[] = {
      // The eye over the far end of the short last brick (x 235 to 248.5) lies in brick 3's
      // slab: brick 4, though its middle is nearer, is behind for every ray and goes first.
      {{235, 50, 30, 1}, {8, 6}},
      {{240, 50, 30, 1}, {8, 6}},
      {{248.4, 50, 30, 1}, {8, 6}},
      // Past 248.5 it lies in brick 4's slab: brick 3 goes first.
      {{249, 50, 30, 1}, {6, 8}},
      {{-40, 50, 30, 1}, {ultimo, primeiro}},
      {{300, 50, 30, 1}, {primeiro, ultimo}},
      // Along z from the eye's side, the eye over z brick 0.
      {{240, 50, 30, 1}, {1, 0}},
      {{240, 50, 70, 1}, {0, 1}},
      // A parallel view: the direction towards the viewer, w = 0.
      {{1, 0, 0, 0}, {primeiro, ultimo}},
      {{-1, 0, 0, 0}, {ultimo, primeiro}},
  };
  const double E[3] = {0, 0, 0}, D[3] = {0, 0, 1};
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.olho[0] << " " << c.olho[2] << " w " << c.olho[3]);
    r.ordena(c.olho, E, D);
    std::vector<int> ordem;
    for (int i = 0; i < r.getNumTijolos(); ++i)
      ordem.push_back(r.getOrdem(i));
    auto posicao = [&](int b) { return std::find(ordem.begin(), ordem.end(), b) - ordem.begin(); };
    EXPECT_LT(posicao(c.antes[0]), posicao(c.antes[1]));
    // The eye's own brick comes last when the eye is inside the volume's slabs.
    if (c.olho[3] != 0 && c.olho[0] >= 0 && c.olho[0] < 256 && c.olho[2] >= 0 && c.olho[2] < 100) {
      const int ix = c.olho[0] < 248.5 ? 3 : 4, iz = c.olho[2] < 62.5 ? 0 : 1;
      EXPECT_EQ(ordem.back(), 2 * ix + iz);
    }
  }
  // Equal distances keep their index order: from x brick 2 and z brick 0, bricks 1 (x brick
  // 0, z brick 1) and 9 (x brick 4, z brick 1) are three steps away, the farthest.
  const double meio[4] = {128, 5, 62, 1};
  r.ordena(meio, E, D);
  EXPECT_EQ((std::vector<int>{r.getOrdem(0), r.getOrdem(1)}), (std::vector<int>{1, 9}));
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
  // 0.005 at the quality mode's spacing, about 0.02 at the interactive mode's four times wider.
  for (int i = 0; i < 256; ++i)
    lut.setCorOpacidade(i, 0.0f, 1.0f, 0.0f, 0.005f);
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

namespace {

// The slices' picture in numpy: at every pixel centre the samples at the window depths
// zFar - k delta inside the volume's drawn box, trilinear codes, the table's premultiplied
// bytes read linearly between codes, each opacity corrected to 1 - (1 - a)^e for the spacing,
// composited front to back over black. One picture of the whole volume, whatever its bricks.
const char* const REFERENCIA_FATIAS = R"PY(
import sys
import numpy as np
pasta = sys.argv[1]
val = [float(v) for v in open(pasta + '/parametros.txt').read().split()]
nx, ny, nz, w, h, fatias, fatiasQ = [int(v) for v in val[:7]]
mv = np.array(val[7:23]).reshape(4, 4).T
pr = np.array(val[23:39]).reshape(4, 4).T
vp = val[39:43]
vol = np.fromfile(pasta + '/volume.bin', np.uint8).astype(np.float64).reshape(nz, ny, nx)
tf = np.fromfile(pasta + '/tabela.bin', np.uint8).astype(np.float64).reshape(256, 4) / 255
M = pr @ mv
inv = np.linalg.inv(M)
def desprojeta(x, y, z):
    c = np.stack([2 * (x - vp[0]) / vp[2] - 1, 2 * (y - vp[1]) / vp[3] - 1, 2 * z - 1, np.ones_like(x)], -1)
    o = c @ inv.T
    return o[..., :3] / o[..., 3:4]
def profundidade(p):
    c = M @ np.append(p, 1.0)
    return (c[2] / c[3] + 1) / 2
um = np.array([1.0])
cx, cy = vp[0] + vp[2] / 2, vp[1] + vp[3] / 2
E = desprojeta(cx * um, cy * um, 0 * um)[0]
F = desprojeta(cx * um, cy * um, 1 * um)[0]
D = (F - E) / np.linalg.norm(F - E)
lo = np.array([0.5, 0.5, 0.5]); hi = np.array([nx - 1.5, ny - 1.5, nz - 1.5])
cantos = np.array([[(lo, hi)[(k >> 2) & 1][0], (lo, hi)[(k >> 1) & 1][1], (lo, hi)[k & 1][2]] for k in range(8)])
t = (cantos - E) @ D
tMin, tMax = max(t.min(), 0.0), t.max()
zNear, zFar = profundidade(E + tMin * D), profundidade(E + tMax * D)
delta = (zFar - zNear) / (fatias - 1)
e = (fatiasQ - 1) / (fatias - 1)
ys, xs = np.mgrid[0:h, 0:w]
px = (xs + 0.5 + vp[0]).ravel(); py = (ys + 0.5 + vp[1]).ravel()
C = np.zeros((px.size, 3)); T = np.ones(px.size)
for k in range(fatias - 1, -1, -1):
    P = desprojeta(px, py, np.full(px.size, zFar - k * delta))
    dentro = np.all((P >= lo) & (P <= hi), axis=1)
    if not dentro.any():
        continue
    q = P[dentro]
    i0 = np.floor(q).astype(int); f = q - i0; i1 = i0 + 1
    def g(a, b, c):
        return vol[c, b, a]
    (x0, y0, z0), (x1, y1, z1), (fx, fy, fz) = i0.T, i1.T, f.T
    c00 = g(x0, y0, z0) * (1 - fx) + g(x1, y0, z0) * fx
    c10 = g(x0, y1, z0) * (1 - fx) + g(x1, y1, z0) * fx
    c01 = g(x0, y0, z1) * (1 - fx) + g(x1, y0, z1) * fx
    c11 = g(x0, y1, z1) * (1 - fx) + g(x1, y1, z1) * fx
    codigo = (c00 * (1 - fy) + c10 * fy) * (1 - fz) + (c01 * (1 - fy) + c11 * fy) * fz
    i = np.floor(codigo).astype(int); fr = (codigo - i)[:, None]; j = np.minimum(i + 1, 255)
    c = tf[i] * (1 - fr) + tf[j] * fr
    a = c[:, 3]
    a2 = 1 - (1 - a) ** e
    c[:, :3] *= np.where(a > 0, a2 / np.where(a > 0, a, 1), 0)[:, None]
    C[dentro] += T[dentro, None] * c[:, :3]
    T[dentro] *= 1 - a2
np.clip(C * 255, 0, 255).ravel().tofile(pasta + '/esperado.bin')
)PY";

// Draws the volume with the renderer in its current mode into a w x h viewport under the
// current matrices and answers how far the picture is from the numpy reference: the largest
// difference of a channel in levels, and the count of channel values more than tol apart.
// Leaves the picture and the reference side by side in the pbuffer.
struct Comparacao {
  double maior = 0;
  int fora = 0;
  std::vector<unsigned char> rgb;
};

Comparacao comparaComNumpy(VVNVidia& r, VolumeUChar* v, const Lut1D& lut, int w, int h, int fatiasQ, double tol)
{
  Comparacao c;
  const std::string pasta = std::string(TARN_TEST_OUTPUT) + "/vv_fatias";
  std::system(("mkdir -p " + pasta).c_str());
  glViewport(0, 0, w, h);
  limpa();
  r.desenha();
  c.rgb = leRegiao(w, h);
  int nx, ny, nz;
  v->getDimensoes(&nx, &ny, &nz);
  FILE* f = std::fopen((pasta + "/volume.bin").c_str(), "wb");
  std::fwrite(v->getAmostras(), 1, static_cast<size_t>(nx) * ny * nz, f);
  std::fclose(f);
  unsigned char tabela[256 * 4];
  for (int i = 0; i < 256; ++i) {
    float k[4];
    lut.getCorOpacidade(i, &k[0], &k[1], &k[2], &k[3]);
    // The texel bytes, as the renderer makes them.
    const unsigned char t[4] = {static_cast<unsigned char>(255.0f * k[3] * k[0]),
                                static_cast<unsigned char>(255.0f * k[3] * k[1]),
                                static_cast<unsigned char>(255.0f * k[3] * k[2]),
                                static_cast<unsigned char>(255.0f * k[3])};
    std::memcpy(tabela + 4 * i, t, 4);
  }
  f = std::fopen((pasta + "/tabela.bin").c_str(), "wb");
  std::fwrite(tabela, 1, sizeof tabela, f);
  std::fclose(f);
  GLdouble mv[16], pr[16];
  GLint vp[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  glGetDoublev(GL_PROJECTION_MATRIX, pr);
  glGetIntegerv(GL_VIEWPORT, vp);
  f = std::fopen((pasta + "/parametros.txt").c_str(), "w");
  std::fprintf(f, "%d %d %d %d %d %d %d\n", nx, ny, nz, w, h, r.getNumFatias(), fatiasQ);
  for (double m : mv)
    std::fprintf(f, "%.17g ", m);
  for (double m : pr)
    std::fprintf(f, "%.17g ", m);
  std::fprintf(f, "\n%d %d %d %d\n", vp[0], vp[1], vp[2], vp[3]);
  std::fclose(f);
  if (!executaPython(pasta + "/referencia.py", REFERENCIA_FATIAS, pasta)) {
    ADD_FAILURE() << "the numpy reference did not run";
    return c;
  }
  std::vector<double> esperado(static_cast<size_t>(w) * h * 3);
  f = std::fopen((pasta + "/esperado.bin").c_str(), "rb");
  const bool lido = f && std::fread(esperado.data(), sizeof(double), esperado.size(), f) == esperado.size();
  if (f)
    std::fclose(f);
  if (!lido) {
    ADD_FAILURE() << "no reference picture";
    return c;
  }
  for (size_t i = 0; i < esperado.size(); ++i) {
    const double d = std::fabs(c.rgb[i] - esperado[i]);
    c.maior = std::max(c.maior, d);
    c.fora += d > tol;
  }
  // The picture and the reference side by side in the pbuffer, for the caller to save.
  std::vector<unsigned char> tudo(static_cast<size_t>(L) * A * 3, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k) {
        tudo[3 * (x + static_cast<size_t>(L) * y) + k] = c.rgb[3 * (x + static_cast<size_t>(w) * y) + k];
        if (x + w < L)
          tudo[3 * (x + w + static_cast<size_t>(L) * y) + k] =
              static_cast<unsigned char>(std::lround(esperado[3 * (x + static_cast<size_t>(w) * y) + k]));
      }
  glViewport(0, 0, L, A);
  glWindowPos2i(0, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glDrawPixels(L, A, GL_RGB, GL_UNSIGNED_BYTE, tudo.data());
  return c;
}

// A smooth field of codes and a table that is wholly opaque from code 192 up.
Lut1D tabelaOpaca()
{
  Lut1D lut(256);
  for (int i = 0; i < 256; ++i)
    lut.setCorOpacidade(i, i / 255.0f, 1.0f - i / 255.0f, 0.5f, std::min(1.0f, std::max(0.0f, (i - 128) / 64.0f)));
  return lut;
}

} // namespace

TEST_F(VVNVidiaGL, OlhoSobreOFimDoTijoloCurtoIgualANumpy)
{
  // 256 samples along x: the last brick starts at 248 with extent 8 and draws from 248.5.
  const int nx = 256, ny = 24, nz = 24, w = 200, h = 150;
  auto v = volumeDe(nx, ny, nz, [](int x, int y, int z) {
    return static_cast<int>(128 + 110 * std::sin(0.13 * x + 0.05 * z) * std::cos(0.21 * y));
  });
  Lut1D lut = tabelaOpaca();
  VVNVidia r;
  r.setVolume(v.get(), 1);
  r.setLut1D(&lut);
  r.modoQualidade();
  const int fatiasQ = r.getNumFatias();
  struct Caso {
    double olhoX;
    bool qualidade;
  } casos[] = {{235, false}, {241.5, false}, {248, false}, {244, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << "eye x " << c.olhoX << (c.qualidade ? " quality" : " interactive"));
    if (c.qualidade)
      r.modoQualidade();
    else
      r.modoInterativo();
    // Looking straight down on the volume's top (y = 23) from 16 samples above it, the eye
    // over brick 3's slab near brick 4.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(70.0, static_cast<double>(w) / h, 4, 200);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(c.olhoX, ny + 16, nz / 2.0, c.olhoX, 0, nz / 2.0, 0, 0, -1);
    const std::string png = "vv_tijolo_curto_" + std::to_string(static_cast<int>(c.olhoX * 10)) + ".png";
    const Comparacao k = comparaComNumpy(r, v.get(), lut, w, h, fatiasQ, 3.0);
    le(png.c_str());
    EXPECT_EQ(k.fora, 0) << "largest difference " << k.maior << " levels";
    // The view holds both sides of the border between bricks 3 and 4 and more than the edge.
    int acesos = 0;
    for (size_t i = 0; i < k.rgb.size(); i += 3)
      acesos += k.rgb[i] + k.rgb[i + 1] > 60;
    EXPECT_GT(acesos, w * h / 3);
  }
}

TEST_F(VVNVidiaGL, ModosInterativoEQualidadeComOMesmoBrilho)
{
  // A noisy plane wave as seismic amplitudes around 127, seen through a table of opacity at
  // most 0.1: the interactive mode's quarter of the slices must not dim the picture.
  std::mt19937 g(11);
  auto v = volumeDe(100, 100, 100, [&](int x, int y, int z) {
    const double s = 127 + 90 * std::sin(2 * M_PI * (0.05 * x + 0.013 * y + 0.021 * z)) + 40 * ((g() % 256) / 255.0 - 0.5);
    return static_cast<int>(std::min(255.0, std::max(0.0, s)));
  });
  Lut1D lut(256);
  for (int i = 0; i < 256; ++i)
    lut.setCorOpacidade(i, i / 255.0f, 0.5f, 1.0f - i / 255.0f, 0.1f * std::fabs(i - 127.5f) / 127.5f);
  VVNVidia r;
  r.setVolume(v.get(), 1);
  r.setLut1D(&lut);
  double media[2] = {0, 0};
  std::vector<unsigned char> qualidade;
  for (int modo = 0; modo < 2; ++modo) {
    if (modo == 0)
      r.modoQualidade();
    else
      r.modoInterativo();
    camera(L, A, 49.5, 49.5, 49.5, 260, 30, 20);
    limpa();
    r.desenha();
    const auto rgb = le(modo == 0 ? "vv_brilho_qualidade.png" : "vv_brilho_interativo.png");
    if (modo == 0)
      qualidade = rgb;
    // Over the pixels that the volume covers in the final picture.
    double soma = 0;
    int n = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
      if (qualidade[i] + qualidade[i + 1] + qualidade[i + 2] > 0) {
        soma += (rgb[i] + rgb[i + 1] + rgb[i + 2]) / 3.0;
        ++n;
      }
    ASSERT_GT(n, L * A / 10);
    media[modo] = soma / n;
  }
  EXPECT_GT(media[0], 40.0);
  EXPECT_NEAR(media[1], media[0], 2.0) << "quality " << media[0] << ", interactive " << media[1];
}

TEST_F(VVNVidiaGL, TijolosQueATabelaApagaNaoMudamAImagem)
{
  // Two bricks along x: brick 0 holds codes 100 and, in its last two samples, 200; brick 1
  // holds 200 alone. A table that shows only one code skips the brick without it, and the
  // picture stays the numpy reference's.
  auto v = volumeDe(126, 40, 40, [](int x, int, int) { return x < 62 ? 100 : 200; });
  VVNVidia r;
  r.setVolume(v.get(), 1);
  for (int so : {100, 199, 200}) {
    SCOPED_TRACE(so);
    Lut1D lut(256);
    for (int i = 0; i < 256; ++i)
      lut.setCorOpacidade(i, 1.0f, 0.5f, 0.25f, i == so ? 0.6f : 0.0f);
    r.setLut1D(&lut);
    r.modoQualidade();
    const int fatiasQ = r.getNumFatias();
    r.modoInterativo();
    camera(160, 120, 62.5, 19.5, 19.5, 220, 25, 15);
    const Comparacao k = comparaComNumpy(r, v.get(), lut, 160, 120, fatiasQ, 3.0);
    le(("vv_tijolos_apagados_" + std::to_string(so) + ".png").c_str());
    EXPECT_EQ(k.fora, 0) << "largest difference " << k.maior << " levels";
    int acesos = 0;
    for (size_t i = 0; i < k.rgb.size(); i += 3)
      acesos += k.rgb[i] > 20;
    EXPECT_EQ(acesos > 500, so != 199);
    // Brick 1 (codes 200 alone) is skipped unless the table shows 200.
    EXPECT_EQ(r.getTijolosDesenhados(), so == 200 ? 2 : 1);
  }
}
