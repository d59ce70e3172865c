// The quantisation dialog under Xvfb, driven by real clicks, drags and typing: thresholds typed
// as percentages against numpy's percentiles of a volume numpy wrote, the shares shown against
// numpy's, refused keys, the markers dragged, the symmetric mode, "Aplicar" with its histogram
// and preview, the results of a modal run, a saved histogram used without reading, and files
// whose values or samples leave nothing to divide by, or hold samples that are not finite. A
// picture is saved after "Aplicar".
#include "ApoioArquivos.h"
#include "ApoioDialogos.h"
#include "ApoioProcesso.h"
#include "ApoioPython.h"
#include "ApoioTexto.h"
#include "KelCtlLeakSuppressions.h"

#include "ArquivoDVP.h"
#include "GridVolumetrico.h"
#include "JanelaQuantizacao.h"
#include "PreviaSegY.h"
#include "Quantizador.h"
#include "ApoioRequisitos.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// numpy writes the samples (inlines x crosslines x times of normal values of some spread and
// offset) and answers, for each argument, its percentile ("p:<x>") or the share of samples at
// or below it ("s:<x>"), one per line; the first line gives the smallest and largest sample.
const char* const PEER = R"PY(
import sys
import numpy as np
dat, nil, nxl, nt, media = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5])
rng = np.random.default_rng(7)
v = (rng.standard_normal((nil, nxl, nt)) * 100 + media).astype('<f4')
v.tofile(dat)
print(repr(float(v.min())), repr(float(v.max())))
for a in sys.argv[6:]:
    k, x = a.split(':')
    if k == 'p':
        print(repr(float(np.percentile(v, float(x)))))
    else:
        print(repr(float(np.mean(v <= np.float32(x)))))
)PY";

struct Volume {
  std::string descricao;
  float menor = 0, maior = 0;
  std::vector<double> respostas;
};

// A DVP volume of nil x nxl x nt reals that numpy wrote, with numpy's answers to the questions.
Volume volumeNumpy(const std::string& nome, int nil, int nxl, int nt, double media, const std::vector<std::string>& perguntas)
{
  Volume v;
  const std::string dir = pastaDeTeste("quantizacao_" + nome);
  std::string args = dir + "/vol.dat " + std::to_string(nil) + " " + std::to_string(nxl) + " " + std::to_string(nt) +
                     " " + std::to_string(media);
  for (const std::string& p : perguntas)
    args += " " + p;
  std::string saida;
  if (!executaPython(dir + "/par.py", PEER, args, &saida))
    return v;
  std::istringstream in(saida);
  in >> v.menor >> v.maior;
  double r;
  while (in >> r)
    v.respostas.push_back(r);
  const GridVolumetrico g(0, nil - 1, 1, 0, nxl - 1, 1, 0.0f, 4.0f * (nt - 1), 4.0f);
  v.descricao = dir + "/vol.dvp";
  escreveArquivo(v.descricao, "DVP2.0\n" + textoEscrito([&](FILE* f) { g.imprime(f); }) +
                                  "header = 0\natributos_por_amostra = 1\ntipo_do_atributo = float\ndados = vol.dat\n");
  return v;
}

// A DVP volume the program writes, its trace t of nt samples given by a function.
std::string volumeEscrito(const std::string& nome, int nil, int nxl, int nt, float (*valor)(int traco, int amostra))
{
  const std::string caminho = pastaDeTeste("quantizacao_" + nome) + "/vol.dvp";
  ArquivoDVP a;
  a.setNomeArquivo(caminho.c_str());
  a.setTipoAtributo("float");
  a.setGrid(GridVolumetrico(0, nil - 1, 1, 0, nxl - 1, 1, 0.0f, 4.0f * (nt - 1), 4.0f));
  a.iniciaEscrita();
  std::vector<float> t(static_cast<size_t>(nt));
  for (int k = 0; k < nil * nxl; ++k) {
    for (int i = 0; i < nt; ++i)
      t[static_cast<size_t>(i)] = valor(k, i);
    a.gravaTraco(t.data());
  }
  a.terminaEscrita();
  return caminho;
}

