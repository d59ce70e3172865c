// The 1D transfer-function editor under Xvfb, driven by real presses, drags and clicks on its
// canvas and controls, with a stand-in owner that counts the reports: the opacity under the
// pointer at the curve's ends and in the strip, the ramps of a drag both ways, marks removed or
// added in the strip, the read-out at the right edge and with or without a data value, mark
// outlines and histogram rows read back as pixels, the automatic update, a volume that left the
// project, and a picture of the editor with histogram and marks.
#include "ApoioEditoresLut.h"

#include "JanelaLut1D.h"
#include "Lut1D.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

class JanelaLut1DTest : public EditorLutFixture<JanelaLut1D> {
protected:
  void SetUp() override
  {
    EditorLutFixture::SetUp();
    RespostaCorTeste::instala(true, 10, 20, 30);
    tabela.reset(new Lut1D(256));
    tabela->setNome("tabela_1d");
    janela.reset(new JanelaLut1D(&dono));
    janela->setLut1D(tabela.get());
    mostraEditor();
  }

  std::string leitura()
  {
    return str(KelGetAttribute(keltest::findOfClass(janela->getDialogo(), KEL_CLASS_LABEL), "TITLE"));
  }
  KelElement* toggle(int n) { return keltest::findOfClass(janela->getDialogo(), KEL_CLASS_TOGGLE, n); }
  KelElement* botao(int n) { return keltest::findOfClass(janela->getDialogo(), KEL_CLASS_BUTTON, n); }
  float s() const { return static_cast<float>(W) / 256.0f; }
  float opacidade(int y) const { return static_cast<float>(H - std::min(y, H - 15) - 15) / static_cast<float>(H - 15); }

  std::unique_ptr<Lut1D> tabela;
};

// The canvas is 290 x 270 with its border; inside it the editor draws on what the resize gave.
TEST_F(JanelaLut1DTest, CanvasDoTamanhoInicialETituloDaTabela)
{
  EXPECT_STREQ(KelGetAttribute(janela->getCanvas(), "RASTERSIZE"), "290x270");
  EXPECT_EQ(W, gtk_widget_get_allocated_width(canvas));
  EXPECT_EQ(H, gtk_widget_get_allocated_height(canvas));
  EXPECT_GE(W, 286);
  EXPECT_GE(H, 266);
  EXPECT_STREQ(KelGetAttribute(janela->getDialogo(), "TITLE"), "tabela_1d");
  EXPECT_STREQ(KelGetAttribute(toggle(0), "ACTIVE"), "NO");
  EXPECT_STREQ(KelGetAttribute(botao(1), "ACTIVE"), "NO");
}

TEST_F(JanelaLut1DTest, PressaoEsquerdaDaAOpacidadeSobOPonteiro)
{
  const struct {
    int x, y;
    float opacidade;
  } casos[] = {{50, 0, 1.0f}, {60, H - 15, 0.0f}, {70, H - 8, 0.0f}, {80, (H - 15) / 2, 0.5f}};
  for (const auto& c : casos) {
    const int entrada = static_cast<int>(c.x / s());
    tabela->setOpacidade(entrada, 0.25f);
    pressiona(1, c.x, c.y);
    solta(1, c.x, c.y);
    EXPECT_NEAR(tabela->getOpacidade(entrada), c.opacidade, 1.0 / (H - 15)) << c.x << "," << c.y;
  }
  EXPECT_EQ(dono.avisos, 4);
  EXPECT_EQ(dono.ultimaOrigem, janela.get());
}

