// The slice-insert handler: the slice a click gives in the slice modes, and the construction of
// a polygonal slice on a GL canvas under Xvfb over a real volume, with real button, motion and
// key events: points laid down, the rubber band to the pointer, and the naming dialog confirmed
// and cancelled.
#include "ManipulacaoInteracao.h"

#include "KelModalHelpers.h"

#include "manipulacao/InsereFatiaHandler.h"

#include "Fatia.h"
#include "Lista.h"
#include "Projeto.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

TEST(InsereFatiaHandler, FatiaDoPontoClicado)
{
  // Inlines 1000..1400 step 2, crosslines 1..500, times 0..2000 step 4.
  const GridVolumetrico g(1000, 1400, 2, 1, 500, 1, 0.0f, 2000.0f, 4.0f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Caso {
    int modo;
    float x, y, z;
    int indice;
    const char* nome;
  };
  const Caso casos[] = {
    {InsereFatiaHandler::INLINE, 0, 0, 1234.4f, 117, "sismica_INLINE_1234"},
    {InsereFatiaHandler::INLINE, 0, 0, 1235.1f, 118, "sismica_INLINE_1236"},
    {InsereFatiaHandler::INLINE, 0, 0, 900.0f, 0, "sismica_INLINE_1000"},
    {InsereFatiaHandler::INLINE, 0, 0, 5000.0f, 200, "sismica_INLINE_1400"},
    {InsereFatiaHandler::INLINE, 0, 0, 1e30f, 200, "sismica_INLINE_1400"},
    {InsereFatiaHandler::INLINE, 0, 0, nan, 0, "sismica_INLINE_1000"},
    {InsereFatiaHandler::CROSSLINE, 0, 37.6f, 0, 37, "sismica_CROSSLINE_38"},
    {InsereFatiaHandler::CROSSLINE, 0, -1e30f, 0, 0, "sismica_CROSSLINE_1"},
    {InsereFatiaHandler::TEMPO, 1001.9f, 0, 0, 250, "sismica_TIME_1000"},
    {InsereFatiaHandler::TEMPO, 2100.0f, 0, 0, 500, "sismica_TIME_2000"},
  };
  for (const Caso& k : casos) {
    int indice = -7;
    char nome[InsereFatiaHandler::TAMANHO_NOME + 1];
    InsereFatiaHandler::calculaFatia(g, "sismica", k.modo, k.x, k.y, k.z, &indice, nome);
    EXPECT_EQ(indice, k.indice) << k.nome;
    EXPECT_STREQ(nome, k.nome);
  }
  // A long volume name is cut with the name, not past the buffer.
  const std::string longo(300, 'v');
  int indice;
  char nome[InsereFatiaHandler::TAMANHO_NOME + 1];
  InsereFatiaHandler::calculaFatia(g, longo.c_str(), InsereFatiaHandler::INLINE, 0, 0, 1234.4f, &indice, nome);
  EXPECT_EQ(std::string(nome), longo.substr(0, InsereFatiaHandler::TAMANHO_NOME));
}

class InsereFatiaHandlerTest : public ManipulacaoInteracao {
protected:
  void SetUp() override
  {
    ManipulacaoInteracao::SetUp();
    handler.reset(new InsereFatiaHandler(&janela, canvas, 512));
    handler->setTipoFatia(InsereFatiaHandler::POLIGONAL);
  }
  void TearDown() override
  {
    canvas->removeHandler(handler.get());
    handler.reset();
    keltest::endPendingSteps();
    ManipulacaoInteracao::TearDown();
  }

  // Answers the naming dialog: the name it offered, then the typed name and Return, or Escape.
  void respondeNome(const char* nome)
  {
    keltest::answerLater("naming dialog", [this, nome]() {
      KelElement* d = keltest::shownPopup();
      if (!d)
        return false;
      oferecido = KelGetAttribute(keltest::findOfClass(d, KEL_CLASS_TEXT), "VALUE");
      GtkWidget* w = kelgtkWidget(d);
      if (nome) {
        keltest::retype(w, nome);
        keltest::key(w, GDK_KEY_Return);
      } else {
        keltest::key(w, GDK_KEY_Escape);
      }
      return true;
    });
  }

  Poligonal* criada() { return janela.criadas.empty() ? nullptr : janela.criadas.back().get(); }

  std::unique_ptr<InsereFatiaHandler> handler;
  std::string oferecido;
};

TEST_F(InsereFatiaHandlerTest, ConstroiComElasticoENomeia)
{
  mostraCom(handler.get());
  EXPECT_STREQ(handler->className(), "InsereFatiaHandler");
  // A press alone starts nothing; the release lays the first point.
  int ex, ey;
  pixelDaCena(0, 70, 120, &ex, &ey);
  keltest::button(area, GDK_BUTTON_PRESS, 1, ex, ey);
  EXPECT_EQ(criada(), nullptr);
  keltest::button(area, GDK_BUTTON_RELEASE, 1, ex, ey, GDK_BUTTON1_MASK);
  ASSERT_NE(criada(), nullptr);
  Poligonal* p = criada();
  EXPECT_STREQ(p->getNome(), "Poligonal em construcao (sismica)");
  EXPECT_TRUE(handler->isConstruindo());
  clicaMapa(1, {160, 80});
  clicaMapa(1, {170, 130});
  EXPECT_EQ(janela.criadas.size(), 1u);
  esperaPontos(*p, {{120, 70}, {160, 80}, {170, 130}});

  // The rubber band follows the pointer from the next redraw on.
  EXPECT_FALSE(handler->getElastico());
  moveMapa({130, 130}, 0);
  EXPECT_TRUE(handler->getElastico());
  redesenhaELe();
  salva("insere_poligonal_elastico.png");
  EXPECT_TRUE(brancoEm(0, 80, 160));
  EXPECT_TRUE(brancoEm(0, 130, 150)); // halfway along the rubber band
  // Off the volume the rubber band goes.
  keltest::motion(area, 1, 1);
  EXPECT_FALSE(handler->getElastico());
  redesenhaELe();
  EXPECT_FALSE(brancoEm(0, 130, 150));

  // Button 3 asks for the name; confirming renames the slice.
  respondeNome("minha");
  clicaMapa(3, {150, 100});
  EXPECT_EQ(oferecido, "sismica_");
  EXPECT_STREQ(p->getNome(), "minha");
  EXPECT_EQ(janela.atualizacoesLista, 1);
  EXPECT_FALSE(handler->isConstruindo());
  EXPECT_EQ(janela.objetos.get(static_cast<unsigned>(p->ScnManipulatable::getId())), p);
  redesenhaELe();
  EXPECT_FALSE(brancoEm(0, 80, 160)) << "no outline once the construction is over";

  // Cancelling removes the slice built so far.
  clicaMapa(1, {110, 60});
  clicaMapa(1, {190, 140});
  Poligonal* segunda = criada();
  ASSERT_NE(segunda, p);
  const int id = segunda->ScnManipulatable::getId();
  respondeNome(nullptr);
  clicaMapa(3, {150, 100});
  EXPECT_EQ(janela.remocoes, 1);
  EXPECT_EQ(janela.objetos.get(static_cast<unsigned>(id)), nullptr);
  EXPECT_EQ(janela.criadas.size(), 1u);
  EXPECT_FALSE(handler->isConstruindo());
}

TEST_F(InsereFatiaHandlerTest, SessentaECincoTrocaDeFerramentaERemocao)
{
  mostraCom(handler.get());
  // The 65th release asks for the name and adds no point.
  clicaMapa(1, {120, 70});
  Poligonal* p = criada();
  ASSERT_NE(p, nullptr);
  canvas->makeCurrent();
  while (p->getNumeroPontos() < 64)
    p->adicionaPonto(150, 100);
  respondeNome("cheia");
  clicaMapa(1, {160, 80});
  EXPECT_EQ(p->getNumeroPontos(), 64);
  EXPECT_STREQ(p->getNome(), "cheia");
  EXPECT_FALSE(handler->isConstruindo());

  // Picking another tool during a construction asks for the name at once.
  clicaMapa(1, {120, 70});
  Poligonal* q = criada();
  ASSERT_NE(q, p);
  respondeNome("trocou");
  canvas->removeHandler(handler.get());
  EXPECT_STREQ(q->getNome(), "trocou");
  EXPECT_FALSE(handler->isConstruindo());

  // A slice removed during its construction ends it without a dialog.
  canvas->addHandler(handler.get());
  clicaMapa(1, {120, 70});
  Poligonal* r = criada();
  ASSERT_NE(r, q);
  janela.removePoligonal(r);
  EXPECT_FALSE(handler->isConstruindo());
  const int remocoes = janela.remocoes, atualizacoes = janela.atualizacoesLista;
  clicaMapa(3, {150, 100});
  redesenhaELe();
  EXPECT_EQ(janela.remocoes, remocoes);
  EXPECT_EQ(janela.atualizacoesLista, atualizacoes);

  // A mode other than 3 lays no points.
  handler->setTipoFatia(InsereFatiaHandler::INLINE);
  const size_t criadas = janela.criadas.size();
  clicaMapa(1, {120, 70});
  EXPECT_EQ(janela.criadas.size(), criadas);
  EXPECT_FALSE(handler->isConstruindo());
}

TEST_F(InsereFatiaHandlerTest, ModosDeFatiaCriamComOComando)
{
  // Inlines 1220..1250 step 2, crosslines 1..16, times 980..1040 step 4: small enough that a
  // pixel is well under a sample.
  const GridVolumetrico g(1220, 1250, 2, 1, 16, 1, 980.0f, 1040.0f, 4.0f);
  trocaVolume(g);
  Projeto projeto("teste", "/tmp", "TEMPO", g);
  janela.projeto = &projeto;
  mostraCom(handler.get());
  struct Caso {
    int modo;
    double t, xl, inl; // the point clicked, on a face of the volume
    int indice;
    const char* nome;
  };
  const Caso casos[] = {
    {InsereFatiaHandler::INLINE, 980, 8, 1234.4, 7, "sismica_INLINE_1234"},
    {InsereFatiaHandler::CROSSLINE, 980, 7.3, 1240, 6, "sismica_CROSSLINE_7"},
    {InsereFatiaHandler::TEMPO, 1000.9, 1, 1236, 5, "sismica_TIME_1000"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    handler->setTipoFatia(k.modo);
    const int antes = projeto.getFatias()->getNumero();
    // The release creates nothing; the press does.
    clica(1, k.t, k.xl, k.inl, 0, false, true);
    EXPECT_EQ(projeto.getFatias()->getNumero(), antes);
    clica(1, k.t, k.xl, k.inl, 0, true, false);
    ASSERT_EQ(projeto.getFatias()->getNumero(), antes + 1);
    Fatia* f = dynamic_cast<Fatia*>(projeto.getFatias()->get(antes));
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->getNome(), k.nome);
    EXPECT_EQ(f->getTipo(), k.modo);
    EXPECT_EQ(f->getPosicao(), k.indice);
    clica(1, k.t, k.xl, k.inl, 0, false, true);
    // Button 3 and clicks off the volume create nothing.
    clica(3, k.t, k.xl, k.inl);
    keltest::button(area, GDK_BUTTON_PRESS, 1, 1, 1);
    EXPECT_EQ(projeto.getFatias()->getNumero(), antes + 1);
  }
  EXPECT_FALSE(handler->isConstruindo());
  janela.projeto = nullptr;
}

} // namespace
