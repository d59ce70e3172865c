// The volume-rendering window under Xvfb inside a project window, driven by real clicks, drags
// and keys: the volume chosen and drawn, zoom and rotation drags, the camera keys and Esc, the
// slices and their steps, a refused secondary volume, the 2D table and the way back to 1D,
// lighting from a normals file the test writes, the planes of a saved image, and the closed
// project. A picture of the window in each state.
#include "ApoioArquivos.h"
#include "ApoioDialogos.h"
#include "ApoioPassos.h"
#include "ApoioVolumeRender.h"

#include "ArquivoDVP.h"
#include "CameraAuxiliar.h"
#include "Fatia.h"
#include "GridVolumetrico.h"
#include "Item.h"
#include "JanelaProjeto.h"
#include "JanelaVV.h"
#include "Lista.h"
#include "Lut1D.h"
#include "Lut2D.h"
#include "PicLegacy.h"
#include "Projeto.h"
#include "VisualizadorVolumetrico.h"
#include "VolumeUChar.h"
#include "janela_visualizacao.h"
#include "kelgl.h"

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}

namespace {

const int N = 40;

// The project window with a project put in place directly, and its volume-rendering window.
class JanelaProjetoDeTeste : public JanelaProjeto {
public:
  using JanelaProjeto::instalaProjeto;
  JanelaVV* vv() const { return dynamic_cast<JanelaVV*>(janelaVV); }
};

GridVolumetrico gridDe(float incrementoTempo)
{
  return GridVolumetrico(101, 100 + N, 1, 201, 200 + N, 1, 0.0f, (N - 1) * incrementoTempo, incrementoTempo);
}

class JanelaVVTest : public DialogoFixture {
protected:
  void SetUp() override
  {
    DialogoFixture::SetUp();
    janela = std::make_unique<JanelaProjetoDeTeste>();
    vv = janela->vv();
    ASSERT_NE(vv, nullptr);
    ASSERT_NE(vv->getVisualizador(), nullptr) << "Mesa offers what the renderer needs";
    ASSERT_EQ(janela->getJanelaVisualizacao()->getJanelaVV(), vv);
    projeto = new Projeto("vv", pastaDeTeste("janela_vv").c_str(), "Tempo", gridDe(4.0f));
    primario = esfera(N, 14).release();
    primario->setGrid(gridDe(4.0f));
    primario->setNome("esfera");
    projeto->adicionaVolume(primario);
    // Code 0 on the lower half of the time axis, 255 above.
    secundario = volumeDe(N, N, N, [](int x, int, int) { return x < N / 2 ? 0 : 255; }).release();
    secundario->setGrid(gridDe(4.0f));
    secundario->setNome("metades");
    projeto->adicionaVolume(secundario);
    // The same but for the last bit of the time increment.
    float quase = 4.0f;
    unsigned bits;
    std::memcpy(&bits, &quase, 4);
    ++bits;
    std::memcpy(&quase, &bits, 4);
    outroGrid = volumeDe(N, N, N, [](int, int, int) { return 1; }).release();
    outroGrid->setGrid(gridDe(quase));
    outroGrid->setNome("quase");
    projeto->adicionaVolume(outroGrid);
    // Opaque only at 255: orange in 1D; in 2D red over secondary code 0, blue over 255.
    lut = new Lut1D(256);
    for (int i = 0; i < 256; ++i)
      lut->setCorOpacidade(i, 1.0f, 0.5f, 0.0f, i == 255 ? 1.0f : 0.0f);
    lut->setNome("laranja");
    projeto->adicionaLut1D(lut);
    lut2 = new Lut2D(256, 256);
    lut2->setCorOpacidadeBytes(255, 0, 255, 0, 0, 255);
    lut2->setCorOpacidadeBytes(255, 255, 0, 0, 255, 255);
    lut2->setNome("dupla");
    projeto->adicionaLut2D(lut2);
    janela->instalaProjeto(projeto);
    EXPECT_EQ(vv->getLut1D(), projeto->getLut1DPadrao());
    vv->mostra();
    showAndWait(vv->getDialogo());
  }

