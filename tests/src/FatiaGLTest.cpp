// Slices of a byte volume drawn into an off-screen GLX pbuffer on both drawing paths: texture
// sizes, the colours read back at texel centres and out to the quad's edges, moving, meeting
// segments, dragging, picking through the view's object handler, text and description.
#include "ApoioArquivos.h"
#include "ApoioTexto.h"
#include "ArquivoLocal.h"
#include "ContextoGL.h"
#include "ExcecaoCargaObjetoPersistente.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "Fatia.h"
#include "Lut1D.h"
#include "OpcoesDesenho.h"
#include "Poligonal.h"
#include "Poco.h"
#include "ScnObjectHandler.h"
#include "SubPoligonal.h"
#include "TrajetoriaArquivo.h"
#include "VolumeSoContagens.h"
#include "VolumeUChar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

unsigned char codigo(int inl, int xl, int t)
{
  return static_cast<unsigned char>((inl * 37 + xl * 11 + t * 5) % 256);
}

class FatiaGL : public ContextoGL {
protected:
  static const int NX = 12, NY = 20, NZ = 16, PX = 9; // time, crossline, inline; pixels a texel

  void SetUp() override
  {
    ContextoGL::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    volume.reset(new VolumeUChar(NX, NY, NZ));
    volume->setGrid(GridVolumetrico(100, 130, 2, 50, 69, 1, 0.0f, 44.0f, 4.0f));
    volume->setNome("sismica");
    unsigned char* b = volume->getAmostras();
    for (int i = 0; i < NZ; ++i)
      for (int c = 0; c < NY; ++c)
        for (int k = 0; k < NX; ++k)
          b[(NY * i + c) * NX + k] = codigo(i, c, k);
    lut.reset(new Lut1D(256));
    lut->setNome("cores");
    for (int i = 0; i < 256; ++i)
      lut->setCorOpacidadeBytes(i, static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                                static_cast<unsigned char>((i * 7) % 256), static_cast<unsigned char>(i));
  }

  void TearDown() override
  {
    Fatia::forcaCaminho(-1);
    ContextoGL::TearDown();
  }

  // The byte of image row r, column c of a slice, by the orientation's table.
  static unsigned char esperado(int tipo, int posicao, int r, int c)
  {
    if (tipo == Fatia::INLINE)
      return codigo(posicao, c, r);
    if (tipo == Fatia::CROSSLINE)
      return codigo(c, posicao, r);
    return codigo(r, c, posicao);
  }

