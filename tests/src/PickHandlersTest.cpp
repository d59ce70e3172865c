// The pick handlers of the main view: the choice among hit records, the point placed on the
// survey grid, the information label, the read-out's lines and box, real picks on the view's
// canvas (the seed's label and popup, the read-out drawn over the scene on both backgrounds,
// read back from the canvas), and the read-out checked against numpy on a one-byte DVP file
// with a quantiser and rotated corners.
#include "ApoioCena.h"

#include "ApoioArquivos.h"
#include "ApoioCuboSegyio.h"
#include "ApoioPassos.h"
#include "ApoioPython.h"
#include "ArquivoDVP.h"
#include "ArquivoSegY.h"
#include "Fatia.h"
#include "Lut1D.h"
#include "PopupSemente.h"
#include "ScnHandler.h"
#include "ScnHit.h"
#include "ScnKelCanvas.h"
#include "ScnManipulatableContainer.h"
#include "SegY.h"
#include "Semente.h"
#include "TarnCamera.h"
#include "manipulacao/ObjectSelectionHandler.h"
#include "manipulacao/ObjectValuePicking.h"
#include "scngl.h"
#include "ApoioRequisitos.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <sstream>

namespace {

// The oldest handler of the canvas: reads the picture before the swap.
class Captura : public ScnHandler {
public:
  const char* className() const override { return "Captura"; }
  int drawAfter() override
  {
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    largura = vp[2];
    altura = vp[3];
    rgb.assign(static_cast<size_t>(largura) * altura * 3, 0);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, largura, altura, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return 1;
  }
  // The pixel at column x, row y counted from the bottom.
  std::array<int, 3> em(int x, int y) const
  {
    const size_t i = (static_cast<size_t>(y) * largura + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  void salva(const char* nome) const
  {
    GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, largura, altura);
    for (int y = 0; y < altura; ++y)
      std::memcpy(gdk_pixbuf_get_pixels(p) + static_cast<size_t>(altura - 1 - y) * gdk_pixbuf_get_rowstride(p),
                  rgb.data() + static_cast<size_t>(y) * largura * 3, static_cast<size_t>(largura) * 3);
    keltest::savePng(p, nome);
    g_object_unref(p);
  }
  int largura = 0, altura = 0;
  std::vector<unsigned char> rgb;
};

// A hit record over names of its own.
struct Registro {
  unsigned zmin;
  std::vector<unsigned> nomes;
};

class PickHandlersTest : public CenaFixture {
protected:
  void TearDown() override
  {
    if (vista && vista->getCanvas3D())
      vista->getCanvas3D()->removeAllHandlers();
    CenaFixture::TearDown();
  }

  // The view shown with its canvas at 800 x 600 and the handler over the capture.
  void mostraCom(ScnHandler* handler)
  {
    KelStoreAttribute(vista->getCanvas(), "RASTERSIZE", "800x600");
    KelSetAttribute(vista->getDialogo(), "SIZE", nullptr);
    vista->setGridVisivel(false);
    vista->vistaIsometrica();
    vista->mostra();
    showAndWait(vista->getDialogo());
    ScnKelCanvas* c = vista->getCanvas3D();
    c->removeAllHandlers();
    c->addHandler(&captura);
    c->addHandler(handler);
    redesenha();
  }

  void redesenha()
  {
    vista->getCanvas3D()->redraw();
    drain();
  }

  // The canvas pixel (y down) of a scene point.
  void pixel(double x, double y, double z, int* ex, int* ey)
  {
    vista->getCanvas3D()->makeCurrent();
    vista->getCamera()->apply();
    float wx, wy, wz;
    scnProject(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), &wx, &wy, &wz);
    const int l = captura.largura, a = captura.altura;
    *ex = static_cast<int>(std::lround(wx * (l - 1) / l));
    *ey = static_cast<int>(std::lround((a - 1) - wy * (a - 1) / a));
  }

  void clica(int botao, double x, double y, double z)
  {
    int ex, ey;
    pixel(x, y, z, &ex, &ey);
    GtkWidget* area = kelgtkWidget(vista->getCanvas());
    keltest::button(area, GDK_BUTTON_PRESS, botao, ex, ey);
    keltest::button(area, GDK_BUTTON_RELEASE, botao, ex, ey, GDK_BUTTON1_MASK << (botao - 1));
    drain();
  }

  KelElement* informacao() { return vista->getRotuloInformacao(); }

  Captura captura;
};

// The lines of a read-out, one text.
std::string juntas(const std::vector<std::string>& linhas)
{
  std::string r;
  for (const std::string& l : linhas)
    r += l + "\n";
  return r;
}

} // namespace

