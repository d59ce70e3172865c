// The polygon editor on a GL canvas under Xvfb, over a real volume and polygonal slice, driven by
// real button and motion events through the view: starting and ending the editing, appending,
// removing, inserting and dragging points, which hit wins, and the outline as pictures.
#include "ManipulacaoInteracao.h"

#include "manipulacao/EdicaoPoligonalHandler.h"

namespace {

class EdicaoPoligonalHandlerTest : public ManipulacaoInteracao {
protected:
  void SetUp() override
  {
    ManipulacaoInteracao::SetUp();
    handler.reset(new EdicaoPoligonalHandler(&janela, canvas, 512));
  }
  void TearDown() override
  {
    handler.reset();
    poligonal.reset();
    ManipulacaoInteracao::TearDown();
  }

  // The slice through the points, in the view, and the handler on the canvas.
  void mostraPoligonal(std::initializer_list<PontoMapa> pontos)
  {
    canvas->makeCurrent();
    poligonal.reset(new Poligonal(volume.get(), &janela.lut));
    for (const PontoMapa& p : pontos)
      poligonal->adicionaPonto(p.inl, p.xl);
    janela.objetos.add(poligonal.get());
    mostraCom(handler.get());
  }
  void comecaEdicao()
  {
    // On the middle of the first piece, halfway down the times.
    const Ponto* p = poligonal->getPontos();
    clica(1, 50.0, (p[0].y + p[1].y) / 2, (p[0].x + p[1].x) / 2);
    ASSERT_TRUE(handler->isEditando());
    ASSERT_EQ(handler->getPoligonal(), poligonal.get());
  }
  void esperaPontos(const std::vector<std::array<double, 2>>& esperados)
  {
    ManipulacaoInteracao::esperaPontos(*poligonal, esperados);
  }

