// The SEG-Y reading-parameters dialog driven by real clicks and typing on files segyio wrote
// (and one the program signed): its fields, toggles and read-out against segyio's headers after
// opening and navigating, the preview's top row against segyio's samples, another key byte and
// the byte order applied, refused positions, and the results of a modal run. A picture of the
// dialog is saved.
#include "ApoioLevantamentoPartes.h"
#include "ApoioPreviaSegY.h"
#include "ApoioProcesso.h"
#include "KelEventHelpers.h"
#include "KelGuiFixture.h"
#include "KelModalHelpers.h"

#include "ArquivoMultiSegY.h"
#include "ArquivoSegY.h"
#include "ExcecaoBase.h"
#include "JanelaArquivoSegY.h"
#include "JanelaProcesso.h"
#include "LevantamentoEmPartes.h"
#include "SegY.h"
#include "SegY3D.h"
#include "gr.h"
#include "kelctrl.h"
#include "ApoioRequisitos.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using apoio_previa::Arquivo;

// The window never deletes its reader: as the program's callers do, the test keeps it, and it
// goes with the window unless the test hands it on (cede).
class JanelaSegYTeste : public JanelaArquivoSegY {
public:
  JanelaSegYTeste() = default;
  explicit JanelaSegYTeste(const char* caminho) : JanelaArquivoSegY(caminho), leitor(getSegY()) {}
  explicit JanelaSegYTeste(const std::vector<std::string>& partes) : JanelaArquivoSegY(partes), leitor(getSegY()) {}
  KelElement* caixa() const { return dialogo; }
  SegY* cede() { return leitor.release(); }

private:
  std::unique_ptr<SegY> leitor;
};

class JanelaArquivoSegYTest : public KelGuiFixture {
protected:
  void SetUp() override
  {
    KelGuiFixture::SetUp();
    if (apoio_previa::arquivos().empty())
      FALTA_REQUISITO("python3-segyio");
  }
  void TearDown() override
  {
    keltest::endPendingSteps();
    KelGuiFixture::TearDown();
  }

  static const Arquivo& arquivo(const char* nome) { return apoio_previa::arquivos().at(nome); }

  static KelElement* campo(const JanelaSegYTeste& j, int i) { return keltest::findOfClass(j.caixa(), KEL_CLASS_TEXT, i); }
  static KelElement* alterna(const JanelaSegYTeste& j, int i)
  {
    return keltest::findOfClass(j.caixa(), KEL_CLASS_TOGGLE, i);
  }
  // Ok, Aplicar, Cancelar, |<, >, >>.
  static KelElement* botao(const JanelaSegYTeste& j, int i) { return keltest::findOfClass(j.caixa(), KEL_CLASS_BUTTON, i); }
  static KelElement* tela(const JanelaSegYTeste& j) { return keltest::findOfClass(j.caixa(), KEL_CLASS_CANVAS); }
  static std::string leitura(const JanelaSegYTeste& j)
  {
    return str(KelGetAttribute(keltest::findOfClass(j.caixa(), KEL_CLASS_LABEL, 7), "TITLE"));
  }
  static std::string valor(KelElement* e) { return str(KelGetAttribute(e, "VALUE")); }
  // The "Arquivo" frame's text.
  static std::string quadro(const JanelaSegYTeste& j)
  {
    for (int i = 0;; ++i) {
      KelElement* l = keltest::findOfClass(j.caixa(), KEL_CLASS_LABEL, i);
      if (l == nullptr)
        return std::string();
      const std::string t = str(KelGetAttribute(l, "TITLE"));
      if (t.rfind("Formato:", 0) == 0)
        return t;
    }
  }
  // The count of nodes goes on beside the dialog, a batch of trace headers at a time.
  static void esperaContagem(const JanelaSegYTeste& j)
  {
    const gint64 limite = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
    while (quadro(j).find("contando") != std::string::npos && g_get_monotonic_time() < limite) {
      g_usleep(1000);
      drain();
    }
  }

  static void clica(KelElement* e)
  {
    keltest::click(kelgtkWidget(e), 4, 4);
    drain();
  }
  static void digita(const JanelaSegYTeste& j, int i, const char* texto)
  {
    KelSetFocus(campo(j, i));
    drain();
    keltest::retype(kelgtkWidget(j.caixa()), texto);
    drain();
    EXPECT_EQ(valor(campo(j, i)), texto);
  }