class JanelaQuantizacaoTest : public DialogoFixture {
protected:
  void SetUp() override
  {
    DialogoFixture::SetUp();
    processos_inicia();
  }
  void abre(const std::string& caminho, bool simetrico, float inf = NAN, float sup = NAN)
  {
    janela.reset(); // before the file it reads
    arquivo.reset(new ArquivoDVP(caminho.c_str()));
    const float menor = arquivo->getMenorValor(), maior = arquivo->getMaiorValor();
    const float m = std::max(std::fabs(menor), std::fabs(maior));
    quantizador.reset(simetrico ? new Quantizador(std::isnan(inf) ? 0.0f : inf, std::isnan(sup) ? m : sup, menor, maior, 1)
                                : new Quantizador(std::isnan(inf) ? menor : inf, std::isnan(sup) ? maior : sup, menor, maior, 0));
    janela.reset(new JanelaQuantizacao(quantizador.get(), arquivo.get(), *arquivo->getGrid()));
  }
  void TearDown() override
  {
    janela.reset();
    arquivo.reset();
    esvaziaProcessos();
    DialogoFixture::TearDown();
  }

  // On screen, with the histogram the file did not keep made by its thread.
  void mostra()
  {
    showAndWait(janela->getDialogo());
    keltest::focusWindow(kelgtkWidget(janela->getDialogo()));
    drain();
    esperaHistogramas();
  }
  // The loop turned until no histogram is being made.
  void esperaHistogramas() { ASSERT_TRUE(stepUntil([&] { return !janela->calculandoHistograma(); })); }
  std::string campo(int superior) { return str(KelGetAttribute(janela->getCampo(superior), "VALUE")); }
  // Types into a threshold field, key by key, over its old text.
  void digita(int superior, const char* texto)
  {
    gtk_widget_grab_focus(kelgtkWidget(janela->getCampo(superior)));
    drain();
    keltest::retype(kelgtkWidget(janela->getDialogo()), texto);
    drain();
  }
  void clica(KelElement* e)
  {
    ASSERT_NE(e, nullptr);
    clicaBotao(e);
    drain();
  }
  // The marker row, in window y from the top.
  int linhaMarcadores() { return gtk_widget_get_allocated_height(kelgtkWidget(janela->getCanvasHistograma())) / 2 - 16 + 2; }

  std::unique_ptr<ArquivoDVP> arquivo;
  std::unique_ptr<Quantizador> quantizador;
  std::unique_ptr<JanelaQuantizacao> janela;
};

float valorSimples(int traco, int amostra)
{
  return static_cast<float>((traco * 7 + amostra * 3) % 101) - 30.0f;
}

} // namespace

TEST_F(JanelaQuantizacaoTest, PorcentagensComoONumpy)
{
  const std::vector<double> ps = {5, 25, 50, 90, 99};
  const std::vector<double> limiares = {-150, -20, 40, 130, 260};
  std::vector<std::string> perguntas;
  for (double p : ps)
    perguntas.push_back("p:" + std::to_string(p));
  for (double t : limiares)
    perguntas.push_back("s:" + std::to_string(t));
  // 50 x 50 traces of 400 samples: a million samples.
  const Volume v = volumeNumpy("numpy", 50, 50, 400, 37.5, perguntas);
  if (v.descricao.empty())
    FALTA_REQUISITO("numpy (python3-numpy)");
  abre(v.descricao, false);
  EXPECT_EQ(arquivo->getMenorValor(), v.menor);
  mostra();
  const double classe = (v.maior - v.menor) / 255.0;

  clica(janela->getToggle(1));
  ASSERT_EQ(str(KelGetAttribute(janela->getToggle(1), "VALUE")), "ON");
  for (size_t i = 0; i < ps.size(); ++i) {
    char t[32];
    std::snprintf(t, sizeof t, "%g", ps[i]);
    digita(1, t);
    EXPECT_EQ(campo(1), t);
    EXPECT_NEAR(janela->getLimiarSuperior(), v.respostas[i], classe) << "percentile " << ps[i];
  }

  // A threshold typed as a value shows, in percent mode, the share of samples at or below it.
  for (size_t i = 0; i < limiares.size(); ++i) {
    clica(janela->getToggle(1));
    ASSERT_EQ(str(KelGetAttribute(janela->getToggle(1), "VALUE")), "OFF");
    digita(0, "-300");
    char t[32];
    std::snprintf(t, sizeof t, "%g", limiares[i]);
    digita(1, t);
    ASSERT_NEAR(janela->getLimiarSuperior(), limiares[i], 1e-4);
    clica(janela->getToggle(1));
    const double mostrado = std::stod(campo(1));
    // One class either way: numpy's shares a class below and above the threshold bound it.
    EXPECT_NEAR(mostrado, 100 * v.respostas[ps.size() + i], 100 * 0.02) << "threshold " << limiares[i];
  }
}