  void TearDown() override
  {
    janela.reset();
    DialogoFixture::TearDown();
  }

  GtkWidget* canvas() const { return kelgtkWidget(vv->getCanvas()); }
  GtkWidget* toplevel() const { return kelgtkWidget(vv->getDialogo()); }

  // The canvas as the X server shows it, rows top-down.
  std::vector<unsigned char> tela()
  {
    glFinish();
    settle();
    GtkWidget* c = canvas();
    return rgbOnScreen(c);
  }
  int largura() const { return gtk_widget_get_allocated_width(canvas()); }
  int altura() const { return gtk_widget_get_allocated_height(canvas()); }

  static int pixelsDe(const std::vector<unsigned char>& rgb, int r, int g, int b, int tol = 40)
  {
    int n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
      n += std::abs(rgb[i] - r) <= tol && std::abs(rgb[i + 1] - g) <= tol && std::abs(rgb[i + 2] - b) <= tol;
    return n;
  }

  // The chooser's row of the item named, then OK.
  void escolhe(KelElement* botao, const Lista* itens, const char* nome)
  {
    int linha = -1;
    for (int i = 0; i < itens->getNumero(); ++i)
      if (std::strcmp(itens->get(i)->getNome(), nome) == 0)
        linha = i;
    ASSERT_GE(linha, 0) << nome;
    escolhe(botao, linha);
  }
  // The chooser's row, then OK.
  void escolhe(KelElement* botao, int linha)
  {
    RespostaDeLista r;
    respondeLista(&r, linha, "ok");
    clicaBotao(botao);
    drain();
  }

  void olho(double* x, double* y, double* z) { vv->getCamera()->getPosicao(x, y, z); }
  int qualidade() const { return vv->getVisualizador()->getAltaQualidade(); }

  void arrasta(int x0, int y0, int x1, int y1)
  {
    keltest::button(canvas(), GDK_BUTTON_PRESS, 1, x0, y0);
    EXPECT_EQ(qualidade(), 0) << "interactive while the button is held";
    for (int k = 1; k <= 4; ++k)
      keltest::motion(canvas(), x0 + (x1 - x0) * k / 4, y0 + (y1 - y0) * k / 4, GDK_BUTTON1_MASK);
    keltest::button(canvas(), GDK_BUTTON_RELEASE, 1, x1, y1, GDK_BUTTON1_MASK);
    drain();
  }

  void tecla(guint keyval)
  {
    gtk_widget_grab_focus(canvas());
    drain();
    keltest::key(toplevel(), keyval);
    drain();
  }

  std::unique_ptr<JanelaProjetoDeTeste> janela;
  JanelaVV* vv = nullptr;
  Projeto* projeto = nullptr;
  VolumeUChar* primario = nullptr;
  VolumeUChar* secundario = nullptr;
  VolumeUChar* outroGrid = nullptr;
  Lut1D* lut = nullptr;
  Lut2D* lut2 = nullptr;
};

} // namespace