// The hit chosen: anything before a volume, a volume before a table or a file, and among equal
// priorities the smallest depth as an unsigned 32-bit number.
TEST_F(PickHandlersTest, EscolhaDoHit)
{
  struct Caso {
    const char* nome;
    std::vector<Registro> registros;
    int escolhido; // index into registros, -1 none
  };
  const Caso casos[] = {
      {"horizon in front of nothing, behind a volume", {{100, {1, 10}}, {900, {2, 8}}}, 1},
      {"a volume alone", {{100, {1, 10}}}, 0},
      {"a volume before a table and a file", {{50, {3, 11}}, {900, {1, 10}}, {10, {4, 13}}}, 1},
      {"two of priority 0, the nearer", {{0x90000000u, {1, 2}}, {0x10000000u, {2, 4}}}, 1},
      {"depths across 2^31", {{0x80000001u, {1, 2}}, {0x7FFFFFFFu, {2, 5}}}, 1},
      {"depths across 2^31, the other order", {{0x7FFFFFFFu, {1, 2}}, {0x80000001u, {2, 5}}}, 0},
      {"a hit without names counts as priority 0", {{500, {1, 10}}, {700, {}}}, 1},
      {"a volume and a seed at once", {{0xFFFFFFF0u, {9, 2}}, {1, {8, 10}}}, 0},
      {"none", {}, -1},
  };
  for (const Caso& c : casos) {
    std::vector<ScnHit> hits(c.registros.size());
    for (size_t i = 0; i < hits.size(); ++i)
      hits[i].set(c.registros[i].zmin, c.registros[i].zmin + 1, static_cast<int>(c.registros[i].nomes.size()),
                  c.registros[i].nomes.data());
    const int i = ObjectSelectionBaseHandler::escolheHit(hits.data(), static_cast<int>(hits.size()));
    if (c.escolhido < 0) {
      EXPECT_EQ(i, -1) << c.nome;
      continue;
    }
    ASSERT_EQ(i, static_cast<int>(hits.size()) - 1) << c.nome;
    EXPECT_EQ(hits[i].getZmin(), c.registros[c.escolhido].zmin) << c.nome;
    EXPECT_EQ(hits[i].getNames(), c.registros[c.escolhido].nomes.data()) << c.nome;
  }
  EXPECT_EQ(ObjectSelectionBaseHandler::escolheHit(nullptr, -1), -1); // an overflowed buffer
}

// The point placed on the grid: the nearest node of each axis, not kept inside; an axis of
// increment 0 gives its first value.
TEST_F(PickHandlersTest, PontoNoGrid)
{
  const GridVolumetrico g(100, 300, 2, 10, 50, 1, 0.0f, 2000.0f, 4.0f);
  const GridVolumetrico plano(100, 100, 0, 10, 50, 1, 8.0f, 8.0f, 0.0f);
  struct Caso {
    const GridVolumetrico* grid;
    double x, y, z;
    double tempo, crossline, inlineNum;
  };
  const Caso casos[] = {{&g, 9.9, 20.4, 121.0, 8.0, 20.0, 122.0},   {&g, 10.0, 20.5, 120.9, 12.0, 21.0, 120.0},
                        {&g, -7.0, 9.0, 98.0, -8.0, 9.0, 98.0},      {&g, 2013.0, 60.6, 333.3, 2012.0, 61.0, 334.0},
                        {&plano, 123.0, 33.2, 187.0, 8.0, 33.0, 100.0}};
  for (const Caso& c : casos) {
    double t, xl, il;
    ObjectSelectionBaseHandler::posicionaNoGrid(*c.grid, c.x, c.y, c.z, &t, &xl, &il);
    EXPECT_DOUBLE_EQ(t, c.tempo) << c.x;
    EXPECT_DOUBLE_EQ(xl, c.crossline) << c.y;
    EXPECT_DOUBLE_EQ(il, c.inlineNum) << c.z;
  }
}

// The label of each type code, and of one without a word.
TEST_F(PickHandlersTest, TextosDoRotulo)
{
  const char* const textos[] = {"NENHUM (7)\n", "PROBE (7)\n",      "SEMENTE (7)\n",    "RAIO (7)\n",
                                "FATIA (7)\n",  "FATIA_POLIGONAL (7)\n", "POCO (7)\n", "SUPERFICIE (7)\n",
                                "HORIZONTE (7)\n", "CAMADA (7)\n", "VOLUME (7)\n"};
  for (int tipo = 0; tipo <= 10; ++tipo)
    EXPECT_EQ(ObjectSelectionHandler::rotulo(tipo, 7), textos[tipo]);
  for (int tipo : {11, 12, 13, -1})
    EXPECT_EQ(ObjectSelectionHandler::rotulo(tipo, 7), "") << tipo;
}

// The read-out's lines: value and byte; the byte alone when the volume has no quantiser;
// only the position outside the volume's grid; nothing for a type without a volume.
TEST_F(PickHandlersTest, LinhasDaLeitura)
{
  abreProjeto();
  GridVolumetrico metade(100, 200, 2, 10, 50, 1, 0.0f, 2000.0f, 4.0f);
  VolumeUChar* v = criaVolume("v", metade);
  Fatia* fatia = new Fatia(v, projeto->getLut1DPadrao(), Fatia::TEMPO, 2);
  projeto->adicionaFatia(fatia);
  anuncia(fatia);
  ObjectValuePicking* leitura = vista->getObjectValuePicking();

  ASSERT_TRUE(leitura->consulta(fatia, 8.3f, 20.2f, 120.6f));
  // inline 120 is index 10, crossline 20 index 10, time 8 index 2: code 22.
  double x, y;
  projeto->getGrid()->getXY(120, 20, &x, &y);
  char utm[128], valor[64];
  std::snprintf(utm, sizeof utm, "UTM (x,y): (%f, %f)", x, y);
  std::snprintf(valor, sizeof valor, "Valor: %f ", v->getValorReal(120, 20, 8.0f));
  EXPECT_EQ(juntas(leitura->linhas()), std::string(utm) + "\nInline: 120.000000\nCrossline: 20.000000\n"
                                                          "Tempo: 8.000000\n" + valor + "\nValor (Byte): 22\n");

  v->setQuantizador(nullptr);
  ASSERT_TRUE(leitura->consulta(fatia, 8.3f, 20.2f, 120.6f));
  std::vector<std::string> l = leitura->linhas();
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[4], "Valor (Byte): 22");

  ASSERT_TRUE(leitura->consulta(fatia, 8.3f, 20.2f, 260.0f)); // inside the project, outside the volume
  l = leitura->linhas();
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[1], "Inline: 260.000000");

  Semente s(120, 20, 8.0f);
  EXPECT_FALSE(leitura->consulta(&s, 8.0f, 20.0f, 120.0f));

  // A time axis of a long name: every line is cut to its buffer.
  projeto->setEixoX(std::string(400, 'T').c_str());
  ASSERT_TRUE(leitura->consulta(fatia, 8.3f, 20.2f, 120.6f));
  for (const std::string& linha : leitura->linhas())
    EXPECT_LT(linha.size(), static_cast<size_t>(ObjectValuePicking::TAMANHO_LINHA));
}

