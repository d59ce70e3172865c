// Polygonal slices and their pieces: texture rows and coordinates, the point operations keeping
// the pieces in step, the grid, the point block, picking names and the drawing in the colours
// of the Lut1D.
#include "ApoioExcecao.h"
#include "ApoioTexto.h"
#include "ContextoGL.h"
#include "ExcecaoCargaObjetoPersistente.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "Lut1D.h"
#include "Poligonal.h"
#include "SubPoligonal.h"
#include "VolumeUChar.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The code of trace (inline index, crossline index) at time index t.
unsigned char codigo(int il, int xl, int t)
{
  return static_cast<unsigned char>(1 + (il * 37 + xl * 11 + t) % 250);
}

class PoligonalGL : public ContextoGL {
protected:
  void SetUp() override
  {
    ContextoGL::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    // Inlines 100..200 and crosslines 50..150 (index = number - first), times 0..1000 step 40.
    volume = criaVolume(26, GridVolumetrico(100, 200, 1, 50, 150, 1, 0.0f, 1000.0f, 40.0f));
    lut.reset(new Lut1D(256));
    lut->setNome("cores");
  }
  void TearDown() override
  {
    volume.reset();
    SubPoligonal::liberaPaleta();
    ContextoGL::TearDown();
  }

  static std::unique_ptr<VolumeUChar> criaVolume(int nt, const GridVolumetrico& g)
  {
    auto v = std::make_unique<VolumeUChar>(nt, g.getNumCrosslines(), g.getNumInlines());
    v->setGrid(g);
    v->setNome("amplitude");
    unsigned char* b = v->getAmostras();
    for (int il = 0; il < g.getNumInlines(); ++il)
      for (int xl = 0; xl < g.getNumCrosslines(); ++xl)
        for (int t = 0; t < nt; ++t)
          b[(static_cast<size_t>(il) * g.getNumCrosslines() + xl) * nt + t] = codigo(il, xl, t);
    return v;
  }

  // The texture of a piece read back, row by row.
  static std::vector<unsigned char> texels(const SubPoligonal& s)
  {
    std::vector<unsigned char> t(static_cast<size_t>(s.getLarguraTextura()) * s.getAlturaTextura());
    glBindTexture(GL_TEXTURE_2D, s.getTextura());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, t.data());
    return t;
  }

  // Row r of the texture holds the trace (il, xl) (indices) in its first nt texels.
  static bool linhaE(const std::vector<unsigned char>& t, int largura, int r, int il, int xl, int nt)
  {
    for (int k = 0; k < nt; ++k)
      if (t[static_cast<size_t>(r) * largura + k] != codigo(il, xl, k))
        return false;
    return true;
  }

  std::unique_ptr<VolumeUChar> volume;
  std::unique_ptr<Lut1D> lut;
};

} // namespace