  std::unique_ptr<Poligonal> poligonal;
  std::unique_ptr<EdicaoPoligonalHandler> handler;
};

const PontoMapa P1{120, 70}, P2{160, 80}, P3{170, 130};

TEST_F(EdicaoPoligonalHandlerTest, SemPoligonalNadaAcontece)
{
  mostraCom(handler.get());
  EXPECT_STREQ(handler->className(), "ObjectHandler");
  for (int botao : {1, 3})
    clicaMapa(botao, {150, 100});
  EXPECT_FALSE(handler->isEditando());
  EXPECT_EQ(janela.redesenhos, 0);
}

TEST_F(EdicaoPoligonalHandlerTest, ComecaMostraContornoETermina)
{
  mostraPoligonal({P1, P2, P3});
  // A press alone does not start; the release does.
  const Ponto* p = poligonal->getPontos();
  clica(1, 50.0, (p[0].y + p[1].y) / 2, (p[0].x + p[1].x) / 2, 0, true, false);
  EXPECT_FALSE(handler->isEditando());
  comecaEdicao();
  EXPECT_EQ(handler->getPlanoTempo(), 0.0);

  redesenhaELe();
  salva("edicao_poligonal_contorno.png");
  EXPECT_TRUE(brancoEm(0, P2.xl, P2.inl));
  EXPECT_TRUE(brancoEm(0, (P2.xl + P3.xl) / 2, (P2.inl + P3.inl) / 2));
  EXPECT_FALSE(brancoEm(0, 120, 180));

  // A button-1 release on the volume ends the editing; the outline goes with the next redraw.
  clicaMapa(1, {180, 120});
  EXPECT_FALSE(handler->isEditando());
  EXPECT_NE(vista()->findIdleTask(ScnCanvas::redrawRoutine, canvas), nullptr);
  redesenhaELe();
  salva("edicao_poligonal_sem_contorno.png");
  EXPECT_FALSE(brancoEm(0, P2.xl, P2.inl));

  // A click on nothing ends it too.
  comecaEdicao();
  keltest::button(area, GDK_BUTTON_PRESS, 3, 1, 1);
  EXPECT_FALSE(handler->isEditando());
}

TEST_F(EdicaoPoligonalHandlerTest, AcrescentaRemoveEInsere)
{
  mostraPoligonal({P1, P2, P3});
  comecaEdicao();
  struct Caso {
    const char* nome;
    int botao;
    guint estado;
    PontoMapa onde;
    std::vector<std::array<double, 2>> depois;
    bool redesenha;
  };
  const Caso casos[] = {
    {"button 3 on the volume appends", 3, 0, {130, 130}, {{120, 70}, {160, 80}, {170, 130}, {130, 130}}, true},
    {"Ctrl and button 3 on the volume removes the last", 3, GDK_CONTROL_MASK, {110, 140},
     {{120, 70}, {160, 80}, {170, 130}}, true},
    {"button 3 on a point without Ctrl does nothing", 3, 0, P2, {{120, 70}, {160, 80}, {170, 130}}, false},
    {"a point beats the piece it ends: Ctrl and button 3 remove it", 3, GDK_CONTROL_MASK, P2,
     {{120, 70}, {170, 130}}, true},
    {"button 3 on a piece inserts there", 3, 0, {145, 100}, {{120, 70}, {145, 100}, {170, 130}}, true},
    {"button 1 elsewhere on the slice's outline does nothing", 1, 0, {157.5, 115},
     {{120, 70}, {145, 100}, {170, 130}}, false},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    const int antes = janela.redesenhos;
    clicaMapa(k.botao, k.onde, k.estado);
    esperaPontos(k.depois);
    EXPECT_EQ(janela.redesenhos > antes, k.redesenha);
    ASSERT_TRUE(handler->isEditando());
  }

  // Between points 2 and 3 the new point becomes point 3.
  clicaMapa(3, {190, 140});
  clicaMapa(3, {195, 60});
  esperaPontos({{120, 70}, {145, 100}, {170, 130}, {190, 140}, {195, 60}});
  clicaMapa(3, {157.5, 115}); // the piece between points 2 and 3
  esperaPontos({{120, 70}, {145, 100}, {157.5, 115}, {170, 130}, {190, 140}, {195, 60}});

  // With 64 points an append changes nothing and asks for no redraw.
  while (poligonal->getNumeroPontos() < Poligonal::MAXIMO_PONTOS)
    poligonal->adicionaPonto(190, 60);
  const int antes = janela.redesenhos;
  clicaMapa(3, {110, 140});
  EXPECT_EQ(poligonal->getNumeroPontos(), 64);
  EXPECT_EQ(janela.redesenhos, antes);
}

TEST_F(EdicaoPoligonalHandlerTest, ArrastaDentroDoVolume)
{
  mostraPoligonal({P1, P2, P3});
  comecaEdicao();
  int ex, ey;
  pixelDaCena(0, P2.xl, P2.inl, &ex, &ey);
  keltest::button(area, GDK_BUTTON_PRESS, 1, ex, ey);
  EXPECT_EQ(handler->getPontoArrastado(), 2);
  moveMapa({155, 90});
  moveMapa({150, 100});
  esperaPontos({{120, 70}, {150, 100}, {170, 130}});
  // Beyond the last inline, and before the first crossline: the point stays where it was.
  moveMapa({215, 100});
  moveMapa({150, 40});
  esperaPontos({{120, 70}, {150, 100}, {170, 130}});
  moveMapa({140, 95});
  esperaPontos({{120, 70}, {140, 95}, {170, 130}});
  // The next button event ends the drag.
  int rx, ry;
  pixelDaCena(0, 95, 140, &rx, &ry);
  keltest::button(area, GDK_BUTTON_RELEASE, 1, rx, ry, GDK_BUTTON1_MASK);
  EXPECT_EQ(handler->getPontoArrastado(), -1);
  moveMapa({130, 90});
  esperaPontos({{120, 70}, {140, 95}, {170, 130}});
}

TEST_F(EdicaoPoligonalHandlerTest, TrocaDeFerramentaEPoligonalRemovida)
{
  mostraPoligonal({P1, P2, P3});
  comecaEdicao();
  // Another tool: the handler leaves the view and is idle; nothing is drawn.
  canvas->removeHandler(handler.get());
  EXPECT_FALSE(handler->isEditando());
  canvas->addHandler(handler.get());
  redesenhaELe();
  EXPECT_FALSE(brancoEm(0, P2.xl, P2.inl));

  // The slice leaves the view while edited: the handler is idle, and clicks reach nothing freed.
  comecaEdicao();
  janela.objetos.remove(poligonal.get());
  poligonal.reset();
  EXPECT_FALSE(handler->isEditando());
  clicaMapa(3, {130, 130});
  redesenhaELe();
  EXPECT_EQ(handler->getPoligonal(), nullptr);
}

} // namespace