// The box: 9 pixels a character of the longest line and 15 a line, the font's cell, with the
// margins; in normalised device coordinates 18 / width and 30 / height.
TEST_F(PickHandlersTest, CaixaDaLeitura)
{
  struct Caso {
    int n, l, w, h;
  };
  for (const Caso& c : {Caso{6, 30, 800, 600}, Caso{4, 41, 800, 600}, Caso{5, 12, 333, 250}}) {
    double esquerda, direita, topo, base;
    ObjectValuePicking::caixa(c.n, c.l, c.w, c.h, &esquerda, &direita, &topo, &base);
    EXPECT_DOUBLE_EQ(esquerda, -0.925);
    // The text's width in pixels, then the margins of 0.025 on each side.
    EXPECT_NEAR((direita - 0.025 - (-0.9)) * c.w / 2.0, 9.0 * c.l, 1e-9);
    EXPECT_NEAR((topo - base - 0.05) * c.h / 2.0, 15.0 * c.n, 1e-9);
    EXPECT_NEAR(topo, 0.9 + 30.0 / c.h + 0.025, 1e-12);
  }
}

// A real pick with the selection buffer: a right click on a seed names it and opens its popup;
// a left click on the volume names the volume; a click on nothing changes nothing.
TEST_F(PickHandlersTest, SelecaoReal)
{
  abreProjeto();
  VolumeUChar* v = criaVolume("v", gridProjeto());
  Semente::setTamanho(3);
  Semente* s = new Semente(200, 30, 1000.0f);
  projeto->adicionaSemente(s);
  anuncia(s);
  ObjectSelectionHandler* h = vista->getObjectSelectionHandler();
  mostraCom(h);

  bool mostrado = false;
  fechaMenu([]() -> Popup* { return PopupSemente::instancia(); }, &mostrado);
  clica(3, 1000.0, 30.0, 200.0);
  for (const gint64 limite = g_get_monotonic_time() + 30 * G_USEC_PER_SEC; !mostrado && g_get_monotonic_time() < limite;) {
    g_usleep(1000);
    drain();
  }
  EXPECT_TRUE(mostrado);
  EXPECT_EQ(str(KelGetAttribute(informacao(), "TITLE")),
            "SEMENTE (" + std::to_string(s->ScnManipulatable::getId()) + ")\n");
  EXPECT_EQ(PopupSemente::instancia()->getSemente(), s);

  clica(1, 0.0, 10.0, 100.0); // the volume's corner at the first time
  EXPECT_EQ(str(KelGetAttribute(informacao(), "TITLE")), "VOLUME (" + std::to_string(v->ScnManipulatable::getId()) + ")\n");
  KelElement* menu = PopupSemente::instancia()->getMenu();
  int ex, ey;
  pixel(0.0, 10.0, 100.0, &ex, &ey);
  GtkWidget* area = kelgtkWidget(vista->getCanvas());
  keltest::button(area, GDK_BUTTON_PRESS, 3, 2, 2);
  keltest::button(area, GDK_BUTTON_RELEASE, 3, 2, 2, GDK_BUTTON3_MASK);
  drain();
  EXPECT_EQ(str(KelGetAttribute(informacao(), "TITLE")), "VOLUME (" + std::to_string(v->ScnManipulatable::getId()) + ")\n");
  EXPECT_EQ(PopupSemente::instancia()->getMenu(), menu);
  Semente::setTamanho(1);
}