TEST_F(JanelaQuantizacaoTest, TeclasRecusadas)
{
  abre(volumeEscrito("teclas", 8, 8, 20, valorSimples), false);
  mostra();
  EXPECT_EQ(campo(0), "-30.000");
  EXPECT_EQ(campo(1), "70.000");
  struct Caso {
    int superior;
    const char* digitado;
    const char* fica;
    float limiar; // the threshold after it
  } valores[] = {
      {1, "80", "8", 8.0f},     // above the largest value
      {1, "-40", "-4", -4.0f},  // "-" reads 0, "-4": taken; "-40" below the smallest, refused
      {1, "50", "50", 50.0f},   {0, "-31", "-3", -3.0f}, // below the smallest
      {0, "60", "6", 6.0f},     // past the upper threshold (a value typed outside percent mode)
      {0, "-10", "-10", -10.0f},
  };
  for (const Caso& c : valores) {
    digita(c.superior, c.digitado);
    EXPECT_EQ(campo(c.superior), c.fica) << c.digitado;
    EXPECT_FLOAT_EQ(c.superior ? janela->getLimiarSuperior() : janela->getLimiarInferior(), c.limiar) << c.digitado;
  }
  // Percent mode: 0 % is taken by the lower field, 101 % refused at its last key.
  clica(janela->getToggle(1));
  digita(0, "0");
  EXPECT_EQ(campo(0), "0");
  EXPECT_FLOAT_EQ(janela->getLimiarInferior(), -30.0f);
  digita(0, "101");
  EXPECT_EQ(campo(0), "10");
}

TEST_F(JanelaQuantizacaoTest, MarcadoresArrastados)
{
  abre(volumeEscrito("marcadores", 8, 8, 20, valorSimples), false);
  mostra();
  GtkWidget* tela = kelgtkWidget(janela->getCanvasHistograma());
  const int w = gtk_widget_get_allocated_width(tela);
  const int y = linhaMarcadores();
  int xs[4], n = 0;
  janela->getMarcadores(xs, &n);
  ASSERT_EQ(n, 2);
  const float M = 70.0f;
  auto valor = [&](int x) { return (x - 16) / static_cast<float>(w - 32) * 2 * M - M; };

  // The upper marker dragged left, still above the lower one.
  keltest::button(tela, GDK_BUTTON_PRESS, 1, xs[0] + 2, y);
  EXPECT_EQ(janela->getMarcador(), 2);
  keltest::motion(tela, xs[0] - 20, y, GDK_BUTTON1_MASK);
  drain();
  EXPECT_FLOAT_EQ(janela->getLimiarSuperior(), valor(xs[0] - 20));
  EXPECT_EQ(campo(1), ([&] {
              char t[32];
              std::snprintf(t, sizeof t, "%.3f", valor(xs[0] - 20));
              return std::string(t);
            })());
  // Below the lower marker: the drag ends and nothing changes.
  const float antes = janela->getLimiarSuperior();
  keltest::motion(tela, xs[1] - 10, y, GDK_BUTTON1_MASK);
  drain();
  EXPECT_EQ(janela->getMarcador(), 0);
  EXPECT_FLOAT_EQ(janela->getLimiarSuperior(), antes);
  EXPECT_FLOAT_EQ(janela->getLimiarInferior(), -30.0f);
  keltest::motion(tela, xs[0] - 40, y, GDK_BUTTON1_MASK);
  drain();
  EXPECT_FLOAT_EQ(janela->getLimiarSuperior(), antes) << "no drag after it ended";
  keltest::button(tela, GDK_BUTTON_RELEASE, 1, xs[0] - 40, y, GDK_BUTTON1_MASK);

  // A press off the marker row picks nothing.
  janela->getMarcadores(xs, &n);
  keltest::button(tela, GDK_BUTTON_PRESS, 1, xs[1], y + 20);
  EXPECT_EQ(janela->getMarcador(), 0);
  keltest::button(tela, GDK_BUTTON_RELEASE, 1, xs[1], y + 20, GDK_BUTTON1_MASK);
  // The lower marker dragged right.
  keltest::button(tela, GDK_BUTTON_PRESS, 1, xs[1] - 2, y);
  EXPECT_EQ(janela->getMarcador(), 4);
  keltest::motion(tela, xs[1] + 15, y, GDK_BUTTON1_MASK);
  drain();
  EXPECT_FLOAT_EQ(janela->getLimiarInferior(), valor(xs[1] + 15));
}