TEST_F(JanelaLut1DTest, ArrasteTracaRampaNosDoisSentidos)
{
  for (bool volta : {false, true}) {
    for (int i = 0; i < 256; ++i)
      tabela->setOpacidade(i, 0.5f);
    const int xa = volta ? 40 : 10, ya = volta ? 200 : 20, xb = volta ? 10 : 40, yb = volta ? 20 : 200;
    pressiona(1, xa, ya);
    move(xb, yb, GDK_BUTTON1_MASK);
    solta(1, xb, yb);
    // Columns 11 to 40 along the ramp from (10, 20) to (40, 200); the last column of an entry
    // wins. Only the press sets the pressed column's own entry.
    std::vector<float> esperado(256, 0.5f);
    esperado[static_cast<size_t>(xa / s())] = opacidade(ya);
    const float o0 = opacidade(20), o1 = opacidade(200);
    for (int p = 11; p <= 40; ++p)
      esperado[static_cast<size_t>(p / s())] = o0 + (p - 10) * (o1 - o0) / 30;
    for (int i = 0; i < 256; ++i)
      ASSERT_NEAR(tabela->getOpacidade(i), esperado[static_cast<size_t>(i)], 1e-6) << "entrada " << i << (volta ? " (volta)" : "");
  }
  // The release ended the drag: motion alone changes nothing.
  const float antes = tabela->getOpacidade(static_cast<int>(100 / s()));
  move(100, 10);
  EXPECT_EQ(tabela->getOpacidade(static_cast<int>(100 / s())), antes);
}

TEST_F(JanelaLut1DTest, BotaoDireitoNaFaixaRemoveOuAcrescentaMarca)
{
  const int x100 = static_cast<int>(std::ceil((100 - 0.5f) * s())); // rounds to entry 100
  ASSERT_EQ(static_cast<int>(x100 / s() + 0.5f), 100);
  // A mark 2 entries away goes; 3 entries away the colour dialog is asked.
  tabela->insereMarca(102, 1, 0, 0);
  pressiona(3, x100, H - 5);
  EXPECT_EQ(tabela->getNumMarcas(), 0);
  EXPECT_EQ(RespostaCorTeste::chamadas(), 0);
  tabela->insereMarca(103, 1, 0, 0);
  pressiona(3, x100, H - 5);
  ASSERT_EQ(tabela->getNumMarcas(), 2);
  EXPECT_EQ(RespostaCorTeste::chamadas(), 1);
  EXPECT_EQ(tabela->getMarca(0).indice, 100);
  EXPECT_NEAR(tabela->getMarca(0).g, 20 / 255.0f, 1e-6);
  // Cancelled: no mark, the owner still told.
  RespostaCorTeste::instala(false);
  const int avisos = dono.avisos;
  pressiona(3, static_cast<int>(30 * s()), H - 5);
  EXPECT_EQ(tabela->getNumMarcas(), 2);
  EXPECT_EQ(RespostaCorTeste::chamadas(), 1);
  EXPECT_EQ(dono.avisos, avisos + 1);
  // At the right edge the rounded entry would be 256: the mark goes at 255.
  RespostaCorTeste::instala(true, 1, 2, 3);
  pressiona(3, W - 1, H - 2);
  ASSERT_EQ(tabela->getNumMarcas(), 3);
  EXPECT_EQ(tabela->getMarca(2).indice, 255);
  // Above the strip the right button does nothing.
  pressiona(3, 150, H - 40);
  EXPECT_EQ(tabela->getNumMarcas(), 3);
  EXPECT_EQ(RespostaCorTeste::chamadas(), 1);
}

TEST_F(JanelaLut1DTest, LeituraDaEntradaSobOPonteiro)
{
  tabela->setCorOpacidadeBytes(255, 10, 20, 30, 51);
  move(W, 100);
  EXPECT_EQ(leitura(), "[255]\t R:10\t G:20\t B:30\t A:0.20 \nValor: N/D");
  // A volume without a quantiser gives no value either; one with a quantiser gives code 7's.
  auto semQ = volumeDe(4, 1, 1, [](int) { return 1; });
  auto comQ = volumeDe(4, 1, 1, [](int) { return 1; }, 0.0f, 255.0f);
  dono.volumes = {semQ.get(), comQ.get()};
  dono.escolha = semQ.get();
  clicaBotao(botao(0));
  drain();
  move(static_cast<int>(7.2f * s()), 100);
  EXPECT_EQ(leitura().substr(0, 5), "[007]");
  EXPECT_NE(leitura().find("\nValor: N/D"), std::string::npos) << leitura();
  dono.escolha = comQ.get();
  clicaBotao(botao(0));
  drain();
  move(static_cast<int>(7.2f * s()), 100);
  EXPECT_NE(leitura().find("\nValor: 7.500000"), std::string::npos) << leitura();
  // Out of the canvas nothing changes.
  move(W + 3, 100);
  EXPECT_NE(leitura().find("[007]"), std::string::npos);
}