// The read-out over the scene at 800 x 600 on both backgrounds: the box filled and outlined in
// the scheme's colours around the lines of text, the marker at the point; a click on nothing
// clears it.
TEST_F(PickHandlersTest, LeituraNaTela)
{
  abreProjeto();
  VolumeUChar* v = criaVolume("v", gridProjeto());
  Fatia* fatia = new Fatia(v, projeto->getLut1DPadrao(), Fatia::TEMPO, 250);
  projeto->adicionaFatia(fatia);
  anuncia(fatia);
  ObjectValuePicking* h = vista->getObjectValuePicking();
  mostraCom(h);
  EXPECT_EQ(captura.largura, 800);
  EXPECT_EQ(captura.altura, 600);
  const int l = captura.largura, a = captura.altura;
  auto px = [l](double x) { return static_cast<int>(std::floor((x + 1.0) / 2.0 * l)); };
  auto py = [a](double y) { return static_cast<int>(std::floor((y + 1.0) / 2.0 * a)); };

  for (bool branco : {false, true}) {
    vista->setFundo(branco);
    redesenha();
    clica(1, 1000.0, 30.0, 200.0);
    ASSERT_TRUE(h->isMostrado()) << branco;
    redesenha();
    captura.salva(branco ? "leitura_fundo_branco.png" : "leitura_fundo_preto.png");

    const std::vector<std::string> linhas = h->linhas();
    ASSERT_EQ(linhas.size(), 6u);
    size_t maior = 0;
    for (const std::string& s : linhas)
      maior = std::max(maior, s.size());
    double esquerda, direita, topo, base;
    ObjectValuePicking::caixa(6, static_cast<int>(maior), l, a, &esquerda, &direita, &topo, &base);
    const std::array<int, 3> linha = branco ? std::array<int, 3>{255, 0, 0} : std::array<int, 3>{255, 0, 255};
    const int fundo = branco ? 77 : 178; // 0.7 of the fill over the background

    // Inside the box, right of the text: the fill over the background.
    const std::array<int, 3> dentro = captura.em(px(direita) - 4, (py(topo) + py(base)) / 2);
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(dentro[c], fundo, 2) << branco << " " << c;
    // The outline on the left edge, in the line colour.
    bool contorno = false;
    for (int x = px(esquerda) - 1; x <= px(esquerda) + 1; ++x)
      contorno = contorno || captura.em(x, (py(topo) + py(base)) / 2) == linha;
    EXPECT_TRUE(contorno) << branco;
    // Text in the line colour inside the box, none right of the longest line's end.
    int texto = 0, alem = 0;
    for (int y = py(base) + 2; y < py(topo) - 2; ++y)
      for (int x = px(esquerda) + 2; x < px(direita) - 2; ++x)
        if (captura.em(x, y) == linha)
          (x > px(-0.9) + 9 * static_cast<int>(maior) + 1 ? alem : texto)++;
    EXPECT_GT(texto, 300) << branco;
    EXPECT_EQ(alem, 0) << branco;
    // The marker: a lit sphere in the line colour's hue at the point.
    int ex, ey;
    pixel(1000.0, 30.0, 200.0, &ex, &ey);
    bool esfera = false;
    for (int y = a - 1 - ey - 2; y <= a - 1 - ey + 2; ++y)
      for (int x = ex - 2; x <= ex + 2; ++x) {
        const std::array<int, 3> p = captura.em(x, y);
        esfera = esfera || (p[0] > 60 && p[1] < p[0] / 3 && (branco ? p[2] < p[0] / 3 : p[2] > p[0] / 2));
      }
    EXPECT_TRUE(esfera) << branco;
  }

  // A click on nothing, and a right click on the slice, clear the read-out.
  GtkWidget* area = kelgtkWidget(vista->getCanvas());
  keltest::button(area, GDK_BUTTON_PRESS, 1, 2, 2);
  keltest::button(area, GDK_BUTTON_RELEASE, 1, 2, 2, GDK_BUTTON1_MASK);
  drain();
  EXPECT_FALSE(h->isMostrado());
  clica(1, 1000.0, 30.0, 200.0);
  EXPECT_TRUE(h->isMostrado());
  h->attach();
  EXPECT_FALSE(h->isMostrado());
}

// The read-out belongs to the project it was read from: "Fechar" takes it off the view (its box
// is no longer drawn), and it does not come back with the next project.
TEST_F(PickHandlersTest, LeituraSaiComOProjeto)
{
  abreProjeto();
  VolumeUChar* v = criaVolume("v", gridProjeto());
  Fatia* fatia = new Fatia(v, projeto->getLut1DPadrao(), Fatia::TEMPO, 250);
  projeto->adicionaFatia(fatia);
  anuncia(fatia);
  ObjectValuePicking* h = vista->getObjectValuePicking();
  mostraCom(h);
  clica(1, 1000.0, 30.0, 200.0);
  ASSERT_TRUE(h->isMostrado());
  redesenha();
  // Inside the box, right of the text: the box's fill over the black background.
  size_t maior = 0;
  for (const std::string& s : h->linhas())
    maior = std::max(maior, s.size());
  double esquerda, direita, topo, base;
  ObjectValuePicking::caixa(static_cast<int>(h->linhas().size()), static_cast<int>(maior), captura.largura,
                            captura.altura, &esquerda, &direita, &topo, &base);
  const int px = static_cast<int>(std::floor((direita + 1.0) / 2.0 * captura.largura)) - 4;
  const int py = static_cast<int>(std::floor(((topo + base) / 2.0 + 1.0) / 2.0 * captura.altura));
  const std::array<int, 3> caixa = captura.em(px, py);
  EXPECT_NEAR(caixa[0], 178, 2);

  passos::roteiro({passos::alarme("Projeto", 1)});
  ASSERT_TRUE(janela->fecharProjeto());
  keltest::endPendingSteps();
  EXPECT_FALSE(h->isMostrado());
  redesenha();
  EXPECT_EQ(captura.em(px, py), (std::array<int, 3>{0, 0, 0})) << "the box is still drawn";
  captura.salva("leitura_apos_fechar.png");

  abreProjeto();
  redesenha();
  EXPECT_FALSE(h->isMostrado());
  EXPECT_NE(captura.em(px, py), caixa) << "the box came back with the next project";
}