TEST_F(JanelaQuantizacaoTest, ModoSimetrico)
{
  // All values positive: "Simetrico" gives the range from the smallest value to M.
  abre(volumeEscrito("positivos", 6, 6, 20, [](int t, int a) { return 5.0f + static_cast<float>((t + a) % 40); }),
       false);
  mostra();
  clica(janela->getToggle(0));
  EXPECT_FLOAT_EQ(janela->getMinimo(), 5.0f);
  EXPECT_FLOAT_EQ(janela->getMaximo(), 44.0f);
  clica(janela->getToggle(0));
  EXPECT_FLOAT_EQ(janela->getMinimo(), 5.0f);
  EXPECT_FLOAT_EQ(janela->getMaximo(), 44.0f);

  // A symmetric quantiser in symmetric mode: the fields show the share within +- threshold.
  abre(volumeEscrito("simetrico", 6, 6, 20, [](int t, int a) { return static_cast<float>((t * 5 + a) % 41) - 20.0f; }),
       true);
  mostra();
  digita(1, "10");
  EXPECT_EQ(str(KelGetAttribute(janela->getToggle(0), "VALUE")), "ON");
  EXPECT_FLOAT_EQ(janela->getMinimo(), 0.0f);
  EXPECT_FLOAT_EQ(janela->getMaximo(), 20.0f);
  clica(janela->getToggle(1));
  // Values -20..20 evenly: |v| <= 10 is about half of them.
  EXPECT_NEAR(std::stod(campo(1)), 100.0 * 21 / 41, 100.0 * 3 / 41) << campo(1);
  EXPECT_NEAR(std::stod(campo(0)), 0.0, 100.0 * 2 / 41) << campo(0);
  int xs[4], n = 0;
  janela->getMarcadores(xs, &n);
  EXPECT_EQ(n, 4);
  const int w = gtk_widget_get_allocated_width(kelgtkWidget(janela->getCanvasHistograma()));
  EXPECT_EQ(xs[0] + xs[1], 2 * (w / 2)) << "upper markers mirrored about the centre";
}