TEST_F(PoligonalGL, PecaLinhasDaTexturaECoordenadas)
{
  // From inline 110, crossline 70 to inline 113, crossline 74: L = 5, 7 rows, H = 8.
  SubPoligonal s(0, volume.get(), lut.get(), Ponto(110, 70, 0), Ponto(113, 74, 0));
  ASSERT_EQ(s.getTracos(), 5);
  ASSERT_EQ(s.getAlturaTextura(), 8);
  ASSERT_EQ(s.getLarguraTextura(), 32);
  std::vector<unsigned char> t = texels(s);
  for (int r : {0, 1})
    EXPECT_TRUE(linhaE(t, 32, r, 10, 20, 26)) << r;
  for (int r : {5, 6})
    EXPECT_TRUE(linhaE(t, 32, r, 13, 24, 26)) << r;
  EXPECT_EQ(t[7 * 32], 0) << "buffers start zeroed";
  // Corners (inline, crossline, time) and texture coordinates (s, t). Along time each sample's
  // texel is its cell of 40, centred on its time: the piece reaches half a cell before time 0 and
  // after time 1000.
  struct {
    double x, y, z, s, t;
  } cantos[] = {{113, 74, -20, 0, 7.0 / 8 - 1.0 / 8},
                {110, 70, -20, 0, 1.0 / 8},
                {110, 70, 1020, 26.0 / 32, 1.0 / 8},
                {113, 74, 1020, 26.0 / 32, 7.0 / 8 - 1.0 / 8}};
  for (int k = 0; k < 4; ++k) {
    const Ponto& c = s.getCanto(k);
    const Ponto& ct = s.getCoordenadaTextura(k);
    EXPECT_TRUE(c.x == cantos[k].x && c.y == cantos[k].y && c.z == cantos[k].z) << k;
    EXPECT_FLOAT_EQ(static_cast<float>(ct.x), static_cast<float>(cantos[k].s)) << k;
    EXPECT_FLOAT_EQ(static_cast<float>(ct.y), static_cast<float>(cantos[k].t)) << k;
  }

  struct {
    double f;
    int indice;
  } arredondamentos[] = {{7.7, 8}, {7.5, 7}, {7.9995, 7}, {7.0, 7}, {0.6, 1}};
  for (const auto& a : arredondamentos)
    EXPECT_EQ(SubPoligonal::indiceTraco(a.f), a.indice) << a.f;

  // One trace: H = 2. An end outside the volume leaves its rows unwritten.
  SubPoligonal um(0, volume.get(), lut.get(), Ponto(120, 60, 0), Ponto(120.2, 60.3, 0));
  EXPECT_EQ(um.getAlturaTextura(), 2);
  SubPoligonal fora(0, volume.get(), lut.get(), Ponto(198, 60, 0), Ponto(205, 60, 0));
  std::vector<unsigned char> tf = texels(fora);
  EXPECT_TRUE(linhaE(tf, 32, 0, 98, 10, 26));
  EXPECT_EQ(tf[static_cast<size_t>(fora.getTracos()) * 32], 0);

  // 300 samples: W = 512, s up to 300 / 512.
  auto longo = criaVolume(300, GridVolumetrico(1, 4, 1, 1, 4, 1, 0.0f, 299.0f, 1.0f));
  SubPoligonal w(0, longo.get(), lut.get(), Ponto(1, 1, 0), Ponto(3, 3, 0));
  EXPECT_EQ(w.getLarguraTextura(), 512);
  EXPECT_FLOAT_EQ(static_cast<float>(w.getCoordenadaTextura(2).x), 300.0f / 512.0f);

  // Rebuilt and deleted pieces release their textures; a texture beyond the context's limit
  // is refused.
  GLuint antiga = s.getTextura();
  s.recalcula(longo.get());
  EXPECT_EQ(glIsTexture(antiga), GL_FALSE);
  GLuint ultima = s.getTextura();
  { SubPoligonal temporaria(0, volume.get(), lut.get(), Ponto(110, 70, 0), Ponto(111, 70, 0)); ultima = temporaria.getTextura(); }
  EXPECT_EQ(glIsTexture(ultima), GL_FALSE);
  bool recusou = false;
  try {
    SubPoligonal enorme(0, volume.get(), lut.get(), Ponto(100, 50, 0), Ponto(1e7, 50, 0));
  } catch (ExcecaoMemoriaInsuficiente&) {
    recusou = true;
  }
  EXPECT_TRUE(recusou);
}