// Against numpy: a one-byte DVP with a uniform quantiser and a rotated grid, written by numpy;
// at 20 random points of the first time slice, the read-out's byte is numpy's byte at the
// placed inline, crossline and time, its value the middle of the values the quantiser gives
// that byte, its map position the affine map of the corners P1, P2 and P3.
TEST_F(PickHandlersTest, LeituraConfereComNumpy)
{
  if (std::system((std::string(PYTHON) + " -c 'import numpy' >/dev/null 2>&1").c_str()) != 0)
    FALTA_REQUISITO("numpy (python3-numpy)");
  const std::string dir = pastaDeTeste("leitura_numpy");
  const GridVolumetrico g(10, 40, 3, 5, 25, 2, 100.0f, 300.0f, 4.0f, 500000.0, 7000000.0, 500866.025, 7000500.0,
                          499000.0, 7001732.051, 499866.025, 7002232.051);
  const std::string quantizacao = "tipo_de_quantizacao = UNIFORME\nmenor_valor_original = -2.5\n"
                                  "maior_valor_original = 7.5\nlimiar_inferior = -2\nlimiar_superior = 6\n";
  escreveArquivo(dir + "/vol.dvp", "DVP2.0\n" + textoEscrito([&](FILE* f) { g.imprime(f); }) +
                                       "header = 0\natributos_por_amostra = 1\ntipo_do_atributo = char\n"
                                       "dados = vol.dat\n" + quantizacao);
  std::mt19937 gerador(31);
  std::uniform_real_distribution<double> ti(100.0, 300.0), xl(5.0, 25.0), il(10.0, 40.0);
  std::ostringstream pontos;
  std::vector<std::array<double, 3>> lista;
  for (int i = 0; i < 20; ++i) {
    lista.push_back({ti(gerador), xl(gerador), il(gerador)});
    lista.back()[0] = 100.0; // on the time slice's own plane: its read-out is on its own line
    char l[128];
    std::snprintf(l, sizeof l, "%.9f %.9f %.9f\n", lista.back()[0], lista.back()[1], lista.back()[2]);
    pontos << l;
  }
  escreveArquivo(dir + "/pontos.txt", pontos.str());
  const char* const PAR = R"(
import sys
import numpy as np
d = sys.argv[1]
il0, il1, dil, xl0, xl1, dxl, t0, t1, dt = 10, 40, 3, 5, 25, 2, 100.0, 300.0, 4.0
p1, p2, p3 = np.array([500000.0, 7000000.0]), np.array([500866.025, 7000500.0]), np.array([499000.0, 7001732.051])
nil, nxl, nt = (il1 - il0) // dil + 1, (xl1 - xl0) // dxl + 1, int(round((t1 - t0) / dt)) + 1
v = np.random.default_rng(5).integers(0, 256, size=(nil, nxl, nt), dtype=np.uint8)
v.tofile(d + '/vol.dat')
l, u = -2.0, 6.0
passo = (u - l) / 255.0
for linha in open(d + '/pontos.txt'):
    t, x, i = map(float, linha.split())
    ki, kx, kt = int(np.floor((i - il0) / dil + 0.5)), int(np.floor((x - xl0) / dxl + 0.5)), int(np.floor((t - t0) / dt + 0.5))
    b = int(v[ki, kx, kt])
    # code b < 255 is given to [l + b passo, l + (b + 1) passo): its middle; 255 only to u
    real = np.float32(u if b == 255 else l + (b + 0.5) * passo)
    pi, px = il0 + ki * dil, xl0 + kx * dxl
    utm = p1 + (px - xl0) / (xl1 - xl0) * (p2 - p1) + (pi - il0) / (il1 - il0) * (p3 - p1)
    print(b, repr(float(real)), repr(utm[0]), repr(utm[1]), pi, px, t0 + kt * dt)
)";
  std::string saida;
  ASSERT_TRUE(executaPython(dir + "/par.py", PAR, dir, &saida)) << saida;

  ArquivoDVP dvp((dir + "/vol.dvp").c_str());
  ASSERT_NE(dvp.getQuantizador(), nullptr);
  abreProjeto(g);
  VolumeUChar* v = new VolumeUChar(&dvp, g);
  v->setNome("numpy");
  anuncia(v);
  Fatia* fatia = new Fatia(v, projeto->getLut1DPadrao(), Fatia::TEMPO, 0);
  projeto->adicionaFatia(fatia);
  anuncia(fatia);
  ObjectValuePicking* h = vista->getObjectValuePicking();

  std::istringstream esperado(saida);
  for (const auto& p : lista) {
    int byte = -1, pi = 0, px = 0;
    double real = 0, ux = 0, uy = 0, pt = 0;
    ASSERT_TRUE(esperado >> byte >> real >> ux >> uy >> pi >> px >> pt) << saida;
    ASSERT_TRUE(h->consulta(fatia, static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])));
    const std::vector<std::string> l = h->linhas();
    ASSERT_EQ(l.size(), 6u);
    double x = 0, y = 0, valor = 0, il = 0, xl = 0, t = 0;
    int lido = -1;
    EXPECT_EQ(std::sscanf(l[0].c_str(), "UTM (x,y): (%lf, %lf)", &x, &y), 2);
    EXPECT_EQ(std::sscanf(l[1].c_str(), "Inline: %lf", &il), 1);
    EXPECT_EQ(std::sscanf(l[2].c_str(), "Crossline: %lf", &xl), 1);
    EXPECT_EQ(std::sscanf(l[3].c_str(), "Tempo: %lf", &t), 1);
    EXPECT_EQ(std::sscanf(l[4].c_str(), "Valor: %lf", &valor), 1);
    EXPECT_EQ(std::sscanf(l[5].c_str(), "Valor (Byte): %d", &lido), 1);
    EXPECT_EQ(il, pi);
    EXPECT_EQ(xl, px);
    EXPECT_EQ(t, pt);
    EXPECT_EQ(lido, byte) << l[5];
    EXPECT_NEAR(valor, real, 1e-6) << l[4];
    EXPECT_NEAR(x, ux, 1e-4) << l[0];
    EXPECT_NEAR(y, uy, 1e-4) << l[0];
  }
}