  // Looks straight at the slice: corner 0 at the viewport's lower left, image columns to the
  // right and rows upward, PX pixels a texel; the projection is the identity.
  void olhaPara(const Fatia& f)
  {
    int w, h;
    f.getTamanhoImagem(&w, &h);
    glViewport(0, 0, w * PX, h * PX);
    double c[4][3], s, t;
    for (int k = 0; k < 4; ++k)
      f.getCanto(k, &s, &t, &c[k][0], &c[k][1], &c[k][2]);
    double n[3];
    f.getNormal(&n[0], &n[1], &n[2]);
    double m[16] = {0};
    for (int a = 0; a < 3; ++a) {
      const double u = c[1][a] - c[0][a], v = c[3][a] - c[0][a];
      if (u != 0)
        m[4 * a + 0] = 2.0 / u;
      if (v != 0)
        m[4 * a + 1] = 2.0 / v;
      m[4 * a + 2] = -0.001 * n[a];
    }
    m[12] = m[13] = -1;
    for (int a = 0; a < 3; ++a) {
      m[12] -= m[4 * a + 0] * c[0][a];
      m[13] -= m[4 * a + 1] * c[0][a];
      m[14] -= m[4 * a + 2] * c[0][a];
    }
    m[15] = 1;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(m);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  std::unique_ptr<VolumeUChar> volume;
  std::unique_ptr<Lut1D> lut;
};

TEST_F(FatiaGL, TamanhosDeImagemEDeTextura)
{
  struct Caso {
    int nx, ny, nz, tipo;
    int w, h, W, H;
  };
  const Caso casos[] = {
      {251, 100, 3, Fatia::INLINE, 100, 251, 128, 256},  {256, 2, 3, Fatia::INLINE, 2, 256, 2, 256},
      {251, 100, 3, Fatia::CROSSLINE, 3, 251, 4, 256},   {5, 100, 1, Fatia::TEMPO, 100, 1, 128, 1},
      {1, 1, 1, Fatia::TEMPO, 1, 1, 1, 1},
  };
  for (const Caso& k : casos) {
    VolumeUChar v(k.nx, k.ny, k.nz);
    v.setGrid(GridVolumetrico(1, k.nz, 1, 1, k.ny, 1, 0.0f, float(k.nx - 1), 1.0f));
    Fatia f(&v, lut.get(), k.tipo, 0);
    int w, h, W, H;
    f.getTamanhoImagem(&w, &h);
    f.getTamanhoTextura(&W, &H);
    EXPECT_EQ(w, k.w);
    EXPECT_EQ(h, k.h);
    EXPECT_EQ(W, k.W);
    EXPECT_EQ(H, k.H);
    double s, t, x, y, z;
    f.getCanto(2, &s, &t, &x, &y, &z);
    EXPECT_DOUBLE_EQ(s, double(k.w) / k.W);
    EXPECT_DOUBLE_EQ(t, double(k.h) / k.H);
  }
  // The texture goes with the slice, on both paths.
  for (int caminho = 0; caminho < 2; ++caminho) {
    Fatia::forcaCaminho(caminho);
    std::unique_ptr<Fatia> f(new Fatia(volume.get(), lut.get(), Fatia::TEMPO, 1));
    const GLuint t = f->getTextura();
    EXPECT_TRUE(glIsTexture(t));
    f.reset();
    EXPECT_FALSE(glIsTexture(t));
  }
  // An image no memory holds.
  VolumeSoContagens enorme(1 << 30, 1 << 30, 1);
  EXPECT_THROW(Fatia(&enorme, lut.get(), Fatia::INLINE, 0), ExcecaoMemoriaInsuficiente);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FatiaGL, CoresDosCodigosNosCentrosDosTexels)
{
  const char* nomes[3] = {"inline", "crossline", "tempo"};
  const int posicoes[3] = {5, 7, 3};
  for (int tipo = 0; tipo < 3; ++tipo) {
    std::vector<unsigned char> imagens[2];
    for (int caminho = 0; caminho < 2; ++caminho) {
      Fatia::forcaCaminho(caminho);
      Fatia f(volume.get(), lut.get(), tipo, posicoes[tipo]);
      ASSERT_EQ(f.getCaminho(), caminho);
      olhaPara(f);
      OpcoesDesenho opcoes;
      f.desenha(&opcoes);
      std::string png = std::string("fatia_") + nomes[tipo] + "_caminho" + std::to_string(caminho) + ".png";
      imagens[caminho] = le(png.c_str());
      int w, h;
      f.getTamanhoImagem(&w, &h);
      for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
          const unsigned char b = esperado(tipo, posicoes[tipo], r, c);
          unsigned char cr, cg, cb, ca;
          lut->getCorOpacidadeBytes(b, &cr, &cg, &cb, &ca);
          const size_t i = (static_cast<size_t>(r * PX + PX / 2) * L + c * PX + PX / 2) * 3;
          ASSERT_NEAR(imagens[caminho][i], cr, 1) << nomes[tipo] << " path " << caminho << " r " << r << " c " << c;
          ASSERT_NEAR(imagens[caminho][i + 1], cg, 1) << nomes[tipo] << " path " << caminho;
          ASSERT_NEAR(imagens[caminho][i + 2], cb, 1) << nomes[tipo] << " path " << caminho;
        }
      EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
  }
  // The path chosen by the context: GLSL is there, so the colour-table path, announced.
  Fatia::forcaCaminho(-1);
  testing::internal::CaptureStdout();
  Fatia f(volume.get(), lut.get(), Fatia::INLINE, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nRender: Nvidia (Color Table)\n");
  EXPECT_EQ(f.getCaminho(), 0);
  Fatia::forcaCaminho(1);
  testing::internal::CaptureStdout();
  Fatia g(volume.get(), lut.get(), Fatia::INLINE, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nRender: Generico (Sem Color Table)\n");
}

TEST_F(FatiaGL, PrimeirasEUltimasLinhasEAmostrasInteiras)
{
  // Every cell of the slice is drawn whole: from the middle of the first and of the last texel
  // of each row and column out to the quad's edge, the pixels are the sample's own colour, on
  // both paths and in every orientation (the crossline image, 16 inlines wide, fills its texture
  // exactly; the others are padded). The table's first colour is green, a fringe would show it.
  const char* nomes[3] = {"inline", "crossline", "tempo"};
  const int posicoes[3] = {NZ - 1, NY - 1, NX - 1};
  for (int tipo = 0; tipo < 3; ++tipo)
    for (int caminho = 0; caminho < 2; ++caminho) {
      Fatia::forcaCaminho(caminho);
      Fatia f(volume.get(), lut.get(), tipo, posicoes[tipo]);
      ASSERT_EQ(f.getCaminho(), caminho);
      olhaPara(f);
      OpcoesDesenho opcoes;
      f.desenha(&opcoes);
      std::string png = std::string("fatia_bordas_") + nomes[tipo] + "_caminho" + std::to_string(caminho) + ".png";
      const std::vector<unsigned char> rgb = le(png.c_str());
      int w, h;
      f.getTamanhoImagem(&w, &h);
      int erradas = 0;
      std::string primeira;
      // Pixel (x, y) shows the sample at image row r, column c.
      auto confere = [&](int x, int y, int r, int c) {
        unsigned char cor[4];
        lut->getCorOpacidadeBytes(esperado(tipo, posicoes[tipo], r, c), &cor[0], &cor[1], &cor[2], &cor[3]);
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * L + x) * 3];
        if (std::abs(p[0] - cor[0]) > 1 || std::abs(p[1] - cor[1]) > 1 || std::abs(p[2] - cor[2]) > 1) {
          if (erradas++ == 0)
            primeira = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") = (" + std::to_string(p[0]) +
                       ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + "), sample row " +
                       std::to_string(r) + " column " + std::to_string(c) + " is (" + std::to_string(cor[0]) + ", " +
                       std::to_string(cor[1]) + ", " + std::to_string(cor[2]) + ")";
        }
      };
      for (int r = 0; r < h; ++r)
        for (int d = 0; d <= PX / 2; ++d) {
          confere(d, r * PX + PX / 2, r, 0);
          confere(w * PX - 1 - d, r * PX + PX / 2, r, w - 1);
        }
      for (int c = 0; c < w; ++c)
        for (int d = 0; d <= PX / 2; ++d) {
          confere(c * PX + PX / 2, d, 0, c);
          confere(c * PX + PX / 2, h * PX - 1 - d, h - 1, c);
        }
      // The far corner, where both edges meet.
      confere(w * PX - 1, h * PX - 1, h - 1, w - 1);
      EXPECT_EQ(erradas, 0) << nomes[tipo] << " path " << caminho << ": " << primeira;
    }
}

TEST_F(FatiaGL, PocosNasBordasNoCentroDaCelulaDaSuaLinha)
{
  // Inline 110 face-on, and wells straight down at the first and at the last crossline, from
  // time 0 to below the last time, one inline nearer the eye: each is drawn on the centre of the column of texels that shows its
  // crossline, not on the slice's border. Map x is the crossline number, map y the inline.
  GridVolumetrico g(100, 130, 2, 50, 69, 1, 0.0f, 44.0f, 4.0f, 50.0, 100.0, 69.0, 100.0, 50.0, 130.0, 69.0, 130.0);
  for (int caminho = 0; caminho < 2; ++caminho) {
    Fatia::forcaCaminho(caminho);
    Fatia f(volume.get(), lut.get(), Fatia::INLINE, 5);
    olhaPara(f);
    OpcoesDesenho opcoes;
    f.desenha(&opcoes);
    int w, h;
    f.getTamanhoImagem(&w, &h);
    const int colunas[2] = {0, w - 1};
    for (int coluna : colunas) {
      const std::string texto = "# P\ncab\n* 0 0 0 " + std::to_string(50 + coluna) + " 112 0 0\n* 60 0 -60 " +
                                std::to_string(50 + coluna) + " 112 0 0\n";
      const std::string arquivo = arquivoDeTeste("poco_borda.traj");
      escreveArquivo(arquivo, texto);
      Poco poco(new TrajetoriaArquivo(new ArquivoLocal(arquivo.c_str())), g);
      poco.desenha(nullptr);
    }
    const std::vector<unsigned char> rgb = le(caminho == 0 ? "fatia_pocos_caminho0.png" : "fatia_pocos_caminho1.png");
    // In the middle of every row of texels below the first (where the wells begin), the yellow
    // pixels left and right of the image's middle.
    for (int r = 1; r < h; ++r) {
      const int y = r * PX + PX / 2;
      double soma[2] = {0, 0};
      int n[2] = {0, 0};
      for (int x = 0; x < w * PX; ++x) {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * L + x) * 3];
        if (p[0] > 200 && p[1] > 200 && p[2] < 60) {
          const int lado = x < w * PX / 2 ? 0 : 1;
          soma[lado] += x + 0.5;
          ++n[lado];
        }
      }
      for (int lado = 0; lado < 2; ++lado) {
        ASSERT_GT(n[lado], 0) << "path " << caminho << " row " << r << " well " << lado;
        EXPECT_NEAR(soma[lado] / n[lado], colunas[lado] * PX + PX / 2.0, 1.0)
            << "path " << caminho << " row " << r << " well " << lado;
      }
    }
  }
}

