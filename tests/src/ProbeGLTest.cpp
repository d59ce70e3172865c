// Probe boxes over a byte volume of 100 inlines (100..199), 80 crosslines (50..129) and 500
// samples (0..1996 ms, every 4 ms): limit rules, moves, the text form, the segment test, the
// clipped faces and outline read back in pixels, and the pick names.
#include "ApoioTexto.h"
#include "ContextoGL.h"

#include "ExcecaoCargaObjetoPersistente.h"
#include "Fatia.h"
#include "Item.h"
#include "Lut1D.h"
#include "OpcoesDesenho.h"
#include "Probe.h"
#include "VolumeUChar.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace {

using Limites = std::array<int, 6>;

// Gives each test a GL context, a volume and an all-green colour table. The probe is left to the
// test: cria has to run before limites or posicoesDasFaces, which use it without a check.
class ProbeGL : public ContextoGL {
protected:
  void SetUp() override
  {
    ContextoGL::SetUp();
    // A skip or fatal failure in the base returns only from the base's own SetUp, so it has to be
    // looked for here before going on.
    if (IsSkipped() || HasFatalFailure())
      return;
    // This is a static setting that outlives the fixture; TearDown puts it back to 0.
    Item::setVersaoCarga(1);
    volume.reset(new VolumeUChar(500, 80, 100));
    // The grid has to agree with the sizes above: 100 inlines, 80 crosslines and 1996 / 4 + 1 =
    // 500 samples.
    volume->setGrid(GridVolumetrico(100, 199, 1, 50, 129, 1, 0.0f, 1996.0f, 4.0f));
    volume->setNome("sismica");
    unsigned char* b = volume->getAmostras();
    for (int k = 0; k < 500 * 80 * 100; ++k)
      b[k] = static_cast<unsigned char>(k % 251);
    lut.reset(new Lut1D(256));
    lut->setNome("verde");
    // Every byte value becomes opaque green, so the colour of a face does not depend on the
    // samples under it.
    for (int i = 0; i < 256; ++i)
      lut->setCorOpacidadeBytes(i, 0, 255, 0, 255);
  }

  void TearDown() override
  {
    // The probe was built on plain pointers to the volume and the table, so it goes first, and
    // before the base is torn down. After an early return from SetUp it is empty and this does
    // nothing.
    probe.reset();
    Item::setVersaoCarga(0);
    ContextoGL::TearDown();
  }

  // Limits are zero-based indices in pairs: inline, crossline, time. {10, 50, 10, 50, 100, 300} is
  // inlines 110..150, crosslines 60..100 and 400..1200 ms.
  void cria(const Limites& l)
  {
    probe.reset(new Probe(volume.get(), lut.get(), l[0], l[1], l[2], l[3], l[4], l[5]));
  }

  Limites limites() const
  {
    Limites l;
    probe->getLimites(&l[0], &l[1], &l[2], &l[3], &l[4], &l[5]);
    return l;
  }

  // Faces come in the order of the limits, but their positions are held inside the volume: a first
  // inline of -5 has its face at 0.
  Limites posicoesDasFaces() const
  {
    Limites p;
    for (int k = 0; k < 6; ++k)
      p[k] = probe->getFace(k)->getPosicao();
    return p;
  }