// The read-out on a survey segyio wrote, quantised by the program into a one-byte copy and
// loaded from it as a volume: symmetric up to the largest magnitude (as a project quantises a
// file), the same with a dead zone, and uniform over the samples' range. At nodes all over the
// volume, "Valor" stands within half a code's width of the sample segyio wrote there (code 127
// of a symmetric quantiser spans the dead zone and a step on each side of zero).
TEST_F(PickHandlersTest, LeituraDeSegYQuantizadoFicaAMeioCodigoDaAmostra)
{
  Geometria geo;
  const std::string dir = pastaDeTeste("leitura_segyio");
  const std::string segy = cuboSegyio(dir + "/cubo.sgy", &geo);
  if (segy.empty())
    FALTA_REQUISITO("python3-segyio");
  // segyio's samples: sample t of inline il and crossline xl is t x (il - 350) + xl.
  auto amostra = [](int il, int xl, int t) { return static_cast<double>(t) * (il - 350) + xl; };
  ArquivoSegY a(new SegY(segy.c_str())); // unsigned: its geometry is scanned
  const GridVolumetrico g = *a.getGrid();
  ASSERT_EQ(g.getNumInlines(), 50);
  ASSERT_EQ(g.getNumTempos(), geo.amostras);
  abreProjeto(g);
  const float menor = a.getMenorValor(), maior = a.getMaiorValor();
  const float pico = std::max(std::fabs(menor), std::fabs(maior));
  const Quantizador quantizadores[] = {Quantizador(0.0f, pico, menor, maior, 1),
                                       Quantizador(40.0f, pico, menor, maior, 1),
                                       Quantizador(menor, maior, menor, maior, 0)};
  ObjectValuePicking* h = vista->getObjectValuePicking();
  std::vector<std::unique_ptr<ArquivoSegY>> copias; // the volumes' files, for the whole test
  for (size_t n = 0; n < 3; ++n) {
    Quantizador q(quantizadores[n]);
    SCOPED_TRACE(::testing::Message() << (q.isSimetrico() ? "simetrico " : "uniforme ") << q.getLimiarInferior()
                                      << " a " << q.getLimiarSuperior());
    const std::string nome = dir + "/quantizado_" + std::to_string(n) + ".sgy";
    ASSERT_TRUE(a.iniciaLeitura());
    std::unique_ptr<ArquivoVolumetrico> copia(a.quantizaTudo(&q, nome.c_str()));
    a.terminaLeitura();
    ASSERT_NE(copia, nullptr);
    copia.reset();
    copias.emplace_back(new ArquivoSegY(new SegY(nome.c_str()))); // signed: its quantiser from its block
    VolumeUChar* v = new VolumeUChar(copias.back().get(), g);
    v->setNome(("quantizado_" + std::to_string(n)).c_str());
    anuncia(v);
    const double passo = (static_cast<double>(q.getLimiarSuperior()) - q.getLimiarInferior()) /
                         (q.isSimetrico() ? 127.0 : 255.0);
    int longe = 0;
    for (int ki = 0; ki < 50; ki += 7) {
      Fatia* fatia = new Fatia(v, projeto->getLut1DPadrao(), Fatia::INLINE, ki);
      projeto->adicionaFatia(fatia);
      anuncia(fatia);
      const int il = geo.il0 + ki * geo.ilInc;
      for (int xl = geo.xl0; xl <= geo.xl1; xl += 3)
        for (int t = 0; t < geo.amostras; ++t) {
          ASSERT_TRUE(h->consulta(fatia, static_cast<float>(geo.inicio + t * geo.intervalo), static_cast<float>(xl),
                                  static_cast<float>(il)));
          const std::vector<std::string> l = h->linhas();
          ASSERT_EQ(l.size(), 6u);
          double valor = 0;
          int byte = -1;
          ASSERT_EQ(std::sscanf(l[4].c_str(), "Valor: %lf", &valor), 1) << l[4];
          ASSERT_EQ(std::sscanf(l[5].c_str(), "Valor (Byte): %d", &byte), 1) << l[5];
          const double meio = q.isSimetrico() && byte == 127 ? q.getLimiarInferior() + passo : passo / 2;
          // The read-out prints six decimals; the code's value is a float.
          const double folga = 1e-6 + 1e-6 * pico;
          if (std::fabs(valor - amostra(il, xl, t)) > meio + folga && longe++ < 5)
            ADD_FAILURE() << "inline " << il << " crossline " << xl << " amostra " << t << ": " << amostra(il, xl, t)
                          << " lida como " << l[4] << "(byte " << byte << ", meio codigo " << passo / 2 << ")";
        }
    }
    EXPECT_EQ(longe, 0);
  }
}