TEST_F(JanelaQuantizacaoTest, AplicarOkCancelarEFechar)
{
  GravadorMensagens mensagens;
  abre(volumeEscrito("aplicar", 10, 10, 150, valorSimples), false);
  mostra();
  KelElement* navegacao = janela->getBotao(">");
  EXPECT_EQ(str(KelGetAttribute(navegacao, "ACTIVE")), "NO");
  digita(0, "-10");
  digita(1, "20");
  const std::vector<int> antes(janela->getHistograma(1), janela->getHistograma(1) + 256);
  clica(janela->getBotao("Aplicar"));
  EXPECT_EQ(str(KelGetAttribute(navegacao, "ACTIVE")), "YES");
  esperaHistogramas();
  // The page asks for 256 traces of the 100 there are.
  ASSERT_EQ(GravadorMensagens::lista().size(), 1u);
  EXPECT_EQ(GravadorMensagens::lista()[0].second, " Fim do arquivo volumetrico !!!");
  EXPECT_EQ(janela->getPixelPrevia(0, 100, 0), 0x0000FFu) << "code 0 past the end";
  EXPECT_FLOAT_EQ(quantizador->getLimiarInferior(), -10.0f);
  EXPECT_FLOAT_EQ(quantizador->getLimiarSuperior(), 20.0f);
  // The applied histogram: every sample counted again under the new thresholds.
  const std::vector<int> depois(janela->getHistograma(1), janela->getHistograma(1) + 256);
  EXPECT_NE(antes, depois);
  long total = 0;
  for (int c : depois)
    total += c;
  EXPECT_EQ(total, 10L * 10 * 150);
  // The preview: column 0 is the first trace, its top row sample 0, in both quantisations.
  unsigned char r, g, b;
  Quantizador q(*quantizador);
  float amostra = valorSimples(0, 0);
  unsigned char codigo;
  q.quantiza(&amostra, &codigo, 1);
  PreviaSegY::corDoCodigo(codigo, &r, &g, &b);
  EXPECT_EQ(janela->getPixelPrevia(1, 0, 149), (unsigned(r) << 16 | unsigned(g) << 8 | b));
  Quantizador inicial(-30.0f, 70.0f, -30.0f, 70.0f, 0);
  inicial.quantiza(&amostra, &codigo, 1);
  PreviaSegY::corDoCodigo(codigo, &r, &g, &b);
  EXPECT_EQ(janela->getPixelPrevia(0, 0, 149), (unsigned(r) << 16 | unsigned(g) << 8 | b));
  fotografa(janela->getDialogo(), "janela_quantizacao.png");

  // ">" moves the page one trace on: column 0 now shows the second trace.
  clica(navegacao);
  amostra = valorSimples(1, 0);
  inicial.quantiza(&amostra, &codigo, 1);
  PreviaSegY::corDoCodigo(codigo, &r, &g, &b);
  EXPECT_EQ(janela->getPixelPrevia(0, 0, 149), (unsigned(r) << 16 | unsigned(g) << 8 | b));

  // The modal run: "Ok" 0, "Cancelar" 1, the close box 2.
  struct Caso {
    const char* saida;
    int resultado;
  } casos[] = {{"Ok", 0}, {"Cancelar", 1}, {"fecha", 2}};
  for (const Caso& c : casos) {
    abre(volumeEscrito("aplicar", 10, 10, 150, valorSimples), false);
    JanelaQuantizacao* j = janela.get();
    keltest::answerLater(c.saida, [j, c]() {
      if (keltest::shownPopup() != j->getDialogo())
        return false;
      if (std::string(c.saida) == "fecha")
        keltest::closeBox(kelgtkWidget(j->getDialogo()));
      else
        clicaBotao(j->getBotao(c.saida));
      return true;
    });
    EXPECT_EQ(janela->executa(), c.resultado) << c.saida;
  }
}

TEST_F(JanelaQuantizacaoTest, HistogramaSalvoSemLerAmostras)
{
  const std::string caminho = volumeEscrito("salvo", 4, 4, 10, valorSimples);
  janela.reset();
  arquivo.reset(new ArquivoDVP(caminho.c_str()));
  std::vector<int> salvo(256);
  for (int i = 0; i < 256; ++i)
    salvo[static_cast<size_t>(i)] = (i * 37) % 11;
  arquivo->setHistogramaSalvo(salvo.data(), 256);
  // Without its samples the file could not be read at all.
  std::remove((pastaDeTeste("quantizacao_salvo") + "/vol.dat").c_str());
  quantizador.reset(new Quantizador(-30.0f, 70.0f, -30.0f, 70.0f, 0));
  janela.reset(new JanelaQuantizacao(quantizador.get(), arquivo.get(), *arquivo->getGrid()));
  EXPECT_EQ(std::vector<int>(janela->getHistograma(0), janela->getHistograma(0) + 256), salvo);
  EXPECT_EQ(std::vector<int>(janela->getHistograma(1), janela->getHistograma(1) + 256), salvo);
}