TEST_F(FatiaGL, FatiaPoligonalComAsAmostrasNosCentrosDasCelulas)
{
  // A polygonal slice along inline 110 from the first crossline to the last, seen as the inline
  // slice is: along time each sample's colour is at the middle of its row of texels, as on the
  // slice, the first and last samples' cells whole. The codes grow with the sample alone.
  VolumeUChar v(NX, NY, NZ);
  v.setGrid(GridVolumetrico(100, 130, 2, 50, 69, 1, 0.0f, 44.0f, 4.0f));
  unsigned char* b = v.getAmostras();
  for (int64_t k = 0; k < static_cast<int64_t>(NX) * NY * NZ; ++k)
    b[k] = static_cast<unsigned char>(20 * (k % NX));
  Fatia f(&v, lut.get(), Fatia::INLINE, 5);
  olhaPara(f);
  {
    Poligonal p(&v, lut.get());
    ASSERT_TRUE(p.adicionaPonto(110, 50));
    ASSERT_TRUE(p.adicionaPonto(110, 69));
    OpcoesDesenho opcoes;
    p.desenha(&opcoes);
  }
  SubPoligonal::liberaPaleta();
  const std::vector<unsigned char> rgb = le("fatia_poligonal_amostras.png");
  int w, h;
  f.getTamanhoImagem(&w, &h);
  for (int r = 0; r < h; ++r)
    for (int c : {1, w / 2, w - 2}) {
      unsigned char cor[4];
      lut->getCorOpacidadeBytes(20 * r, &cor[0], &cor[1], &cor[2], &cor[3]);
      const unsigned char* q = &rgb[(static_cast<size_t>(r * PX + PX / 2) * L + c * PX + PX / 2) * 3];
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(q[k], cor[k], 1) << "sample " << r << " column " << c << " channel " << k;
    }
}