// Real clicks on inline, crossline and time slices: every read-out names the slice's own line,
// the node under the pointer on it, and the volume's byte at that node, read from the volume's
// sample sequence by its own index arithmetic. Two surveys: a small rotated grid with increments
// other than one and the time axis scaled by 0.25, where each click aims at a node and must get
// it; and one of a field's size (300 x 250 x 500, unit line steps, seen whole), where a node is
// less than a pixel wide and the slice's own line is what must come out exact.
TEST_F(PickHandlersTest, LeituraEmCadaOrientacao)
{
  struct Levantamento {
    GridVolumetrico grid;
    float escalaTempo;
    bool noExato; // each click must get the node it aims at
    std::vector<std::array<int, 2>> posicoes; // slice type and its index
    std::vector<double> fracoes;
  };
  GridVolumetrico pequeno(100, 160, 2, 2000, 2090, 3, 1000.0f, 1240.0f, 8.0f);
  pequeno.setCantos(500000.0, 7000000.0, 500866.025, 7000500.0, 499000.0, 7001732.051, 499866.025, 7002232.051);
  GridVolumetrico campo(1, 300, 1, 2000, 2249, 1, 0.0f, 1996.0f, 4.0f);
  campo.setCantos(0, 0, 6225, 0, 0, 7475, 6225, 7475);
  const Levantamento levantamentos[] = {
      {pequeno, 0.25f, true, {{Fatia::INLINE, 7}, {Fatia::CROSSLINE, 11}, {Fatia::CROSSLINE, 30}, {Fatia::TEMPO, 13}},
       {0.07, 0.3, 0.55, 0.83}},
      {campo, 1.0f, false, {{Fatia::INLINE, 149}, {Fatia::CROSSLINE, 101}, {Fatia::CROSSLINE, 200}, {Fatia::TEMPO, 250}},
       {0.1, 0.35, 0.6, 0.9}},
  };
  for (const Levantamento& lev : levantamentos) {
    const GridVolumetrico& g = lev.grid;
    abreProjeto(g);
    VolumeUChar* v = criaVolume("v", g);
    const int nt = g.getNumTempos(), nx = g.getNumCrosslines(), ni = g.getNumInlines();
    const unsigned char* bytes = v->getAmostras();
    ObjectValuePicking* h = vista->getObjectValuePicking();
    mostraCom(h);
    vista->getCamera()->setEscalas(lev.escalaTempo, 1.0f, 1.0f);
    vista->vistaIsometrica();
    redesenha();

    std::vector<Fatia*> fatias;
    for (const auto& c : lev.posicoes) {
      Fatia* f = new Fatia(v, projeto->getLut1DPadrao(), c[0], c[1]);
      projeto->adicionaFatia(f);
      anuncia(f);
      f->esconde();
      fatias.push_back(f);
    }
    for (size_t n = 0; n < fatias.size(); ++n) {
      for (Fatia* f : fatias)
        f == fatias[n] ? f->mostra() : f->esconde();
      redesenha();
      const int tipo = lev.posicoes[n][0], posicao = lev.posicoes[n][1];
      for (double fa : lev.fracoes) {
        for (double fb : {0.12, 0.5, 0.88}) {
          int il = 0, xl = 0, it = 0;
          if (tipo == Fatia::INLINE) {
            il = posicao, xl = static_cast<int>(fa * (nx - 1)), it = static_cast<int>(fb * (nt - 1));
          } else if (tipo == Fatia::CROSSLINE) {
            il = static_cast<int>(fa * (ni - 1)), xl = posicao, it = static_cast<int>(fb * (nt - 1));
          } else {
            il = static_cast<int>(fa * (ni - 1)), xl = static_cast<int>(fb * (nx - 1)), it = posicao;
          }
          const int inlineNum = g.getInlineInicial() + g.getInlineIncremento() * il;
          const int crossline = g.getCrosslineInicial() + g.getCrosslineIncremento() * xl;
          const double tempo = g.getTempoInicial() + g.getTempoIncremento() * it;
          clica(1, tempo, crossline, inlineNum);
          const std::string onde = "tipo " + std::to_string(tipo) + " nó " + std::to_string(inlineNum) + "," +
                                   std::to_string(crossline) + "," + std::to_string(tempo);
          ASSERT_TRUE(h->isMostrado()) << onde;
          double t, x, i;
          h->getPonto(&t, &x, &i);
          // The slice's own line, exactly.
          EXPECT_EQ(tipo == Fatia::INLINE ? i : tipo == Fatia::CROSSLINE ? x : t,
                    tipo == Fatia::INLINE ? inlineNum : tipo == Fatia::CROSSLINE ? crossline : tempo)
              << onde;
          // Where a node is less than a pixel, a pixel on a plane seen at a slant spans a few.
          const double tolerancia = lev.noExato ? 0.0 : 5.0;
          EXPECT_NEAR(i, inlineNum, tolerancia * g.getInlineIncremento()) << onde;
          EXPECT_NEAR(x, crossline, tolerancia * g.getCrosslineIncremento()) << onde;
          EXPECT_NEAR(t, tempo, tolerancia * g.getTempoIncremento()) << onde;
          // The byte of the node read out, and its map position.
          const long ki = std::lround((i - g.getInlineInicial()) / g.getInlineIncremento());
          const long kx = std::lround((x - g.getCrosslineInicial()) / g.getCrosslineIncremento());
          const long kt = std::lround((t - g.getTempoInicial()) / g.getTempoIncremento());
          ASSERT_TRUE(h->temByte()) << onde;
          EXPECT_EQ(h->getByte(), bytes[kt + static_cast<size_t>(nt) * (kx + static_cast<size_t>(nx) * ki)]) << onde;
          double ux, uy, ex, ey;
          g.getXY(static_cast<int>(std::lround(i)), static_cast<int>(std::lround(x)), &ex, &ey);
          ASSERT_EQ(std::sscanf(h->linhas()[0].c_str(), "UTM (x,y): (%lf, %lf)", &ux, &uy), 2);
          EXPECT_NEAR(ux, ex, 1e-4) << onde;
          EXPECT_NEAR(uy, ey, 1e-4) << onde;
        }
      }
    }
    captura.salva(lev.noExato ? "leitura_cada_orientacao.png" : "leitura_cada_orientacao_campo.png");
  }
}