TEST_F(JanelaLut1DTest, ContornoDasMarcasBrancoOuPreto)
{
  tabela->insereMarca(60, 100 / 255.0f, 100 / 255.0f, 54 / 255.0f);
  tabela->insereMarca(180, 100 / 255.0f, 100 / 255.0f, 55 / 255.0f);
  janela->desenha();
  PixelsCanvas p(janela->getCanvas());
  EXPECT_EQ(p.rgbDeBaixo(static_cast<int>(60 * s()), 1), 0xFFFFFFu);
  EXPECT_EQ(p.rgbDeBaixo(static_cast<int>(180 * s()), 1), 0x000000u);
  // Inside, the mark's own colour.
  EXPECT_EQ(p.rgbDeBaixo(static_cast<int>(60 * s()), 6), 0x646436u);
}

TEST_F(JanelaLut1DTest, HistogramaDoVolumeAtrasDaCurva)
{
  // Code 40 the most frequent (8 samples), code 200 half as frequent, code 0 a single one.
  const int codigos[13] = {40, 40, 40, 40, 40, 40, 40, 40, 200, 200, 200, 200, 0};
  auto v = volumeDe(13, 1, 1, [&](int k) { return codigos[k]; });
  dono.volumes = {v.get()};
  dono.escolha = v.get();
  clicaBotao(botao(0));
  drain();
  EXPECT_STREQ(KelGetAttribute(toggle(0), "ACTIVE"), "YES");
  const int avisos = dono.avisos;
  clicaBotao(toggle(0));
  drain();
  EXPECT_EQ(dono.avisos, avisos + 1); // told whatever the automatic flag
  const unsigned char* r = janela->getImagemHistograma(0);
  for (int linha = 0; linha < 256; ++linha) {
    ASSERT_EQ(r[linha * 256 + 40], 127) << linha;
    ASSERT_EQ(r[linha * 256 + 200], linha < 128 ? 127 : 255) << linha;
    ASSERT_EQ(r[linha * 256 + 0], linha < 32 ? 127 : 255) << linha;
    ASSERT_EQ(r[linha * 256 + 100], 255) << linha;
  }
  PixelsCanvas p(janela->getCanvas());
  const int x40 = static_cast<int>((40 + 0.5) * W / 256.0), x100 = static_cast<int>((100 + 0.5) * W / 256.0);
  EXPECT_EQ(p.rgbDeBaixo(x40, 140), 0x7F7F7Fu);
  EXPECT_EQ(p.rgbDeBaixo(x100, 140), 0xFFFFFFu);
  // The picture: a bell of codes behind a ramp, with three marks.
  auto sino = volumeDe(200, 50, 1, [](int k) { return (k % 97 + k % 89 + k % 71) * 255 / 254; });
  dono.volumes.push_back(sino.get());
  dono.escolha = sino.get();
  clicaBotao(botao(0));
  drain();
  for (int k : {0, 1, 2})
    tabela->insereMarca(40 + 80 * k, k == 0 ? 1.0f : 0.0f, k == 1 ? 1.0f : 0.0f, k == 2 ? 1.0f : 0.0f);
  for (int i = 0; i < 256; ++i)
    tabela->setOpacidade(i, static_cast<float>(i) / 255.0f);
  janela->desenha();
  PixelsCanvas(janela->getCanvas()).salva("janela_lut1d_histograma.png");

  // A volume without codes: a white image, nothing divided.
  std::unique_ptr<VolumeUChar> vazio(new VolumeUChar());
  dono.volumes.push_back(vazio.get());
  dono.escolha = vazio.get();
  clicaBotao(botao(0));
  drain();
  for (int i = 0; i < 256 * 256; ++i)
    ASSERT_EQ(janela->getImagemHistograma(1)[i], 255) << i;
}