TEST_F(JanelaQuantizacaoTest, ArquivosSemNadaADividir)
{
  GravadorMensagens mensagens;
  // All samples 0: M is 0 and the smallest is the largest; few traces and samples.
  abre(volumeEscrito("zeros", 2, 2, 5, [](int, int) { return 0.0f; }), false);
  EXPECT_EQ(str(KelGetAttribute(janela->getCanvasPrevia(), "YMAX")), "0");
  mostra();
  int xs[4], n = 0;
  janela->getMarcadores(xs, &n);
  const int w = gtk_widget_get_allocated_width(kelgtkWidget(janela->getCanvasHistograma()));
  EXPECT_EQ(xs[0], 16 + (w - 32) / 2);
  clica(janela->getToggle(1));
  EXPECT_EQ(campo(1).find("nan"), std::string::npos) << campo(1);
  clica(janela->getToggle(0));
  clica(janela->getBotao("Aplicar"));
  // The four traces and then the end of the file.
  ASSERT_FALSE(GravadorMensagens::lista().empty());
  EXPECT_EQ(GravadorMensagens::lista().back().first, "Quantização");
  EXPECT_EQ(GravadorMensagens::lista().back().second, " Fim do arquivo volumetrico !!!");
  EXPECT_EQ(janela->getPixelPrevia(0, 200, 0), 0x0000FFu) << "code 0 past the end";
  janela->desenhaHistogramas();
  janela->desenhaPrevia();
}

TEST_F(JanelaQuantizacaoTest, AmostrasNaoFinitasFicamForaDaFaixaMostrada)
{
  // The values of valorSimples (-30 to 70) with one +inf, one -inf and one NaN among them: the
  // range shown and the default thresholds are the finite samples', the others are counted,
  // and the histogram gives +inf the top code and -inf the bottom one.
  abre(volumeEscrito("nao_finitos", 6, 6, 40,
                     [](int traco, int amostra) {
                       if (traco == 4 && amostra == 9)
                         return INFINITY;
                       if (traco == 20 && amostra == 0)
                         return -INFINITY;
                       if (traco == 35 && amostra == 39)
                         return NAN;
                       return valorSimples(traco, amostra);
                     }),
       true);
  EXPECT_EQ(arquivo->getMenorValor(), -30.0f);
  EXPECT_EQ(arquivo->getMaiorValor(), 70.0f);
  mostra();
  std::vector<std::string> rotulos;
  for (KelElement* r : todos(janela->getDialogo(), KEL_CLASS_LABEL))
    rotulos.push_back(str(KelGetAttribute(r, "TITLE")));
  auto mostrado = [&](const std::string& texto) {
    return std::find(rotulos.begin(), rotulos.end(), texto) != rotulos.end();
  };
  EXPECT_TRUE(mostrado("-30.000"));
  EXPECT_TRUE(mostrado("70.000"));
  EXPECT_TRUE(mostrado("NaN: 1   +inf: 1   -inf: 1"));
  EXPECT_FLOAT_EQ(janela->getLimiarInferior(), 0.0f);
  EXPECT_FLOAT_EQ(janela->getLimiarSuperior(), 70.0f);
  EXPECT_EQ(std::stof(campo(1)), 70.0f) << campo(1);
  // Symmetric codes 0 to 254 about 127: the finite samples spread over both halves, not one code.
  const int* h = janela->getHistograma(0);
  int classes = 0;
  long total = 0;
  for (int c = 0; c < 256; ++c) {
    classes += h[c] > 0;
    total += h[c];
  }
  EXPECT_EQ(total, 6L * 6 * 40);
  EXPECT_GT(classes, 50);
  EXPECT_GE(h[254], 1) << "+inf at the top code";
  EXPECT_GE(h[0], 1) << "-inf at the bottom code";
}