TEST_F(JanelaVVTest, VolumeEscolhidoArrastosDeZoomERotacao)
{
  EXPECT_EQ(str(KelGetAttribute(vv->getDialogo(), "TITLE")), "Visualização Volumétrica");
  EXPECT_EQ(str(KelGetAttribute(vv->getElemento("Volume Secundário"), "ACTIVE")), "NO");
  // Without a volume only the background shows.
  vv->desenha();
  auto vazia = tela();
  EXPECT_EQ(pixelsDe(vazia, 0, 0, 0, 0), largura() * altura());
  fotografaTela(vv->getDialogo(), "janela_vv_vazia.png");

  escolhe(vv->getElemento("Volume Primário"), 0);
  ASSERT_EQ(vv->getVolume(), primario);
  EXPECT_EQ(str(KelGetAttribute(vv->getElemento("Volume Secundário"), "ACTIVE")), "YES");
  EXPECT_EQ(str(KelGetAttribute(vv->getElemento("Normais"), "ACTIVE")), "YES");
  double x, y, z;
  olho(&x, &y, &z);
  EXPECT_EQ((std::array<double, 3>{x, y, z}), (std::array<double, 3>{0, 0, 3 * N}));
  // The project's default table is opaque grey from code 1: the sphere's box hides nothing.
  vv->setLut1D(lut);
  auto antes = tela();
  const int laranja = pixelsDe(antes, 255, 127, 0);
  EXPECT_GT(laranja, 2000) << "the sphere in the table's colour";
  fotografaTela(vv->getDialogo(), "janela_vv_volume.png");

  // ZOOM: dragging up enlarges the sphere; the drag ends in quality mode.
  ASSERT_EQ(vv->getModo(), JanelaVV::ZOOM);
  arrasta(largura() / 2, altura() / 2 + 20, largura() / 2, altura() / 2 - 20);
  EXPECT_EQ(qualidade(), 1);
  auto ampliada = tela();
  EXPECT_GT(pixelsDe(ampliada, 255, 127, 0), laranja * 1.3);

  // ROTAÇÃO: the grid box turns, the picture changes.
  clicaBotao(vv->getElemento("ROTAÇÃO"));
  drain();
  ASSERT_EQ(vv->getModo(), JanelaVV::ROTACAO);
  const std::vector<double> r0(vv->getCamera()->getMatrizRotacao(), vv->getCamera()->getMatrizRotacao() + 16);
  arrasta(largura() / 2 - 60, altura() / 2, largura() / 2 + 60, altura() / 2 + 30);
  EXPECT_EQ(qualidade(), 1);
  const std::vector<double> r1(vv->getCamera()->getMatrizRotacao(), vv->getCamera()->getMatrizRotacao() + 16);
  EXPECT_NE(r0, r1);
  EXPECT_NE(tela(), ampliada);
  fotografaTela(vv->getDialogo(), "janela_vv_girada.png");
}