TEST_F(FatiaGL, UmaBordaEntreExtremosNaoPassaPeloMeioDaTabela)
{
  // Codes 0 and 255 side by side, coloured black and white and the middle of the table red:
  // filtering after the look-up blends black into white, never through red.
  VolumeUChar v(2, 2, 1);
  v.setGrid(GridVolumetrico(1, 1, 1, 1, 2, 1, 0.0f, 1.0f, 1.0f));
  unsigned char* b = v.getAmostras();
  b[0] = b[1] = 0;
  b[2] = b[3] = 255;
  Lut1D tabela(256);
  for (int i = 1; i < 255; ++i)
    tabela.setCorBytes(i, 255, 0, 0);
  Fatia::forcaCaminho(0);
  Fatia f(&v, &tabela, Fatia::INLINE, 0);
  olhaPara(f);
  OpcoesDesenho opcoes;
  f.desenha(&opcoes);
  std::vector<unsigned char> rgb = le("fatia_borda.png");
  for (int x = 0; x < 2 * PX; ++x) {
    const size_t i = (static_cast<size_t>(PX / 2) * L + x) * 3;
    EXPECT_EQ(rgb[i], rgb[i + 1]) << x;
    EXPECT_EQ(rgb[i + 1], rgb[i + 2]) << x;
  }
}