TEST_F(PoligonalGL, OperacoesDePontosMantemAsPecas)
{
  // Each piece joins points j and j+1.
  auto coerente = [](const Poligonal& p) {
    if (p.getNumeroPecas() != std::max(0, p.getNumeroPontos() - 1))
      return false;
    for (int j = 0; j < p.getNumeroPecas(); ++j) {
      const Ponto& a = p.getPeca(j)->getCanto(1);
      const Ponto& b = p.getPeca(j)->getCanto(0);
      if (a.x != p.getPontos()[j].x || a.y != p.getPontos()[j].y || b.x != p.getPontos()[j + 1].x ||
          b.y != p.getPontos()[j + 1].y)
        return false;
    }
    return true;
  };
  Poligonal p(volume.get(), lut.get());
  EXPECT_TRUE(p.adicionaPonto(110, 60));
  EXPECT_EQ(p.getNumeroPecas(), 0);
  EXPECT_TRUE(p.movePonto(111, 61, 1));
  EXPECT_EQ(p.getNumeroPecas(), 0);
  for (int i = 1; i < 64; ++i)
    ASSERT_TRUE(p.adicionaPonto(110 + i, 60 + (i % 5)));
  EXPECT_FALSE(p.adicionaPonto(190, 90));
  EXPECT_FALSE(p.insereAresta(150, 70, 3));
  EXPECT_EQ(p.getNumeroPontos(), 64);
  EXPECT_EQ(p.getNumeroPecas(), 63);
  EXPECT_TRUE(coerente(p));

  Poligonal q(volume.get(), lut.get());
  const double xs[] = {110, 120, 130, 140};
  for (double x : xs)
    q.adicionaPonto(x, 60 + x / 10);
  // Positions outside the points are refused.
  struct {
    int k;
  } recusados[] = {{0}, {5}, {-1}};
  for (const auto& r : recusados) {
    EXPECT_FALSE(q.removePonto(r.k)) << r.k;
    EXPECT_FALSE(q.movePonto(1, 1, r.k)) << r.k;
  }
  for (int k : {0, 4, -1})
    EXPECT_FALSE(q.insereAresta(125, 70, k)) << k;

  // Moving the last point rebuilds only the last piece; an inner one the two that meet it.
  GLuint t0 = q.getPeca(0)->getTextura(), t1 = q.getPeca(1)->getTextura();
  SubPoligonal* p2 = q.getPeca(2);
  q.movePonto(145, 80, 4);
  EXPECT_TRUE(q.getPeca(0)->getTextura() == t0 && q.getPeca(1)->getTextura() == t1 && q.getPeca(2) != p2);
  SubPoligonal* p0 = q.getPeca(0);
  p2 = q.getPeca(2);
  q.movePonto(122, 70, 2);
  EXPECT_TRUE(q.getPeca(0) != p0 && q.getPeca(2) == p2);
  EXPECT_TRUE(coerente(q));

  EXPECT_TRUE(q.insereAresta(126, 71, 2));
  EXPECT_EQ(q.getNumeroPontos(), 5);
  EXPECT_TRUE(coerente(q));
  for (int k : {1, 3, 3}) {
    EXPECT_TRUE(q.removePonto(k));
    EXPECT_TRUE(coerente(q)) << k;
  }
  EXPECT_EQ(q.getNumeroPontos(), 2);

  Poligonal g(volume.get(), lut.get());
  g.adicionaPonto(110.4, 70.0);
  g.adicionaPonto(115.2, 81.7);
  EXPECT_EQ(g.getInlineInicial(), 110);
  EXPECT_EQ(g.getInlineFinal(), 116);
  EXPECT_EQ(g.getCrosslineInicial(), 70);
  EXPECT_EQ(g.getCrosslineFinal(), 82);
  EXPECT_EQ(g.getTempoInicial(), 0.0f);
  EXPECT_EQ(g.getTempoFinal(), 1000.0f);
}

TEST_F(PoligonalGL, BlocoDePontosDescricaoENomesDeSelecao)
{
  Poligonal p(volume.get(), lut.get());
  p.setNome("secao");
  p.adicionaPonto(110.5, 60.25);
  p.adicionaPonto(120, 70);
  p.adicionaPonto(130.125, 65);
  std::string texto = textoEscrito([&](FILE* f) { p.imprime(f); });
  EXPECT_NE(texto.find("numero_pontos = 3\nnumero_subpoligonais = 2\n110.500000\t60.250000\n120.000000\t70.000000\n"
                       "130.125000\t65.000000\n"),
            std::string::npos)
      << texto;
  Item::setVersaoCarga(8);
  FILE* f = streamDe(texto);
  Poligonal lida(f, volume.get(), lut.get());
  std::fclose(f);
  EXPECT_EQ(lida.getNumeroPontos(), 3);
  EXPECT_EQ(lida.getNumeroPecas(), 2);
  EXPECT_EQ(lida.getPontos()[2].x, 130.125);
  EXPECT_EQ(textoEscrito([&](FILE* g) { lida.imprime(g); }), texto);

  for (const std::string& ruim : std::vector<std::string>{substitui(texto, "120.000000\t70.000000", "120.0 x"),
                                  substitui(texto, "numero_pontos = 3", "numero_pontos = 65"),
                                  texto.substr(0, texto.find("130.125"))}) {
    FILE* r = streamDe(ruim);
    bool lancou = false;
    try {
      Poligonal x(r, volume.get(), lut.get());
    } catch (ExcecaoCargaObjetoPersistente&) {
      lancou = true;
    }
    std::fclose(r);
    EXPECT_TRUE(lancou) << ruim;
  }

  Item::setVersaoCarga(0);
  char descricao[Item::TAMANHO_DESCRICAO];
  Poligonal semLut(volume.get(), nullptr);
  semLut.getDescricao(descricao);
  EXPECT_STREQ(descricao, "Volume: amplitude\nLut1D: indefinido\n");

  GLuint nomes[64];
  glSelectBuffer(64, nomes);
  glRenderMode(GL_SELECT);
  glInitNames();
  p.desenhaSelecao(nullptr);
  ASSERT_EQ(glRenderMode(GL_RENDER), 1);
  EXPECT_EQ(nomes[0], 3u);
  EXPECT_EQ(nomes[3], static_cast<GLuint>(p.ScnManipulatable::getId()));
  EXPECT_EQ(nomes[4], 5u);
  EXPECT_EQ(nomes[5], 0u);
}