TEST_F(JanelaVVTest, TeclasMovemACameraEEscVolta)
{
  // Without a volume Esc only starts the camera again.
  tecla(GDK_KEY_w);
  tecla(GDK_KEY_Escape);
  CameraAuxiliar inicial;
  double p[3], q[3];
  olho(&p[0], &p[1], &p[2]);
  inicial.getPosicao(&q[0], &q[1], &q[2]);
  EXPECT_EQ((std::array<double, 3>{p[0], p[1], p[2]}), (std::array<double, 3>{q[0], q[1], q[2]}));

  escolhe(vv->getElemento("Volume Primário"), 0);
  const std::vector<double> giro0(vv->getCamera()->getMatrizRotacao(), vv->getCamera()->getMatrizRotacao() + 16);
  struct Caso {
    guint tecla;
    bool moveOlho; // otherwise the camera turns
  } casos[] = {{GDK_KEY_w, true},       {GDK_KEY_a, true},     {GDK_KEY_s, true},    {GDK_KEY_D, true},
               {GDK_KEY_Up, true},      {GDK_KEY_Down, true},  {GDK_KEY_Left, false}, {GDK_KEY_Right, false},
               {GDK_KEY_Page_Up, false}, {GDK_KEY_Page_Down, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(gdk_keyval_name(c.tecla));
    vv->getVisualizador()->modoQualidade();
    double a[3], b[3];
    olho(&a[0], &a[1], &a[2]);
    const std::vector<double> g0(vv->getCamera()->getMatrizRotacao(), vv->getCamera()->getMatrizRotacao() + 16);
    const double* f0 = vv->getCamera()->getFrente();
    const std::array<double, 3> frente0 = {f0[0], f0[1], f0[2]};
    tecla(c.tecla);
    olho(&b[0], &b[1], &b[2]);
    const double* f1 = vv->getCamera()->getFrente();
    const std::array<double, 3> frente1 = {f1[0], f1[1], f1[2]};
    const bool moveu = a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
    EXPECT_EQ(moveu, c.moveOlho);
    if (!c.moveOlho) {
      EXPECT_NE(frente0, frente1) << "the view turns";
    } else {
      const double d = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
      EXPECT_NEAR(d, 5.0, 1e-9);
    }
    EXPECT_EQ(qualidade(), 0);
  }
  // Another key does nothing.
  vv->getVisualizador()->modoQualidade();
  tecla(GDK_KEY_q);
  EXPECT_EQ(qualidade(), 1);
  vv->getVisualizador()->modoInterativo();
  tecla(GDK_KEY_space);
  EXPECT_EQ(qualidade(), 1);

  // Esc: the camera back at (0, 0, nx + ny + nz), interactive until the space bar or a click.
  tecla(GDK_KEY_Escape);
  double x, y, z;
  olho(&x, &y, &z);
  EXPECT_EQ((std::array<double, 3>{x, y, z}), (std::array<double, 3>{0, 0, 3 * N}));
  EXPECT_EQ(qualidade(), 0);
  keltest::click(canvas(), 10, 10);
  drain();
  EXPECT_EQ(qualidade(), 1);
  tecla(GDK_KEY_Escape);
  EXPECT_EQ(qualidade(), 0);
  tecla(GDK_KEY_space);
  EXPECT_EQ(qualidade(), 1);
  fotografaTela(vv->getDialogo(), "janela_vv_teclas.png");
}

TEST_F(JanelaVVTest, FatiasEPassos)
{
  // Nothing without a volume.
  clicaBotao(vv->getElemento("Inline"));
  drain();
  EXPECT_EQ(vv->getFatia(Fatia::INLINE), nullptr);
  clicaBotao(vv->getElemento("Inline"));
  drain();

  escolhe(vv->getElemento("Volume Primário"), 0);
  clicaBotao(vv->getElemento("Crossline"));
  drain();
  Fatia* f = vv->getFatia(Fatia::CROSSLINE);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(vv->getFatiaVisivel(Fatia::CROSSLINE));
  EXPECT_EQ(f->getPosicao(), 0);
  EXPECT_EQ(vv->getFatia(Fatia::INLINE), nullptr);
  struct Caso {
    const char* incremento;
    const char* botao;
    int posicao;
  } casos[] = {{"0", " + 1", 1}, {"-3", " + 1", 2}, {"5", " + 1", 7}, {"2", " - 1", 5}, {"", " - 1", 4},
               {"1", " + 0", 4}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.incremento) + c.botao);
    KelStoreAttribute(vv->getElemento("Incremento"), "VALUE", c.incremento);
    clicaBotao(vv->getElemento(c.botao));
    drain();
    EXPECT_EQ(f->getPosicao(), c.posicao);
  }
  fotografaTela(vv->getDialogo(), "janela_vv_fatia.png");
  // Off keeps the slice; on again shows it where it was.
  clicaBotao(vv->getElemento("Crossline"));
  drain();
  EXPECT_FALSE(vv->getFatiaVisivel(Fatia::CROSSLINE));
  EXPECT_EQ(vv->getFatia(Fatia::CROSSLINE), f);
  clicaBotao(vv->getElemento("Crossline"));
  drain();
  EXPECT_TRUE(vv->getFatiaVisivel(Fatia::CROSSLINE));
  EXPECT_EQ(f->getPosicao(), 4);
  // A new primary volume drops the slices.
  escolhe(vv->getElemento("Volume Primário"), 0);
  EXPECT_EQ(vv->getFatia(Fatia::CROSSLINE), nullptr);
  EXPECT_EQ(str(KelGetAttribute(vv->getElemento("Crossline"), "VALUE")), "OFF");
}