// Near the edges of inline, crossline and time slices, a click names the node whose colour the
// pixel under it shows, and that node is the one whose cell the click aimed at: every cell is
// drawn whole and centred on its node, the edge ones reaching half a cell past the first and the
// last node. Each node's colour codes its indices, forty steps a node (red the inline, green the
// crossline, blue the time), so a pixel between two nodes tells which of them is nearer. The
// clicks fall into the first two and the last two cells of each axis of each slice, and into the
// half cells out past the end nodes.
TEST_F(PickHandlersTest, LeituraNasBordasNomeiaONoQueOPixelMostra)
{
  const int N = 6;
  const GridVolumetrico g(100, 110, 2, 2000, 2015, 3, 1000.0f, 1040.0f, 8.0f);
  abreProjeto(g);
  VolumeUChar* v = criaVolume("v", g);
  std::vector<unsigned char> codigos(N * N * N);
  for (int ii = 0; ii < N; ++ii)
    for (int ix = 0; ix < N; ++ix)
      for (int it = 0; it < N; ++it)
        codigos[it + N * (ix + N * ii)] = static_cast<unsigned char>(36 * ii + 6 * ix + it);
  v->setAmostras(codigos.data(), N, N, N);
  Lut1D* tabela = projeto->getLut1DPadrao();
  for (int c = 0; c < N * N * N; ++c)
    tabela->setCorBytes(c, static_cast<unsigned char>(40 * (c / 36)), static_cast<unsigned char>(40 * (c / 6 % 6)),
                        static_cast<unsigned char>(40 * (c % 6)));
  ObjectValuePicking* h = vista->getObjectValuePicking();
  mostraCom(h);
  vista->getCamera()->setEscalas(0.25f, 1.0f, 1.0f);
  vista->vistaIsometrica();

  // Axes 0 time, 1 crossline, 2 inline, as the scene's x, y, z; the colour channel of each.
  const double primeiro[3] = {1000.0, 2000.0, 100.0}, passo[3] = {8.0, 3.0, 2.0};
  const int canal[3] = {2, 1, 0};
  const char* nomes[3] = {"inline", "crossline", "tempo"};
  const int eixoDaFatia[3] = {2, 1, 0};
  const double fracoes[] = {-0.35, 0.3, 0.7, 1.3, N - 2.3, N - 1.7, N - 1.3, N - 0.65};
  for (int tipo : {Fatia::INLINE, Fatia::CROSSLINE, Fatia::TEMPO}) {
    const int posicao = 2 + tipo % 2;
    Fatia* f = new Fatia(v, tabela, tipo, posicao);
    projeto->adicionaFatia(f);
    anuncia(f);
    redesenha();
    captura.salva((std::string("leitura_bordas_") + nomes[tipo] + ".png").c_str());
    const std::vector<unsigned char> imagem = captura.rgb;
    const int largura = captura.largura, altura = captura.altura;
    const int plano = eixoDaFatia[tipo];
    for (int a = 0; a < 3; ++a) {
      if (a == plano)
        continue;
      const int b = 3 - plano - a; // the other axis of the plane, at a node inside
      for (double u : fracoes) {
        double alvo[3];
        alvo[plano] = primeiro[plano] + posicao * passo[plano];
        alvo[a] = primeiro[a] + u * passo[a];
        alvo[b] = primeiro[b] + 2.2 * passo[b];
        const std::string onde = std::string(nomes[tipo]) + " eixo " + std::to_string(a) + " em " + std::to_string(u);
        int ex, ey;
        pixel(alvo[0], alvo[1], alvo[2], &ex, &ey);
        ASSERT_TRUE(ex >= 0 && ex < largura && ey >= 0 && ey < altura) << onde;
        const unsigned char* cor = &imagem[(static_cast<size_t>(altura - 1 - ey) * largura + ex) * 3];
        clica(1, alvo[0], alvo[1], alvo[2]);
        if (!h->isMostrado()) {
          ADD_FAILURE() << onde << ": nothing read";
          continue;
        }
        double lido[3];
        h->getPonto(&lido[0], &lido[1], &lido[2]);
        EXPECT_EQ(lido[plano], alvo[plano]) << onde;
        for (int e : {a, b}) {
          const long mostrado = std::lround(cor[canal[e]] / 40.0);
          EXPECT_EQ(mostrado, e == a ? std::lround(u) : 2L) << onde << ": colour of axis " << e;
          EXPECT_EQ(std::lround((lido[e] - primeiro[e]) / passo[e]), mostrado) << onde << ": read-out of axis " << e;
        }
      }
    }
    f->esconde();
  }
}