TEST_F(FatiaGL, PosicaoLimitadaEImagemDoPlano)
{
  struct Caso {
    int tipo, inicial, pedida, final;
  };
  const Caso casos[] = {
      {Fatia::INLINE, 3, 3, 3},     {Fatia::INLINE, 3, -4, 0},       {Fatia::INLINE, 3, 99, NZ - 1},
      {Fatia::CROSSLINE, 0, 19, 19}, {Fatia::CROSSLINE, 0, 20, NY - 1}, {Fatia::TEMPO, 2, 12, NX - 1},
      {Fatia::TEMPO, 99, 1, 1},      {Fatia::INLINE, -5, 2, 2},
  };
  for (const Caso& k : casos) {
    // The constructor clamps too.
    Fatia f(volume.get(), lut.get(), k.tipo, k.inicial);
    int limite = k.tipo == Fatia::INLINE ? NZ : k.tipo == Fatia::CROSSLINE ? NY : NX;
    EXPECT_EQ(f.getPosicao(), std::max(0, std::min(k.inicial, limite - 1)));
    f.setPosicao(k.pedida);
    EXPECT_EQ(f.getPosicao(), k.final);
    int w, h, W, H;
    f.getTamanhoImagem(&w, &h);
    f.getTamanhoTextura(&W, &H);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c)
        ASSERT_EQ(f.getImagem()[r * W + c], esperado(k.tipo, k.final, r, c));
    // The box and the outline follow the plane.
    double x0, x1, y0, y1, z0, z1;
    f.caixaEnvolvente(&x0, &x1, &y0, &y1, &z0, &z1);
    const double esperadoNaCaixa[3] = {100.0 + 2 * k.final, 50.0 + k.final, 4.0 * k.final};
    const double naCaixa[3] = {z0, y1, x0};
    EXPECT_EQ(naCaixa[k.tipo], esperadoNaCaixa[k.tipo]);
  }
}

TEST_F(FatiaGL, SegmentosQueEncontramOPlano)
{
  Fatia f(volume.get(), lut.get(), Fatia::INLINE, 5); // inline 110, crossline 50..69, time 0..44
  struct Caso {
    double p0[3], p1[3];
    bool acerta;
    double x, y, z, t;
  };
  const Caso casos[] = {
      {{21, 60.3, 100}, {21, 60.3, 120}, true, 20, 60, 110, 0.5},  // snapped to time 20, crossline 60
      {{0, 50, 90}, {0, 50, 110}, true, 0, 50, 110, 1.0},         // the corner, at the segment's end
      {{44, 69, 105}, {44, 69, 115}, true, 44, 69, 110, 0.5},     // the opposite edge
      {{10, 60, 100}, {10, 60, 105}, false, 0, 0, 0, 2.0},        // beyond the end: t = 2
      {{10, 75, 100}, {10, 75, 120}, false, 0, 0, 0, 0.5},        // beside the slice
      {{10, 60, 100}, {30, 60, 100}, false, 0, 0, 0, -1},         // parallel, off the plane
      {{10, 60, 110}, {30, 60, 110}, false, 0, 0, 0, -1},         // in the plane
  };
  for (const Caso& k : casos) {
    double x = -7, y = -7, z = -7, t = -1;
    EXPECT_EQ(f.interceptaSegmento(k.p0[0], k.p0[1], k.p0[2], k.p1[0], k.p1[1], k.p1[2], &x, &y, &z, &t), k.acerta);
    EXPECT_DOUBLE_EQ(t, k.t);
    if (k.acerta) {
      EXPECT_DOUBLE_EQ(x, k.x);
      EXPECT_DOUBLE_EQ(y, k.y);
      EXPECT_DOUBLE_EQ(z, k.z);
    }
  }
}