TEST_F(JanelaVVTest, SecundarioRecusadoTabelaDuplaEVoltaA1D)
{
  escolhe(vv->getElemento("Volume Primário"), 0);
  vv->setLut1D(lut);
  // Rows: 0 "esfera", 1 "metades", 2 "quase".
  std::string vista;
  passos::roteiro({passos::mensagem(&vista)});
  RespostaDeLista r;
  respondeLista(&r, 2, "ok");
  clicaBotao(vv->getElemento("Volume Secundário"));
  drain();
  EXPECT_EQ(vista, "Volume|Falha na carga do Volume Secundário:\nO volume deve ter as mesmas dimensões e os mesmos "
                   "incrementos do Volume Primário");
  EXPECT_EQ(str(KelGetAttribute(vv->getElemento("Lut 2D"), "ACTIVE")), "NO");

  escolhe(vv->getElemento("Volume Secundário"), 1);
  EXPECT_EQ(str(KelGetAttribute(vv->getElemento("Lut 2D"), "ACTIVE")), "YES");
  escolhe(vv->getElemento("Lut 2D"), projeto->getLuts2D(), "dupla");
  EXPECT_EQ(vv->getModoTF(), 1);
  EXPECT_EQ(vv->getLut2D(), lut2);
  auto dupla = tela();
  EXPECT_GT(pixelsDe(dupla, 255, 0, 0), 500);
  EXPECT_GT(pixelsDe(dupla, 0, 0, 255), 500);
  EXPECT_LT(pixelsDe(dupla, 255, 127, 0), 50);
  fotografaTela(vv->getDialogo(), "janela_vv_2d.png");

  // A 1D table chosen in 2D mode: back to 1D.
  escolhe(vv->getElemento("Lut 1D"), projeto->getLuts1D(), "laranja");
  EXPECT_EQ(vv->getModoTF(), 0);
  EXPECT_EQ(vv->getLut1D(), lut);
  auto simples = tela();
  EXPECT_GT(pixelsDe(simples, 255, 127, 0), 1000);
  EXPECT_LT(pixelsDe(simples, 0, 0, 255), 50);
}

TEST_F(JanelaVVTest, IluminacaoDeArquivoDeNormais)
{
  // A DVP file of three byte values per sample over the project grid: radial normals of the
  // sphere, bytes (z, y, x) in trace order (time fastest).
  const std::string pasta = pastaDeTeste("janela_vv_normais");
  std::string dados(static_cast<size_t>(N) * N * N * 3, '\0');
  const double c = (N - 1) / 2.0;
  for (int k = 0; k < N; ++k)
    for (int j = 0; j < N; ++j)
      for (int i = 0; i < N; ++i) {
        const double d[3] = {i - c, j - c, k - c};
        const double m = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) + 1e-12;
        for (int e = 0; e < 3; ++e)
          dados[3 * (i + static_cast<size_t>(N) * (j + static_cast<size_t>(N) * k)) + 2 - e] =
              static_cast<char>(static_cast<unsigned char>((d[e] / m + 1) / 2 * 255));
      }
  escreveArquivo(pasta + "/normais.dat", dados);
  std::string grade;
  {
    char* texto = nullptr;
    size_t tamanho = 0;
    FILE* f = open_memstream(&texto, &tamanho);
    gridDe(4.0f).imprime(f);
    std::fclose(f);
    grade = texto;
    std::free(texto);
  }
  escreveArquivo(pasta + "/normais.dvp", "DVP2.0\n" + grade +
                                             "header = 0\natributos_por_amostra = 3\ntipo_do_atributo = char\n"
                                             "dados = normais.dat\n");
  ArquivoDVP* arquivo = new ArquivoDVP((pasta + "/normais.dvp").c_str());
  ASSERT_EQ(arquivo->getAtributosPorAmostra(), 3);
  arquivo->setNome("normais");
  projeto->adicionaArquivo(arquivo);

  escolhe(vv->getElemento("Volume Primário"), 0);
  Lut1D branca(256);
  for (int i = 0; i < 256; ++i)
    branca.setCorOpacidade(i, 1, 1, 1, i == 255 ? 1.0f : 0.0f);
  vv->setLut1D(&branca);
  EXPECT_EQ(str(KelGetAttribute(vv->getElemento("Iluminado"), "ACTIVE")), "NO");
  escolhe(vv->getElemento("Normais"), 0);
  ASSERT_TRUE(vv->getVisualizador()->temNormais());
  EXPECT_EQ(str(KelGetAttribute(vv->getElemento("Iluminado"), "ACTIVE")), "YES");
  auto apagada = tela();
  clicaBotao(vv->getElemento("Iluminado"));
  drain();
  EXPECT_TRUE(vv->getVisualizador()->iluminacaoLigada());
  auto acesa = tela();
  const Disco d = disco(acesa, largura(), altura(), [](const unsigned char* p) { return p[0] > 10; });
  ASSERT_GT(d.n, 1000);
  // Rows top-down: the middle faces the viewer, the rim is edge-on.
  auto brilho = [&](const std::vector<unsigned char>& rgb, double x, double y) {
    return rgb[3 * (static_cast<int>(x) + static_cast<size_t>(largura()) * static_cast<int>(y))];
  };
  EXPECT_GT(brilho(acesa, d.x, d.y), 220);
  EXPECT_LT(brilho(acesa, d.x + 0.93 * d.raio, d.y), 140);
  EXPECT_GT(brilho(apagada, d.x + 0.93 * d.raio, d.y), 240);
  fotografaTela(vv->getDialogo(), "janela_vv_iluminada.png");

  // The colour buffer saved as a TIFF: the planes read back are the canvas.
  const std::string tif = pasta + "/quadro.tif";
  ASSERT_EQ(vv->salvaImagem(tif.c_str()), 1);
  const size_t n = static_cast<size_t>(largura()) * altura();
  std::vector<unsigned char> r(n), g(n), b(n);
  int w = 0, h = 0, indice = 0, paleta = 0;
  ASSERT_EQ(picFileImageInfo(tif.c_str(), &w, &h, &indice, &paleta), 0);
  ASSERT_EQ(w, largura());
  ASSERT_EQ(h, altura());
  ASSERT_EQ(picLoadImageRGB(tif.c_str(), r.data(), g.data(), b.data()), 0);
  // Bottom line first, as OpenGL reads it; the canvas is read top-down.
  int diferentes = 0;
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; xx += 7) {
      const size_t i = xx + static_cast<size_t>(w) * (h - 1 - yy);
      diferentes += std::abs(r[xx + static_cast<size_t>(w) * yy] - acesa[3 * i]) > 2;
    }
  EXPECT_EQ(diferentes, 0);
}