// A histogram the file does not keep is made on a thread: the dialog is on screen and answers
// while it is made, says so in its place, and fills in when the thread's end wakes the loop, also
// inside the modal run; a dialog closed first keeps nothing in the file.
TEST_F(JanelaQuantizacaoTest, HistogramaFeitoPorUmaThread)
{
  abre(volumeEscrito("thread", 20, 20, 300, valorSimples), false);
  // No step of the loop has run since the dialog was made: the histogram is under way.
  ASSERT_TRUE(janela->calculandoHistograma(0));
  EXPECT_FALSE(janela->calculandoHistograma(1));
  for (int i = 0; i < 256; ++i)
    ASSERT_EQ(janela->getHistograma(0)[i], 0) << i;
  showAndWait(janela->getDialogo());
  keltest::focusWindow(kelgtkWidget(janela->getDialogo()));
  drain();
  // Its place on the histogram canvas holds the text, drawn in black on white.
  auto pretosNaMetadeDeCima = [&] {
    GtkWidget* c = kelgtkWidget(janela->getCanvasHistograma());
    const std::vector<unsigned char> rgb = rgbOnScreen(c);
    const int w = gtk_widget_get_allocated_width(c), h = gtk_widget_get_allocated_height(c);
    int pretos = 0;
    for (int y = 0; y < h / 2 - 16; ++y)
      for (int x = 0; x < w; ++x)
        pretos += rgb.size() == static_cast<size_t>(3 * w * h) && rgb[3 * (y * w + x)] < 64;
    return pretos;
  };
  ASSERT_TRUE(janela->calculandoHistograma(0));
  janela->desenhaHistogramas();
  settle();
  EXPECT_GT(pretosNaMetadeDeCima(), 0) << "the text";
  fotografa(janela->getDialogo(), "janela_quantizacao_calculando.png");
  // The percent mode answers meanwhile.
  clica(janela->getToggle(1));
  EXPECT_EQ(str(KelGetAttribute(janela->getToggle(1), "VALUE")), "ON");
  esperaHistogramas();
  long total = 0;
  for (int i = 0; i < 256; ++i)
    total += janela->getHistograma(0)[i];
  EXPECT_EQ(total, 20L * 20 * 300);
  EXPECT_EQ(std::vector<int>(janela->getHistograma(1), janela->getHistograma(1) + 256),
            std::vector<int>(janela->getHistograma(0), janela->getHistograma(0) + 256));
  // Kept in the file for the next dialog.
  std::vector<int> salvo(256);
  ASSERT_TRUE(arquivo->getHistogramaSalvo(salvo.data()));
  EXPECT_EQ(salvo, std::vector<int>(janela->getHistograma(0), janela->getHistograma(0) + 256));
  // The percentages now follow the histogram: the upper threshold, the largest value, is 100 %.
  EXPECT_EQ(campo(1), "100.000");
  janela->desenhaHistogramas();
  settle();
  EXPECT_GT(pretosNaMetadeDeCima(), 0) << "bars";

  // Closed before its thread handed the histogram over: nothing kept, nothing left running.
  abre(volumeEscrito("fechada", 20, 20, 300, valorSimples), false);
  ASSERT_TRUE(janela->calculandoHistograma(0));
  janela.reset();
  EXPECT_EQ(processos_numero(), 0);
  EXPECT_EQ(arquivo->getNClassesHistogramaSalvo(), 0);

  // The modal run: the histogram fills in while the dialog waits for the user.
  abre(volumeEscrito("modal", 20, 20, 300, valorSimples), false);
  JanelaQuantizacao* j = janela.get();
  long visto = 0;
  keltest::answerLater("histograma", [j, &visto]() {
    if (keltest::shownPopup() != j->getDialogo() || j->calculandoHistograma())
      return false;
    for (int i = 0; i < 256; ++i)
      visto += j->getHistograma(0)[i];
    clicaBotao(j->getBotao("Ok"));
    return true;
  });
  EXPECT_EQ(janela->executa(), 0);
  EXPECT_EQ(visto, 20L * 20 * 300);
}