TEST_F(FatiaGL, ArrastoEAceitacao)
{
  VolumeUChar v(4, 4, 4);
  v.setGrid(GridVolumetrico(1000, 1006, 2, 10, 13, 1, 100.0f, 112.0f, 4.0f));
  struct Caso {
    int tipo, inicial;
    double dx, dy, dz;
    int final;
  };
  const Caso casos[] = {
      {Fatia::INLINE, 0, 0, 0, 1.5, 0},  {Fatia::INLINE, 0, 0, 0, -0.5, 0}, {Fatia::INLINE, 1, 0, 0, -0.5, 0},
      {Fatia::INLINE, 1, 0, 0, 4.2, 3},  {Fatia::INLINE, 1, 0, 0, 99, 3},   {Fatia::CROSSLINE, 2, 9, -1, 9, 1},
      {Fatia::TEMPO, 1, 8.5, 0, 0, 3},   {Fatia::TEMPO, 3, -0.1, 5, 5, 2},
  };
  for (const Caso& k : casos) {
    Fatia f(&v, lut.get(), k.tipo, k.inicial);
    EXPECT_TRUE(f.translate(k.dx, k.dy, k.dz));
    EXPECT_EQ(f.getPosicao(), k.final) << k.tipo << " " << k.inicial;
    EXPECT_FALSE(f.setBox(0, 0, 0, 1, 1, 1));
  }
  const bool eixos[3][3] = {{false, false, true}, {false, true, false}, {true, false, false}}; // x, y, z per tipo
  for (int tipo = 0; tipo < 3; ++tipo) {
    Fatia f(&v, lut.get(), tipo, 0);
    for (int eixo = 0; eixo < 3; ++eixo) {
      EXPECT_EQ(f.accepts(0, eixo == 0, eixo == 1, eixo == 2), eixos[tipo][eixo]) << tipo << " " << eixo;
      EXPECT_FALSE(f.accepts(1, eixo == 0, eixo == 1, eixo == 2));
    }
    EXPECT_FALSE(f.accepts(0, false, false, false));
  }
}

TEST_F(FatiaGL, TextoEDescricao)
{
  Item::setVersaoCarga(8);
  VolumeUChar v(3, 3, 3);
  v.setGrid(GridVolumetrico(7, 9, 1, 20, 24, 2, 1000.5f, 1004.5f, 2.0f));
  v.setNome("vol");
  struct Caso {
    int tipo, posicao;
    const char* descricao;
  };
  const Caso casos[] = {{Fatia::TEMPO, 1, "Volume: vol\nTEMPO_1002\nLut1D: cores\n"},
                        {Fatia::INLINE, 2, "Volume: vol\nINLINE_9\nLut1D: cores\n"},
                        {Fatia::CROSSLINE, 1, "Volume: vol\nCROSSLINE_22\nLut1D: cores\n"}};
  for (const Caso& k : casos) {
    Fatia f(&v, lut.get(), k.tipo, k.posicao);
    f.setNome("fatia");
    char d[Item::TAMANHO_DESCRICAO];
    f.getDescricao(d);
    EXPECT_STREQ(d, k.descricao);
    // Written, read and written again: the same text, the same slice.
    std::string texto = textoEscrito([&](FILE* a) { f.imprime(a); });
    FILE* a = streamDe(texto);
    Fatia lida(a, &v, lut.get());
    std::fclose(a);
    EXPECT_EQ(lida.getTipo(), k.tipo);
    EXPECT_EQ(lida.getPosicao(), k.posicao);
    EXPECT_EQ(textoEscrito([&](FILE* b) { lida.imprime(b); }), texto);
  }
  Fatia vazia;
  char d[Item::TAMANHO_DESCRICAO];
  vazia.getDescricao(d);
  EXPECT_STREQ(d, "Volume: indefinido\nINLINE_0\nLut1D: indefinido\n");
  EXPECT_EQ(vazia.Item::getTipo(), static_cast<int>(Item::FATIA));

  // Bad keys throw; a position outside the volume is clamped.
  Fatia base(&v, lut.get(), Fatia::INLINE, 0);
  std::string objeto = textoEscrito([&](FILE* a) { base.Objeto::imprime(a); });
  struct Leitura {
    std::string chaves;
    bool erro;
    int tipo, posicao;
  };
  const Leitura leituras[] = {
      {"tipo = DIAGONAL\nposicao = 1\n", true, 0, 0}, {"tipo = TEMPO\n", true, 0, 0},
      {"tipo = TEMPO\nposicao = x\n", true, 0, 0},    {"", true, 0, 0},
      {"tipo = CROSSLINE\nposicao = 40\n", false, Fatia::CROSSLINE, 2},
      {"tipo = TEMPO\nposicao = -3\n", false, Fatia::TEMPO, 0},
  };
  for (const Leitura& k : leituras) {
    FILE* a = streamDe(objeto + k.chaves);
    if (k.erro) {
      EXPECT_THROW(Fatia(a, &v, lut.get()), ExcecaoCargaObjetoPersistente) << k.chaves;
    } else {
      Fatia f(a, &v, lut.get());
      EXPECT_EQ(f.getTipo(), k.tipo);
      EXPECT_EQ(f.getPosicao(), k.posicao);
    }
    std::fclose(a);
  }
  Item::setVersaoCarga(0);
}