TEST_F(JanelaVVTest, ProjetoFechadoDeixaOCanvasVazio)
{
  escolhe(vv->getElemento("Volume Primário"), 0);
  escolhe(vv->getElemento("Volume Secundário"), 1);
  escolhe(vv->getElemento("Lut 2D"), projeto->getLuts2D(), "dupla");
  clicaBotao(KelGetHandle("brancoVV"));
  drain();
  EXPECT_EQ(vv->getFundoBranco(), 1);
  auto branca = tela();
  EXPECT_GT(pixelsDe(branca, 255, 255, 255, 0), largura() * altura() / 2);
  fotografaTela(vv->getDialogo(), "janela_vv_branca.png");
  ASSERT_EQ(vv->getModoTF(), 1);

  passos::roteiro({passos::alarme("Projeto", 1)});
  ASSERT_TRUE(janela->fecharProjeto());
  drain();
  EXPECT_EQ(vv->getVolume(), nullptr);
  EXPECT_EQ(vv->getModoTF(), 0);
  EXPECT_EQ(vv->getLut2D(), nullptr);
  EXPECT_EQ(vv->getFundoBranco(), 0);
  EXPECT_FALSE(vv->getVisualizador()->temNormais());
  for (const char* b : {"Volume Secundário", "Lut 2D", "Normais", "Iluminado"})
    EXPECT_EQ(str(KelGetAttribute(vv->getElemento(b), "ACTIVE")), "NO") << b;
  vv->desenha();
  auto vazia = tela();
  EXPECT_EQ(pixelsDe(vazia, 0, 0, 0, 0), largura() * altura());
  fotografaTela(vv->getDialogo(), "janela_vv_fechado.png");
}