  // The read-out segyio's headers give for a trace, with the dialog's key bytes.
  static std::string leituraEsperada(const Arquivo& a, int traco, int bl, int bx, int cx, int cy)
  {
    char t[1024];
    std::snprintf(t, sizeof t, "INLINE:          %ld\nCROSSLINE: %ld\nCoord. X:        %.2f\nCoord. Y:        %.2f\n",
                  a.valor(traco, bl), a.valor(traco, bx), a.coordenada(traco, cx), a.coordenada(traco, cy));
    return t;
  }

  // The preview's top row, as drawn on the canvas, against segyio's samples at row p of the
  // traces its columns show.
  static void comparaTopo(const JanelaSegYTeste& j, const Arquivo& a, int lidos, int p, const std::string& onde)
  {
    GrCanvas* anterior = grGetActiveCanvas();
    GrCanvas* c = grCreateCanvas(grDriverKelCanvas(), tela(j));
    ASSERT_NE(c, nullptr);
    grActivateCanvas(c);
    int w = 0, h = 0;
    grGetCanvasSize(&w, &h, nullptr, nullptr);
    ASSERT_GT(w, 0);
    std::vector<unsigned char> r(static_cast<size_t>(w)), g(r), b(r);
    grGetImageRGB(r.data(), g.data(), b.data(), 0, h - 1, w, 1);
    grDestroyCanvas(c);
    if (anterior)
      grActivateCanvas(anterior);
    // The image's 256 columns are stretched over the canvas's width (the scroll bar takes
    // its share of the size asked for): each pixel shows its column or, where the stretch
    // rounds the other way, a neighbour.
    EXPECT_GE(w, 200) << onde;
    const float maior = apoio_previa::maiorDaJanela(a, lidos);
    for (int x = 0; x < w; ++x) {
      const int coluna = x * 256 / w;
      const std::array<int, 3> visto = {r[static_cast<size_t>(x)], g[static_cast<size_t>(x)], b[static_cast<size_t>(x)]};
      bool achou = false;
      for (int c = std::max(coluna - 1, 0); c <= std::min(coluna + 1, 255) && !achou; ++c)
        achou = visto == apoio_previa::corEsperada(a.amostra(apoio_previa::tracoDaColuna(c, lidos), p), maior);
      ASSERT_TRUE(achou) << onde << ": pixel " << x << " of " << w << ", column " << coluna;
    }
  }
};