TEST_F(JanelaLut1DTest, AtualizacaoManualSoInformaComAtualizar)
{
  clicaBotao(toggle(1));
  drain();
  EXPECT_STREQ(KelGetAttribute(botao(1), "ACTIVE"), "YES");
  const int avisos = dono.avisos;
  pressiona(1, 100, 30);
  move(150, 60, GDK_BUTTON1_MASK);
  solta(1, 150, 60);
  EXPECT_NEAR(tabela->getOpacidade(static_cast<int>(150 / s())), opacidade(60), 1e-6);
  EXPECT_EQ(dono.avisos, avisos);
  clicaBotao(botao(1));
  drain();
  EXPECT_EQ(dono.avisos, avisos + 1);
  clicaBotao(toggle(1));
  drain();
  EXPECT_EQ(dono.avisos, avisos + 2);
  EXPECT_STREQ(KelGetAttribute(botao(1), "ACTIVE"), "NO");
}

TEST_F(JanelaLut1DTest, VolumeQueDeixouOProjetoEEsquecido)
{
  auto v = volumeDe(16, 1, 1, [](int k) { return k; }, 0.0f, 255.0f);
  dono.volumes = {v.get()};
  dono.escolha = v.get();
  clicaBotao(botao(0));
  drain();
  ASSERT_EQ(janela->getVolumePrimario(), v.get());
  dono.volumes.clear(); // removed from the project
  move(20, 100);
  EXPECT_NE(leitura().find("Valor: N/D"), std::string::npos);
  EXPECT_EQ(janela->getVolumePrimario(), nullptr);
  const int avisos = dono.avisos;
  clicaBotao(toggle(0)); // histogram on: nothing without a volume
  drain();
  EXPECT_EQ(dono.avisos, avisos);

  // Hidden: the table and the volume are forgotten; the histogram toggle stays active.
  janela->esconde();
  EXPECT_EQ(janela->getLut1D(), nullptr);
  EXPECT_STREQ(KelGetAttribute(toggle(0), "ACTIVE"), "YES");
  janela->desenha(); // without a table nothing is drawn
  pressiona(1, 10, 10);
  move(20, 20, GDK_BUTTON1_MASK);
  EXPECT_EQ(dono.avisos, avisos);
}

} // namespace

namespace {

// The toolkit's own colour dialog behind the strip: OK keeps the colour it started from (the
// entry's), Cancel adds nothing.
TEST_F(JanelaLut1DTest, DialogoDeCorDoToolkit)
{
  setRespostaCor(nullptr);
  const int x = static_cast<int>(100.2f * s());
  for (const char* botao : {"KelGetColorCancelButton", "KelGetColorOkButton"}) {
    const std::string nome = botao;
    keltest::answerLater(nome, [nome]() {
      KelElement* d = keltest::shownPopup();
      KelElement* b = KelGetHandle(nome.c_str());
      if (d == nullptr || b == nullptr || kelgtkWidget(b) == nullptr)
        return false;
      keltest::click(kelgtkWidget(b), 5, 5);
      return true;
    });
    pressiona(3, x, H - 5);
    drain();
  }
  ASSERT_EQ(tabela->getNumMarcas(), 1);
  EXPECT_EQ(tabela->getMarca(0).indice, 100);
  EXPECT_NEAR(tabela->getMarca(0).r, 100 / 255.0f, 1e-6);
  EXPECT_NEAR(tabela->getMarca(0).b, 100 / 255.0f, 1e-6);
}

} // namespace