TEST_F(PoligonalGL, PecasNasCoresDaLut1D)
{
  // Every sample code 200; entry 200 green (transparent in the table: drawn opaque), then blue.
  unsigned char* b = volume->getAmostras();
  std::fill(b, b + 26 * 101 * 101, 200);
  for (int i = 0; i < 256; ++i)
    lut->setCorOpacidadeBytes(i, 255, 255, 255, 255);
  lut->setCorOpacidadeBytes(200, 0, 255, 0, 0);
  Poligonal p(volume.get(), lut.get());
  p.adicionaPonto(110, 60);
  p.adicionaPonto(190, 140);
  p.adicionaPonto(190, 60);
  p.desenha(nullptr);
  std::vector<unsigned char> rgb = le("poligonal_verde.png");
  EXPECT_GT(conta(rgb, 0, 255, 0), 2000);
  EXPECT_EQ(conta(rgb, 255, 255, 255), 0);

  Lut1D azul(256);
  azul.setCorOpacidadeBytes(200, 0, 0, 255, 255);
  p.setLut1D(&azul);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  p.desenha(nullptr);
  rgb = le("poligonal_azul.png");
  EXPECT_GT(conta(rgb, 0, 0, 255), 2000);
  EXPECT_EQ(conta(rgb, 0, 255, 0), 0);
}

TEST_F(PoligonalGL, PecaDesenhaPrimeiraEUltimaAmostrasInteiras)
{
  // Codes by time only (1 + 9 t, 26 samples in a 32-texel row) and a table whose first colour
  // is green: seen straight on, the half sample at each time edge of the piece is that sample's
  // own colour, with no fringe of the table's first entry past the last sample.
  unsigned char* b = volume->getAmostras();
  for (size_t k = 0; k < static_cast<size_t>(26) * 101 * 101; ++k)
    b[k] = static_cast<unsigned char>(1 + 9 * (k % 26));
  for (int i = 0; i < 256; ++i)
    lut->setCorOpacidadeBytes(i, static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                              static_cast<unsigned char>((i * 7) % 256), 255);
  Poligonal p(volume.get(), lut.get());
  p.adicionaPonto(110, 60);
  p.adicionaPonto(110, 90);
  // Scene x = time -20..1020 (the cells of the 26 samples) across the pbuffer, y = crossline
  // 60..90 up it; the piece stands in the plane z = inline 110.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-20, 1020, 60, 90, -1000, 1000);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  p.desenha(nullptr);
  std::vector<unsigned char> rgb = le("poligonal_bordas.png");
  // A sample is 400 / 26 pixels wide: its outer half is more than 7 pixels.
  struct {
    int x0, amostra;
  } bordas[] = {{0, 0}, {L - 7, 25}};
  int erradas = 0;
  std::string primeira;
  for (const auto& borda : bordas) {
    unsigned char cor[4];
    lut->getCorOpacidadeBytes(1 + 9 * borda.amostra, &cor[0], &cor[1], &cor[2], &cor[3]);
    for (int y : {10, A / 4, A / 2, 3 * A / 4, A - 10})
      for (int x = borda.x0; x < borda.x0 + 7; ++x) {
        const unsigned char* q = &rgb[(static_cast<size_t>(y) * L + x) * 3];
        if (std::abs(q[0] - cor[0]) > 1 || std::abs(q[1] - cor[1]) > 1 || std::abs(q[2] - cor[2]) > 1)
          if (erradas++ == 0)
            primeira = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") = (" + std::to_string(q[0]) +
                       ", " + std::to_string(q[1]) + ", " + std::to_string(q[2]) + "), sample " +
                       std::to_string(borda.amostra);
      }
  }
  EXPECT_EQ(erradas, 0) << primeira;
}