TEST_F(JanelaArquivoSegYTest, AbreNavegaEAplicaOutroByteComoOSegyioLe)
{
  const Arquivo& a = arquivo("f1_big");
  JanelaSegYTeste j(a.caminho.c_str());
  showAndWait(j.caixa());
  EXPECT_EQ(str(KelGetAttribute(j.caixa(), "TITLE")), "Parâmetros de Leitura de Arquivo SEGY");
  const char* const campos[] = {"193", "197", "181", "185"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(valor(campo(j, i)), campos[i]);
  EXPECT_EQ(valor(alterna(j, 0)), "ON");
  EXPECT_EQ(valor(alterna(j, 1)), "ON");
  // The read-out is filled at once: the keys of the first page's last trace.
  EXPECT_EQ(leitura(j), leituraEsperada(a, 255, 193, 197, 181, 185));
  EXPECT_EQ(str(KelGetAttribute(tela(j), "YMAX")), "22");
  comparaTopo(j, a, 256, 0, "opened");

  struct Passo {
    int botao;
    int lidos;
  };
  const Passo passos[] = {{4, 257}, {5, 385}, {3, 256}, {4, 257}};
  for (const Passo& s : passos) {
    clica(botao(j, s.botao));
    const std::string onde = str(KelGetAttribute(botao(j, s.botao), "TITLE"));
    const int ultimo = std::min(s.lidos, a.tracos()) - 1;
    EXPECT_EQ(leitura(j), leituraEsperada(a, ultimo, 193, 197, 181, 185)) << onde;
    comparaTopo(j, a, s.lidos, 0, onde);
  }

  // Inline at byte 9, typed and applied: the first page again, read with the new key.
  digita(j, 0, "9");
  clica(botao(j, 1));
  EXPECT_EQ(leitura(j), leituraEsperada(a, 255, 9, 197, 181, 185));
  EXPECT_EQ(j.getSegY()->getByteLine(), 9);

  // The wheel moves the bar; the top row then shows the sample there.
  for (int i = 0; i < 25; ++i)
    keltest::wheel(kelgtkWidget(tela(j)), GDK_SCROLL_DOWN, 10, 10, 0, 0);
  drain();
  const int p = KelGetInt(tela(j), "POSY");
  EXPECT_GT(p, 0);
  comparaTopo(j, a, 256, p, "scrolled");
  GdkPixbuf* foto = keltest::grabWidget(kelgtkWidget(j.caixa()));
  savePicture(foto, "janela_arquivo_segy.png");
  g_object_unref(foto);
}

TEST_F(JanelaArquivoSegYTest, SwapDesligadoLeOArquivoLittleEndian)
{
  const Arquivo& a = arquivo("f5_little");
  // The format code read both ways tells the byte order: the dialog opens with the swap off,
  // says so, and the first page reads without a word.
  GravadorMensagens mensagens;
  JanelaSegYTeste j(a.caminho.c_str());
  EXPECT_TRUE(GravadorMensagens::lista().empty());
  showAndWait(j.caixa());
  EXPECT_EQ(valor(alterna(j, 1)), "OFF");
  EXPECT_NE(str(KelGetAttribute(keltest::findOfClass(j.caixa(), KEL_CLASS_LABEL, 6), "TITLE"))
                .find("Formato: 5 (IEEE ponto flutuante, 4 bytes)\nOrdem dos bytes: little-endian\n"),
            std::string::npos);
  // The user may turn the swap on (the format is then no format) and back off.
  clica(alterna(j, 1));
  EXPECT_EQ(valor(alterna(j, 1)), "ON");
  clica(botao(j, 1));
  GravadorMensagens::lista().clear();
  clica(alterna(j, 1));
  EXPECT_EQ(valor(alterna(j, 1)), "OFF");
  clica(botao(j, 1));
  EXPECT_FALSE(j.getSegY()->getSwap());
  EXPECT_EQ(j.getSegY()->getNumAmostras(), 100);
  EXPECT_EQ(leitura(j), leituraEsperada(a, 255, 193, 197, 181, 185));
  EXPECT_EQ(str(KelGetAttribute(tela(j), "YMAX")), "0") << "fewer samples than rows";
  comparaTopo(j, a, 256, 0, "applied");
  // The coordinate scalar off: coordinates as stored.
  clica(alterna(j, 0));
  clica(botao(j, 1));
  char x[64];
  std::snprintf(x, sizeof x, "Coord. X:        %.2f\n", static_cast<double>(a.valor(255, 181)));
  EXPECT_NE(leitura(j).find(x), std::string::npos) << leitura(j);
}

TEST_F(JanelaArquivoSegYTest, ArquivoAssinadoAbreComSeusParametros)
{
  const Arquivo& a = arquivo("assinado");
  JanelaSegYTeste j(a.caminho.c_str());
  showAndWait(j.caixa());
  const char* const campos[] = {"9", "13", "73", "77"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(valor(campo(j, i)), campos[i]);
  EXPECT_EQ(valor(alterna(j, 0)), "ON");
  EXPECT_EQ(valor(alterna(j, 1)), "OFF");
  comparaTopo(j, a, 256, 0, "opened");
  clica(botao(j, 4));
  EXPECT_EQ(leitura(j), leituraEsperada(a, a.tracos() - 1, 9, 13, 73, 77));
  comparaTopo(j, a, 257, 0, ">");
}

TEST_F(JanelaArquivoSegYTest, Posicao28RecusadaEmCadaCampo)
{
  const Arquivo& a = arquivo("f1_big");
  JanelaSegYTeste j(a.caminho.c_str());
  showAndWait(j.caixa());
  GravadorMensagens mensagens;
  const char* const nomes[] = {"Line", "Crossline", "CoordX", "CoordY"};
  const char* const originais[] = {"193", "197", "181", "185"};
  for (int i = 0; i < 4; ++i) {
    digita(j, i, "28");
    clica(botao(j, 1));
    ASSERT_EQ(GravadorMensagens::lista().size(), 1u) << nomes[i];
    EXPECT_EQ(GravadorMensagens::lista()[0].first, "Erro na identificacao 3D do arquivo SEGY");
    const std::string texto = GravadorMensagens::lista()[0].second;
    EXPECT_NE(texto.find(std::string("byte 28 para identificacao de ") + nomes[i] + ":"), std::string::npos) << texto;
    EXPECT_EQ(leitura(j), "- SegY Invalido -");
    // Navigation of an invalid window reads nothing.
    clica(botao(j, 4));
    EXPECT_EQ(leitura(j), "- SegY Invalido -");
    GravadorMensagens::lista().clear();
    digita(j, i, originais[i]);
    clica(botao(j, 1));
    EXPECT_TRUE(GravadorMensagens::lista().empty());
    EXPECT_EQ(leitura(j), leituraEsperada(a, 255, 193, 197, 181, 185));
  }
}

TEST_F(JanelaArquivoSegYTest, ExecutaResponde1AoCancelar0AoOkEPassaARecusa)
{
  const Arquivo& a = arquivo("f1_big");
  JanelaSegYTeste j(a.caminho.c_str());
  auto pressiona = [&](int i, const char* texto0 = nullptr) {
    keltest::answerLater(str(KelGetAttribute(botao(j, i), "TITLE")), [&j, i, texto0]() {
      // Keys reach the field only once the dialog is on the screen and has the focus.
      if (keltest::shownPopup() != j.caixa() || !gtk_widget_get_mapped(kelgtkWidget(j.caixa())) ||
          !gtk_window_is_active(GTK_WINDOW(kelgtkWidget(j.caixa()))))
        return false;
      if (texto0)
        digita(j, 0, texto0);
      clica(botao(j, i));
      return true;
    });
  };
  pressiona(2);
  EXPECT_EQ(j.executa(), 1);
  pressiona(0);
  EXPECT_EQ(j.executa(), 0);
  EXPECT_EQ(j.getSegY()->getByteLine(), 193);
  // A position refused under "Ok" ends the run and comes out of executa.
  pressiona(0, "28");
  try {
    j.executa();
    ADD_FAILURE() << "no exception";
  } catch (const ExcecaoBase& e) {
    EXPECT_NE(std::string(e.getMensagem()).find("byte 28"), std::string::npos);
  }
  EXPECT_EQ(j.executa(), 1) << "an invalid window shows nothing";
}

TEST_F(JanelaArquivoSegYTest, VarreduraTerminadaRelatadaPelaJanelaDeProcessoDaOArquivo)
{
  KelControlsOpen();
  const Arquivo& a = arquivo("f1_big");
  JanelaSegYTeste j(a.caminho.c_str());
  showAndWait(j.caixa());
  digita(j, 0, "189");
  digita(j, 1, "193");
  clica(botao(j, 1));
  SegY3D* varredura = new SegY3D(j.cede());
  new JanelaProcesso(varredura, &j); // the dialog deletes it when it reports the end
  ASSERT_TRUE(varredura->inicia());
  while (varredura->getEstado() != Processo::ENCERRADO)
    varredura->executaPasso();
  ASSERT_TRUE(varredura->isIdentificado());
  const gint64 limite = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
  while (j.getArquivoSegY() == nullptr && g_get_monotonic_time() < limite) {
    g_usleep(1000);
    drain();
  }
  ASSERT_NE(j.getArquivoSegY(), nullptr);
  EXPECT_FALSE(gtk_widget_get_visible(kelgtkWidget(j.caixa())));
  EXPECT_EQ(KelGetHandle("hbox"), nullptr) << "the process window is gone";
  delete j.getArquivoSegY(); // with the reader
  delete varredura;
  KelControlsClose();
}

TEST_F(JanelaArquivoSegYTest, SemAmostrasOuSemArquivo)
{
  apoio_segy::Cubo c;
  c.grade(1, 1, 1, 1, 3, 1, 0);
  c.amostras = 0;
  const std::string caminho = pastaDeTeste("previa_segy") + "/sem_amostras.sgy";
  c.grava(caminho);
  JanelaSegYTeste j(caminho.c_str());
  EXPECT_EQ(j.caixa(), nullptr);
  EXPECT_EQ(j.executa(), 1);
  EXPECT_NE(j.getSegY(), nullptr);
  EXPECT_THROW(JanelaSegYTeste("/nao/existe.sgy"), ExcecaoBase);
  JanelaSegYTeste semLeitor;
  EXPECT_EQ(semLeitor.executa(), 1);
  EXPECT_EQ(semLeitor.getSegY(), nullptr);
}

} // namespace

// The positions confirmed with "Ok" for one file are those the next file opens with, for the
// whole session (its read-out at once read with them); a file with the program's own block keeps
// its own.
TEST_F(JanelaArquivoSegYTest, PosicoesConfirmadasValemParaAProximaLeitura)
{
  const Arquivo& a = arquivo("f1_big");
  auto confirma = [](JanelaSegYTeste& j, std::vector<const char*> textos) {
    keltest::answerLater("ok", [&j, textos]() {
      if (keltest::shownPopup() != j.caixa())
        return false;
      for (size_t i = 0; i < textos.size(); ++i)
        digita(j, static_cast<int>(i), textos[i]);
      clica(botao(j, 0));
      return true;
    });
    EXPECT_EQ(j.executa(), 0);
  };
  {
    JanelaSegYTeste j(a.caminho.c_str());
    confirma(j, {"9", "13", "181", "189"});
  }
  {
    JanelaSegYTeste j(a.caminho.c_str());
    showAndWait(j.caixa());
    const char* const campos[] = {"9", "13", "181", "189"};
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(valor(campo(j, i)), campos[i]);
    EXPECT_EQ(leitura(j), leituraEsperada(a, 255, 9, 13, 181, 189));
    EXPECT_EQ(j.getSegY()->getByteLine(), 9);
    KelHide(j.caixa());
  }
  {
    const Arquivo& assinado = arquivo("assinado");
    JanelaSegYTeste j(assinado.caminho.c_str());
    EXPECT_EQ(j.getSegY()->getByteCoordX(), 73);
    EXPECT_EQ(j.getSegY()->getByteCoordY(), 77);
  }
  // The session back to the defaults for the tests after this one.
  JanelaSegYTeste j(a.caminho.c_str());
  confirma(j, {"193", "197", "181", "185"});
}

// A file segyio wrote with nodes of its grid without a trace (6 inlines by 40 crosslines, 202
// traces): once the key positions are applied, the "Arquivo" frame says, after the count of
// traces, how many nodes have none, as many as segyio's file leaves out and as the geometry
// scan finds.
TEST_F(JanelaArquivoSegYTest, QuadroArquivoDizOsNosSemTraco)
{
  const Arquivo& a = arquivo("lacunas");
  ASSERT_EQ(a.tracos(), 202);
  const std::string esperado = "Tracos: 202\nNos do grid sem traco: 38 de 240\n";
  JanelaSegYTeste j(a.caminho.c_str());
  showAndWait(j.caixa());
  digita(j, 0, "189");
  digita(j, 1, "193");
  clica(botao(j, 1));
  esperaContagem(j);
  EXPECT_NE(quadro(j).find(esperado), std::string::npos) << quadro(j);
  GdkPixbuf* foto = keltest::grabWidget(kelgtkWidget(j.caixa()));
  savePicture(foto, "janela_arquivo_segy_nos_sem_traco.png");
  g_object_unref(foto);
  KelHide(j.caixa());

  SegY leitor(a.caminho.c_str());
  leitor.setParametrosLeitura(189, 193, 181, 185, true);
  SegY3D varredura(&leitor, nullptr);
  EXPECT_EQ(varredura.getNosSemTraco(), 38);
}

// A survey segyio wrote in five parts of two inlines each (inlines 100 to 109 by crosslines 1 to
// 12, format 1), whose later parts miss nodes: three of the third, one of the fourth and the
// last crossline of both lines of the fifth. Opened as the program opens its description, the
// dialog reads the first part and says so, and the "Arquivo" frame gives the survey's figures:
// its traces, its nodes without a trace and its first and last traces, over all the parts.
TEST_F(JanelaArquivoSegYTest, QuadroArquivoDeLevantamentoEmPartesDizOsNumerosDeTodas)
{
  const std::string pasta = pastaDeTeste("janela_segy_partes");
  std::string saida;
  ASSERT_TRUE(levantamentoEmPartes(pasta, &saida)) << saida;

  ArquivoMultiSegY msy((pasta + "/levantamento.msy").c_str());
  ASSERT_EQ(msy.getNumPartes(), 5);
  std::vector<std::string> partes;
  for (int i = 0; i < msy.getNumPartes(); ++i)
    partes.push_back(msy.getEntrada(i).nomeArquivo);

  JanelaSegYTeste j(partes);
  showAndWait(j.caixa());
  digita(j, 0, "189");
  digita(j, 1, "193");
  clica(botao(j, 1));
  esperaContagem(j);
  const std::string texto = quadro(j);
  for (const char* dito : {"Partes: 5 (formato, amostras, intervalo e previa da parte 1 de 5)\n",
                           "Tracos: 114\nNos do grid sem traco: 6 de 120\n",
                           "Primeiro traco: inline 100, crossline 1\nUltimo traco: inline 109, crossline 11\n"})
    EXPECT_NE(texto.find(dito), std::string::npos) << dito << "\n" << texto;
  // The read-out beside the preview is of the first part's traces.
  EXPECT_EQ(leitura(j).rfind("INLINE:          101\nCROSSLINE: 12\n", 0), 0u) << leitura(j);
  GdkPixbuf* foto = keltest::grabWidget(kelgtkWidget(j.caixa()));
  savePicture(foto, "janela_arquivo_segy_partes.png");
  g_object_unref(foto);
  KelHide(j.caixa());

  // A survey of one part says nothing of parts.
  JanelaSegYTeste uma(std::vector<std::string>{partes[0]});
  EXPECT_EQ(quadro(uma).find("Partes:"), std::string::npos) << quadro(uma);
  KelHide(uma.caixa());
}

// The same survey with its third part cut short inside its last trace (40 bytes of samples
// gone, its header whole) and 100 bytes appended to its fourth: the frame counts only whole
// traces (113, and 7 of the 120 nodes without one, as 113 whole traces leave), says where the
// bytes left over are, and names the part cut short and where.
TEST_F(JanelaArquivoSegYTest, QuadroArquivoNomeiaAParteTruncada)
{
  const std::string pasta = pastaDeTeste("janela_segy_parte_truncada");
  std::string saida;
  ASSERT_TRUE(levantamentoEmPartes(pasta, &saida)) << saida;
  const std::string terceira = pasta + "/levantamento.parte003";
  const long long inteira = 3600 + 21 * BYTES_TRACO_LEVANTAMENTO;
  ASSERT_EQ(std::filesystem::file_size(terceira), static_cast<uintmax_t>(inteira));
  std::filesystem::resize_file(terceira, static_cast<uintmax_t>(inteira - 40));
  {
    FILE* f = std::fopen((pasta + "/levantamento.parte004").c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fputs(std::string(100, 'z').c_str(), f);
    std::fclose(f);
  }

  ArquivoMultiSegY msy((pasta + "/levantamento.msy").c_str());
  std::vector<std::string> partes;
  for (int i = 0; i < msy.getNumPartes(); ++i)
    partes.push_back(msy.getEntrada(i).nomeArquivo);
  JanelaSegYTeste j(partes);
  showAndWait(j.caixa());
  digita(j, 0, "189");
  digita(j, 1, "193");
  clica(botao(j, 1));
  esperaContagem(j);
  const std::string texto = quadro(j);
  const std::string truncada = "Parte 3 de 5 (levantamento.parte003) truncada:\nas amostras do traco em " +
                               std::to_string(inteira - BYTES_TRACO_LEVANTAMENTO) +
                               " terminam\ndepois do fim do arquivo (" + std::to_string(inteira - 40) + " bytes).\n";
  for (const std::string& dito : {std::string("Tracos: 113 (e 100 bytes a mais no final da parte 4)\n"
                                              "Nos do grid sem traco: 7 de 120\n"),
                                  std::string("Ultimo traco: inline 109, crossline 11\n"), truncada})
    EXPECT_NE(texto.find(dito), std::string::npos) << dito << "\n" << texto;
  GdkPixbuf* foto = keltest::grabWidget(kelgtkWidget(j.caixa()));
  savePicture(foto, "janela_arquivo_segy_parte_truncada.png");
  g_object_unref(foto);
  KelHide(j.caixa());
}

// The five parts of that survey as a user may choose them: out of inline order, with a copy of
// one of them beside it (two files holding the same inlines), and with a file of random bytes
// among them. The frame blames the keys for none of it: parts out of order are said nothing of
// (the survey is put in order after "Ok"), the overlap and the file that is no SEG-Y file are
// named, and no key position is proposed. After "Ok" the same file is refused in the same words.
TEST_F(JanelaArquivoSegYTest, QuadroArquivoNomeiaAFaltaDasPartesSemCulparAsChaves)
{
  const std::string pasta = pastaDeTeste("janela_segy_partes_faltas");
  std::string saida;
  ASSERT_TRUE(levantamentoEmPartes(pasta, &saida)) << saida;
  auto parte = [&](int k) { return pasta + "/levantamento.parte00" + std::to_string(k); };
  std::filesystem::copy_file(parte(2), pasta + "/levantamento.copia",
                             std::filesystem::copy_options::overwrite_existing);
  {
    // Random bytes as long as a part, their format code (bytes 3225-3226) none in either order.
    std::string lixo(3600 + 21 * BYTES_TRACO_LEVANTAMENTO, '\0');
    uint32_t r = 12345;
    for (char& c : lixo) {
      r = r * 1103515245u + 12345u;
      c = static_cast<char>(r >> 24);
    }
    lixo[3224] = static_cast<char>(0xAB);
    lixo[3225] = static_cast<char>(0xCD);
    FILE* f = std::fopen((pasta + "/levantamento.lixo").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(lixo.data(), 1, lixo.size(), f);
    std::fclose(f);
  }
  const std::string naoSegY = "O arquivo levantamento.lixo nao e um arquivo SEG-Y:\no formato de amostra do seu "
                              "cabecalho binario (bytes 3225-3226) vale -21555,\nfora dos codigos de 1 a 16 em "
                              "qualquer ordem de bytes.";
  struct Caso {
    const char* nome;
    std::vector<std::string> partes;
    std::vector<std::string> ditos;
  };
  const Caso casos[] = {
      {"fora de ordem", {parte(3), parte(1), parte(5), parte(2), parte(4)}, {"Nos do grid sem traco: 6 de 120\n"}},
      {"sobrepostas",
       {parte(1), parte(2), pasta + "/levantamento.copia", parte(3)},
       {"\nOs arquivos levantamento.parte002 e levantamento.copia se sobrepoem:\nlevantamento.parte002 chega a "
        "inline 103, crossline 12;\nlevantamento.copia comeca na inline 102, crossline 1.\nCada no do levantamento "
        "deve estar em uma so parte.\n"}},
      {"lixo", {parte(1), parte(2), pasta + "/levantamento.lixo", parte(3)}, {"\nParte 3 de 4: " + naoSegY + "\n"}},
  };
  for (const Caso& c : casos) {
    JanelaSegYTeste j(c.partes);
    showAndWait(j.caixa());
    digita(j, 0, "189");
    digita(j, 1, "193");
    clica(botao(j, 1));
    esperaContagem(j);
    const std::string texto = quadro(j);
    for (const std::string& dito : c.ditos)
      EXPECT_NE(texto.find(dito), std::string::npos) << c.nome << ": " << dito << "\n" << texto;
    for (const char* calado : {"implausivel", "Posicoes propostas", "Nenhuma das posicoes usuais", "truncad"})
      EXPECT_EQ(texto.find(calado), std::string::npos) << c.nome << ": " << calado << "\n" << texto;
    if (c.nome == std::string("fora de ordem")) {
      EXPECT_EQ(texto.find("sobrepoem"), std::string::npos) << texto;
    }
    KelHide(j.caixa());
  }

  // After "Ok" the parts are read whole: the file of random bytes is refused as no SEG-Y file.
  SegY modelo(parte(1).c_str());
  modelo.setParametrosLeitura(189, 193, 181, 185, true);
  try {
    LevantamentoEmPartes l(modelo, {parte(1), parte(2), pasta + "/levantamento.lixo"});
    ADD_FAILURE() << "random bytes taken for a part";
  } catch (ExcecaoBase& e) {
    // The file named by its path.
    EXPECT_NE(std::string(e.getMensagem()).find("O arquivo " + pasta + "/" + naoSegY.substr(10)), std::string::npos)
        << e.getMensagem();
  }
}

// Files segyio wrote with their keys where the reader's default positions (193 and 197) do not
// look: SEG-Y rev 1's 189 and 193, and 9 and 21 with nothing at the others. Opened as they are,
// before any "Ok", the "Arquivo" frame says the geometry is implausible and why, and proposes
// the positions that make a regular grid; the fields stay the user's. Typed and applied, the
// proposed positions leave the frame with nothing to say of them, and the geometry scan finds
// with them the grid segyio wrote.
TEST_F(JanelaArquivoSegYTest, QuadroArquivoDizGeometriaImplausivelEPropoePosicoes)
{
  struct Caso {
    const char* arquivo;
    const char* motivo;
    const char* proposta;
    const char* bytes[2];
    int il0, il1, xl0, xl1;
  };
  const Caso casos[] = {
      {"f1_big",
       "Geometria implausivel com inline no byte 193\ne crossline no byte 197: tracos diferentes\n"
       "tem a mesma inline e a mesma crossline.\n",
       "Posicoes propostas: inline no byte 189 e crossline\nno byte 193 (formam um grid regular nos tracos lidos;\n"
       "digite-as nos campos e clique em Aplicar).\n",
       {"189", "193"},
       10, 14, 100, 159},
      {"chaves_9_21",
       "Geometria implausivel com inline no byte 193\ne crossline no byte 197: todas as crosslines\n"
       "valem 0 e as inlines se repetem.\n",
       "Posicoes propostas: inline no byte 9 e crossline\nno byte 21 (formam um grid regular nos tracos lidos;\n"
       "digite-as nos campos e clique em Aplicar).\n",
       {"9", "21"},
       1001, 1006, 2001, 2050},
  };
  for (const Caso& c : casos) {
    const Arquivo& a = arquivo(c.arquivo);
    JanelaSegYTeste j(a.caminho.c_str());
    showAndWait(j.caixa());
    EXPECT_EQ(valor(campo(j, 0)), "193") << c.arquivo;
    EXPECT_EQ(valor(campo(j, 1)), "197") << c.arquivo;
    std::string texto = quadro(j);
    EXPECT_NE(texto.find(std::string(c.motivo) + c.proposta), std::string::npos) << c.arquivo << "\n" << texto;
    if (c.arquivo == std::string("f1_big")) {
      GdkPixbuf* foto = keltest::grabWidget(kelgtkWidget(j.caixa()));
      savePicture(foto, "janela_arquivo_segy_implausivel.png");
      g_object_unref(foto);
    }
    digita(j, 0, c.bytes[0]);
    digita(j, 1, c.bytes[1]);
    clica(botao(j, 1));
    esperaContagem(j);
    texto = quadro(j);
    for (const char* calado : {"implausivel", "Posicoes propostas", "Linha unica"})
      EXPECT_EQ(texto.find(calado), std::string::npos) << c.arquivo << ": " << calado << "\n" << texto;
    EXPECT_NE(texto.find("Tracos: " + std::to_string(a.tracos()) + "\nNos do grid sem traco: 0 de " +
                         std::to_string(a.tracos()) + "\n"),
              std::string::npos)
        << texto;
    KelHide(j.caixa());

    SegY leitor(a.caminho.c_str());
    leitor.setParametrosLeitura(std::stoi(c.bytes[0]), std::stoi(c.bytes[1]), 181, 185, true);
    SegY3D varredura(&leitor, nullptr);
    EXPECT_EQ(varredura.getLinhaInicial(), c.il0) << c.arquivo;
    EXPECT_EQ(varredura.getLinhaFinal(), c.il1) << c.arquivo;
    EXPECT_EQ(varredura.getCdpInicial(), c.xl0) << c.arquivo;
    EXPECT_EQ(varredura.getCdpFinal(), c.xl1) << c.arquivo;
  }
}

// A single line segyio wrote (inline 50, crosslines 1 to 225, keys at 189 and 193): the frame
// names it before "Ok", with the default positions (which take it for crossline 0) and with its
// own, and proposes nothing; the geometry scan that follows an "Ok" refuses it. A survey whose
// parts hold one inline each is judged over all of them: no single line.
TEST_F(JanelaArquivoSegYTest, QuadroArquivoNomeiaALinhaUnicaAntesDoOk)
{
  const Arquivo& a = arquivo("linha_unica");
  ASSERT_EQ(a.tracos(), 225);
  JanelaSegYTeste j(a.caminho.c_str());
  showAndWait(j.caixa());
  const std::string depois = "Uma linha (2D ou arbitraria) nao e lida como volume 3D.\n";
  std::string texto = quadro(j);
  EXPECT_NE(texto.find("\nLinha unica: todos os tracos na crossline 0.\n" + depois), std::string::npos) << texto;
  digita(j, 0, "189");
  digita(j, 1, "193");
  clica(botao(j, 1));
  esperaContagem(j);
  texto = quadro(j);
  for (const std::string& dito : {std::string("Tracos: 225\nNos do grid sem traco: 0 de 225\n"),
                                  "\nLinha unica: todos os tracos na inline 50.\n" + depois})
    EXPECT_NE(texto.find(dito), std::string::npos) << dito << "\n" << texto;
  for (const char* calado : {"implausivel", "Posicoes propostas"})
    EXPECT_EQ(texto.find(calado), std::string::npos) << calado << "\n" << texto;
  GdkPixbuf* foto = keltest::grabWidget(kelgtkWidget(j.caixa()));
  savePicture(foto, "janela_arquivo_segy_linha_unica.png");
  g_object_unref(foto);
  KelHide(j.caixa());

  // A survey in parts of one inline each is no single line: its parts are judged together.
  const std::string pasta = pastaDeTeste("janela_segy_partes_de_uma_linha");
  std::vector<std::string> partes;
  for (int il = 1; il <= 3; ++il) {
    apoio_segy::Cubo c;
    c.grade(il, il, 1, 1, 30, 1, 0);
    partes.push_back(pasta + "/linha.parte00" + std::to_string(il));
    c.grava(partes.back());
  }
  JanelaSegYTeste p(partes);
  showAndWait(p.caixa());
  EXPECT_NE(quadro(p).find("Posicoes propostas: inline no byte 189 e crossline\nno byte 193"), std::string::npos)
      << quadro(p);
  digita(p, 0, "189");
  digita(p, 1, "193");
  clica(botao(p, 1));
  for (const char* calado : {"Linha unica", "implausivel", "Posicoes propostas"})
    EXPECT_EQ(quadro(p).find(calado), std::string::npos) << calado << "\n" << quadro(p);
  KelHide(p.caixa());

  SegY leitor(a.caminho.c_str());
  leitor.setParametrosLeitura(189, 193, 181, 185, true);
  try {
    SegY3D varredura(&leitor, nullptr);
    ADD_FAILURE() << "a single line scanned as a grid";
  } catch (const ExcecaoBase& e) {
    EXPECT_NE(std::string(e.getMensagem()).find("unica inline"), std::string::npos) << e.getMensagem();
  }
}