struct CenaFatia {
  Fatia* fatia;
};

void desenhaEscolha(void* dados)
{
  OpcoesDesenho opcoes;
  static_cast<CenaFatia*>(dados)->fatia->desenhaSelecao(&opcoes);
}

ScnManipulatable* buscaFatia(unsigned id, void* dados)
{
  Fatia* f = static_cast<CenaFatia*>(dados)->fatia;
  return id == static_cast<unsigned>(f->ScnManipulatable::getId()) ? f : nullptr;
}

class Escolha : public ScnObjectHandler {
public:
  Escolha() : ScnObjectHandler(nullptr, 64, 3, 3) {}
  int onPick(ScnManipulatable* m, ScnHit* hit, int, int, float x, float y, float z) override
  {
    objeto = m;
    nomes.clear();
    if (hit != nullptr)
      nomes.assign(hit->getNames(), hit->getNames() + hit->getNameCount());
    ponto[0] = x;
    ponto[1] = y;
    ponto[2] = z;
    return 1;
  }
  ScnManipulatable* objeto = nullptr;
  std::vector<unsigned> nomes;
  float ponto[3] = {0, 0, 0};
};

TEST_F(FatiaGL, EscolhaPeloManipuladorDeObjetos)
{
  Fatia f(volume.get(), lut.get(), Fatia::CROSSLINE, 4); // crossline 54: time 0..44, inline 100..130
  olhaPara(f);
  OpcoesDesenho opcoes;
  f.desenha(&opcoes);
  le("fatia_escolha.png");
  CenaFatia cena{&f};
  Escolha h;
  h.setPickDrawCallback(desenhaEscolha, &cena);
  h.setManipulatableGetter(buscaFatia, &cena);
  // A quarter of the way across the image and half way up.
  h.button(1, 1, 0.25f, 0.5f);
  EXPECT_EQ(h.objeto, &f);
  ASSERT_EQ(h.nomes.size(), 2u);
  EXPECT_EQ(h.nomes[0], static_cast<unsigned>(f.ScnManipulatable::getId()));
  EXPECT_EQ(h.nomes[1], static_cast<unsigned>(Item::FATIA));
  EXPECT_NEAR(h.ponto[1], 54.0, 1e-3); // on the plane
  EXPECT_NEAR(h.ponto[2], 100 + 0.25 * (130 - 100), 0.5);
  EXPECT_NEAR(h.ponto[0], 22.0, 0.5);
  // With the slice moved out of the view: nothing.
  GLdouble m[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  glLoadIdentity();
  glTranslated(3, 0, 0);
  glMultMatrixd(m);
  h.button(1, 1, 0.95f, 0.95f);
  EXPECT_EQ(h.objeto, nullptr);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