TEST_F(JanelaVVTest, FatoresDeEscalaPeloFormulario)
{
  escolhe(vv->getElemento("Volume Primário"), 0);
  // The fields are inline, crossline and the project's axis, that is z, y and x.
  std::vector<std::string> vistos;
  passos::roteiro({passos::formulario("Escala da visualização", {"3", "2", "0.5"}, &vistos)});
  vv->fatoresDeEscala();
  drain();
  EXPECT_EQ(vistos.size(), 3u);
  double x, y, z;
  vv->getEscala(&x, &y, &z);
  EXPECT_EQ((std::array<double, 3>{x, y, z}), (std::array<double, 3>{0.5, 2, 3}));
  // Cancelled: the factors stay.
  passos::roteiro({passos::formulario("Escala da visualização", {"9", "9", "9"}, nullptr, false)});
  vv->fatoresDeEscala();
  drain();
  vv->getEscala(&x, &y, &z);
  EXPECT_EQ((std::array<double, 3>{x, y, z}), (std::array<double, 3>{0.5, 2, 3}));
  fotografaTela(vv->getDialogo(), "janela_vv_escala.png");
}

TEST_F(JanelaVVTest, VideoDe48QuadrosELuzDoDialogo)
{
  escolhe(vv->getElemento("Volume Primário"), 0);
  vv->setLut1D(lut);
  const std::string base = pastaDeTeste("janela_vv_video") + "/giro";
  for (int i = 1; i <= 49; ++i)
    std::remove((base + (i < 10 ? "00" : "0") + std::to_string(i) + ".tif").c_str());
  passos::roteiro({passos::arquivo(base)});
  vv->salvaVideo();
  drain();
  // Frames 1 to 48, each the canvas before the camera turned 7.5 degrees more.
  std::vector<unsigned char> quadros[2];
  for (int i : {1, 48}) {
    char nome[16];
    std::snprintf(nome, sizeof nome, "%03d.tif", i);
    int w = 0, h = 0, indice = 0, paleta = 0;
    ASSERT_EQ(picFileImageInfo((base + nome).c_str(), &w, &h, &indice, &paleta), 0) << nome;
    std::vector<unsigned char> r(static_cast<size_t>(w) * h), g(r.size()), b(r.size());
    ASSERT_EQ(picLoadImageRGB((base + nome).c_str(), r.data(), g.data(), b.data()), 0);
    quadros[i == 48] = r;
  }
  EXPECT_EQ(tamanhoArquivo(base + "049.tif"), -1);
  EXPECT_NE(quadros[0], quadros[1]);

  // The light dialog answered with OK at once: the direction it started from, (0, 0, -1).
  passos::roteiro({[]() {
    KelElement* d = passos::popupDeTitulo("Selecao de Ponto de Luz");
    if (!d)
      return false;
    for (KelElement* b : passos::doTipo(d, KEL_CLASS_BUTTON))
      if (passos::texto(KelGetAttribute(b, "TITLE")) == "OK")
        passos::clica(b);
    return true;
  }});
  vv->direcaoLuz();
  drain();
  double x, y, z;
  vv->getLuz(&x, &y, &z);
  EXPECT_EQ((std::array<double, 3>{x, y, z}), (std::array<double, 3>{0, 0, -1}));
}

// A volume the project deletes while the window shows it (with a slice built from it) is
// forgotten at the window's next use instead of being read after it is gone.
TEST_F(JanelaVVTest, VolumeRemovidoDoProjetoEEsquecido)
{
  escolhe(vv->getElemento("Volume Primário"), 0);
  ASSERT_EQ(vv->getVolume(), primario);
  KelSetAttribute(vv->getElemento("Inline"), "VALUE", "ON");
  vv->alternaFatia(vv->getElemento("Inline"), 1);
  projeto->removeVolume(primario); // deletes it
  primario = nullptr;
  vv->desenha();
  EXPECT_EQ(vv->getVolume(), nullptr);
  EXPECT_EQ(str(KelGetAttribute(vv->getElemento("Volume Secundário"), "ACTIVE")), "NO");
  tecla(GDK_KEY_Escape);
  auto vazia = tela();
  EXPECT_EQ(pixelsDe(vazia, 0, 0, 0, 0), largura() * altura());
}