  // Time across, crossline up, inline toward the eye.
  static void vistaDeFrente()
  {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The projection is orthographic, so with no rotation a point's inline changes its depth but
    // not its pixel.
    glOrtho(-100, 2100, 40, 140, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }

  // True when some pixel within r of (x, y) has the colour.
  static bool temCorPerto(const std::vector<unsigned char>& rgb, int x, int y, int r, int cr, int cg, int cb)
  {
    // The square allows for a thin line landing a pixel or so off the projected point, and each
    // channel may differ by 8.
    for (int j = y - r; j <= y + r; ++j)
      for (int i = x - r; i <= x + r; ++i) {
        // Neighbours beyond the canvas edge are skipped, as they would index outside the buffer or
        // into another row.
        if (i < 0 || j < 0 || i >= L || j >= A)
          continue;
        const unsigned char* p = &rgb[(j * L + i) * 3];
        if (std::abs(p[0] - cr) <= 8 && std::abs(p[1] - cg) <= 8 && std::abs(p[2] - cb) <= 8)
          return true;
      }
    return false;
  }

  // Exact colour of one pixel, with no bounds check: the point must project inside the canvas.
  static std::array<int, 3> cor(const std::vector<unsigned char>& rgb, int x, int y)
  {
    const unsigned char* p = &rgb[(y * L + x) * 3];
    return {p[0], p[1], p[2]};
  }

  std::unique_ptr<VolumeUChar> volume;
  std::unique_ptr<Lut1D> lut;
  std::unique_ptr<Probe> probe;
};

TEST_F(ProbeGL, OrdemMaximizacaoEMovimento)
{
  cria({30, 10, 5, 20, 100, 200});
  // A first limit above its last is lowered to it, not swapped with it: 30, 10 becomes 10, 10.
  EXPECT_EQ(limites(), (Limites{10, 10, 5, 20, 100, 200}));
  EXPECT_EQ(probe->getTipo(), Item::PROBE);
  probe->maximizaLimites();
  EXPECT_EQ(limites(), (Limites{0, 99, 0, 79, 0, 499}));
  EXPECT_EQ(posicoesDasFaces(), (Limites{0, 99, 0, 79, 0, 499}));

  probe->setLimites(10, 20, 5, 15, 100, 110);
  // Whole survey units first (2, -1, 3); then 2 ms is half a sample and rounds up.
  EXPECT_TRUE(probe->translate(2.7, -0.2, 3.0));
  // The move is given as time, crossline, inline, the reverse of the limits' order, so the 3 goes
  // to the first pair. The -0.2 counts as -1: fractions go down, not toward zero.
  EXPECT_EQ(limites(), (Limites{13, 23, 4, 14, 101, 111}));
  double b[6];
  probe->caixaEnvolvente(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
  // Survey units in the scene's order, a first and last for each axis: 101 * 4 = 404 ms, crossline
  // 50 + 4 = 54, inline 100 + 13 = 113.
  const double esperado[6] = {404, 444, 54, 64, 113, 123};
  for (int k = 0; k < 6; ++k)
    EXPECT_DOUBLE_EQ(b[k], esperado[k]) << k;
  // Two opposite corners here, not pairs by axis: 800 / 4 = 200 and 820 / 4 = 205 for time, 60 -
  // 50 = 10 for the first crossline.
  probe->setBox(800, 60, 150, 820, 70, 160);
  EXPECT_EQ(limites(), (Limites{50, 60, 10, 20, 200, 205}));

  const struct {
    int modo;
    bool aceita;
  } modos[] = {{0, true}, {1, true}, {2, true}, {3, false}, {-1, false}};
  for (const auto& m : modos)
    EXPECT_EQ(probe->accepts(m.modo, true, false, false), m.aceita) << m.modo;

  char d[Item::TAMANHO_DESCRICAO];
  probe->getDescricao(d);
  EXPECT_STREQ(d, "Volume: sismica\nLut1D: verde\nInline: (150 - 160)\nCrossline: (60 - 70)\nTempo: (800.000 - 820.000)");
}

TEST_F(ProbeGL, CaixaForaDoVolumeSoTemContorno)
{
  cria({10, 20, 5, 15, 100, 110});
  const Limites antes = posicoesDasFaces();
  probe->setLimites(150, 160, 5, 15, 100, 110);
  EXPECT_FALSE(probe->isDentro());
  // With inlines 150..160 past the last index, 99, the faces keep their former positions; only the
  // limits change.
  EXPECT_EQ(posicoesDasFaces(), antes);
  vistaDeFrente();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  OpcoesDesenho opcoes(0);
  probe->desenha(&opcoes);
  const std::vector<unsigned char> rgb = le("probe_fora.png");
  int x, y;
  // A corner of the box as seen from the front: sample 100 is 400 ms and crossline index 5 is 55.
  // The point after it is the box's centre, where a drawn face would show green.
  projeta(400, 55, 0, &x, &y);
  EXPECT_TRUE(temCorPerto(rgb, x, y, 2, 255, 255, 255));
  projeta(420, 60, 0, &x, &y);
  EXPECT_EQ(cor(rgb, x, y), (std::array<int, 3>{0, 0, 0}));
  // Moved back inside, the faces follow.
  probe->translate(0, 0, -100);
  EXPECT_TRUE(probe->isDentro());
  // 150 - 100 = 50, so the box is inside again and its faces take the new limits.
  EXPECT_EQ(posicoesDasFaces(), (Limites{50, 60, 5, 15, 100, 110}));
}

TEST_F(ProbeGL, FacesRecortadasEContornoNosDoisFundos)
{
  cria({10, 50, 10, 50, 100, 300}); // time 400..1200, crossline 60..100, inline 110..150
  const struct {
    int fundoBranco;
    int fundo, contorno;
    const char* png;
  } casos[] = {{0, 0, 255, "probe_fundo_preto.png"}, {1, 255, 0, "probe_fundo_branco.png"}};
  for (const auto& c : casos) {
    vistaDeFrente();
    glClearColor(c.fundo / 255.0f, c.fundo / 255.0f, c.fundo / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    OpcoesDesenho opcoes(c.fundoBranco);
    probe->desenha(&opcoes);
    const std::vector<unsigned char> rgb = le(c.png);
    int x, y;
    projeta(800, 80, 150, &x, &y);
    EXPECT_EQ(cor(rgb, x, y), (std::array<int, 3>{0, 255, 0})) << c.png;
    // The slices span the whole volume; outside the box they are cut away.
    for (const auto& p : {std::array<double, 2>{1600, 80}, {200, 80}, {800, 120}, {800, 55}}) {
      // Points to the right, left, above and below the box, all within the volume's time and
      // crossline ranges, so an uncut slice would turn them green.
      projeta(p[0], p[1], 150, &x, &y);
      EXPECT_EQ(cor(rgb, x, y), (std::array<int, 3>{c.fundo, c.fundo, c.fundo})) << c.png << " " << p[0];
    }
    // The outline lies in front of the faces.
    projeta(400, 80, 150, &x, &y);
    EXPECT_TRUE(temCorPerto(rgb, x, y, 1, c.contorno, c.contorno, c.contorno)) << c.png;
    projeta(800, 100, 150, &x, &y);
    EXPECT_TRUE(temCorPerto(rgb, x, y, 1, c.contorno, c.contorno, c.contorno)) << c.png;
  }
  // Black again, because CaixaForaDoVolumeSoTemContorno clears without setting a colour and
  // expects black.
  glClearColor(0, 0, 0, 1);
}

TEST_F(ProbeGL, EscolhaDevolveAFace)
{
  cria({10, 50, 10, 50, 100, 300});
  const struct {
    double giro;
    // These names are not getFace's indices, where 1 is the last inline. Unturned, the last
    // inline's face is in front; a quarter turn about the crossline axis brings the first time's
    // face there.
    GLuint face;
  } casos[] = {{0, 5}, {90, 1}};
  for (const auto& c : casos) {
    vistaDeFrente();
    // Read from the bottom up, this turns the scene about the box's centre, which therefore stays
    // on the same pixel in both cases.
    glTranslated(800, 80, 130);
    glRotated(c.giro, 0, 1, 0);
    glTranslated(-800, -80, -130);
    int x, y;
    projeta(800, 80, 130, &x, &y);
    GLdouble projecao[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projecao);
    const std::vector<GLuint> nomes =
        escolhe(x, y, 3, projecao, GL_MODELVIEW, [&] { probe->desenhaSelecao(nullptr); });
    // Fatal, because the three names are indexed next: the object's id, its kind, then the face.
    ASSERT_EQ(nomes.size(), 3u) << c.giro;
    EXPECT_EQ(nomes[0], static_cast<GLuint>(probe->ScnManipulatable::getId()));
    EXPECT_EQ(nomes[1], static_cast<GLuint>(Item::PROBE));
    EXPECT_EQ(nomes[2], c.face) << c.giro;
  }
}

TEST_F(ProbeGL, SegmentoPrefereAFaceDentroDaCaixa)
{
  cria({10, 20, 5, 15, 100, 110}); // time 400..440, crossline 55..65, inline 110..120
  double x, y, z, t;
  // It crosses the last crossline's plane at 360 ms, outside the box, before the first time's
  // plane inside it.
  ASSERT_TRUE(probe->interceptaSegmento(300, 70, 115, 420, 60, 115, &x, &y, &z, &t));
  EXPECT_DOUBLE_EQ(x, 400);
  // At 400 ms the segment has gone 100 of its 120 ms, and its crossline is 70 - 10 * 100 / 120,
  // about 61.7, inside the box.
  EXPECT_NEAR(t, 100.0 / 120.0, 1e-9);
  EXPECT_GE(y, 55);
  EXPECT_LE(y, 65);
  // This one stops at 380 ms, short of the first time's plane, and runs along crossline 70, beyond
  // the last at 65.
  EXPECT_FALSE(probe->interceptaSegmento(300, 70, 115, 380, 70, 115, &x, &y, &z, &t));
}

TEST_F(ProbeGL, TextoIdaEVoltaParcialmenteFora)
{
  cria({-5, 10, 70, 90, 490, 520});
  probe->setNome("caixa");
  probe->setId(7);
  EXPECT_EQ(posicoesDasFaces(), (Limites{0, 10, 70, 79, 490, 499}));
  const std::string texto = textoEscrito([&](FILE* f) { probe->imprime(f); });
  // The text keeps the limits as given, not the faces' clamped positions; otherwise reading it
  // back would shrink the box.
  EXPECT_NE(texto.find("INLINE_INICIAL = -5\nINLINE_FINAL = 10\nCROSSLINE_INICIAL = 70\nCROSSLINE_FINAL = 90\n"
                       "TEMPO_INICIAL = 490\nTEMPO_FINAL = 520\n"),
            std::string::npos)
      << texto;
  // The extra line shows that the reader stops right after the probe's own text and leaves the
  // rest of the stream for whatever follows.
  FILE* f = streamDe(texto + "proxima = 1\n");
  Probe lido(f, volume.get(), lut.get());
  EXPECT_EQ(restoDe(f), "proxima = 1\n");
  std::fclose(f);
  EXPECT_EQ(textoEscrito([&](FILE* g) { lido.imprime(g); }), texto);
  EXPECT_STREQ(lido.getNome(), "caixa");
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(lido.getFace(k)->getPosicao(), posicoesDasFaces()[k]) << k;
  EXPECT_EQ(lido.getLut1D(), lut.get());

  // Each malformed limit line is named.
  const char* const chaves[] = {"INLINE_INICIAL", "INLINE_FINAL", "CROSSLINE_INICIAL", "CROSSLINE_FINAL",
                                "TEMPO_INICIAL", "TEMPO_FINAL"};
  for (const char* chave : chaves) {
    std::string ruim = texto;
    const size_t p = ruim.find(std::string(chave) + " = ");
    // Skips the key and the three characters of " = ", then overwrites the first one of the value:
    // -5 becomes x5.
    ruim.replace(p + std::strlen(chave) + 3, 1, "x");
    FILE* g = streamDe(ruim);
    try {
      Probe p2(g, volume.get(), lut.get());
      ADD_FAILURE() << chave;
    } catch (const ExcecaoCargaObjetoPersistente& e) {
      EXPECT_NE(std::string(e.getMensagem()).find("Probe"), std::string::npos);
      EXPECT_NE(std::string(e.getMensagem()).find(chave), std::string::npos) << e.getMensagem();
    }
    // The constructor throws without closing the stream, which remains the test's to close.
    std::fclose(g);
  }
}

} // namespace
