// The box-face handle manipulator on a real probe, as the main 3D view uses it (handle mode 1,
// a 5 x 5 pick region), on a GL canvas under Xvfb with real events: the probe is selected, a
// corner handle of its first-time face resizes it in that face's plane and the face itself moves
// it; the handles drawn over the probe are saved as a picture.
#include "ManipulacaoInteracao.h"

#include "OpcoesDesenho.h"
#include "Probe.h"
#include "ScnAABBHandleManipulator.h"

#include <array>

namespace {

// The view's picking draw, here the probe alone.
void desenhaProbe(void* data)
{
  OpcoesDesenho opcoes;
  static_cast<Probe*>(data)->desenhaSelecao(&opcoes);
}

ScnManipulatable* buscaNaJanela(unsigned id, void* data)
{
  return static_cast<ServicosVisualizacaoFalsos*>(data)->objetos.get(id);
}

void desenhaCenaProbe(void* data)
{
  glEnable(GL_LIGHT0);
  glEnable(GL_DEPTH_TEST);
  OpcoesDesenho opcoes;
  static_cast<Probe*>(data)->desenha(&opcoes);
}

class ProbeManipuladorTest : public ManipulacaoInteracao {
protected:
  void SetUp() override
  {
    ManipulacaoInteracao::SetUp();
    canvas->makeCurrent();
    // Inlines 120..180, crosslines 70..130, times 20..80.
    probe.reset(new Probe(volume.get(), &janela.lut, 20, 80, 20, 80, 5, 20));
    janela.objetos.add(probe.get());
    manip.reset(new ScnAABBHandleManipulator(canvas, 512, 5, 5));
    manip->setManipulatableGetter(buscaNaJanela, &janela);
    manip->setPickDrawCallback(desenhaProbe, probe.get());
    manip->setHandleMode(1);
    cena = desenhaCenaProbe;
    dadosCena = probe.get();
  }
  void TearDown() override
  {
    canvas->removeHandler(manip.get());
    manip.reset();
    janela.objetos.remove(probe.get());
    probe.reset();
    ManipulacaoInteracao::TearDown();
  }
  void botao(double t, double xl, double inl, bool desce)
  {
    int ex, ey;
    pixelDaCena(t, xl, inl, &ex, &ey);
    keltest::button(area, desce ? GDK_BUTTON_PRESS : GDK_BUTTON_RELEASE, 1, ex, ey, desce ? 0 : GDK_BUTTON1_MASK);
  }
  void move(double t, double xl, double inl)
  {
    int ex, ey;
    pixelDaCena(t, xl, inl, &ex, &ey);
    keltest::motion(area, ex, ey, GDK_BUTTON1_MASK);
  }
  std::array<int, 6> limites() const
  {
    std::array<int, 6> l;
    probe->getLimites(&l[0], &l[1], &l[2], &l[3], &l[4], &l[5]);
    return l;
  }

  std::unique_ptr<Probe> probe;
  std::unique_ptr<ScnAABBHandleManipulator> manip;
};

TEST_F(ProbeManipuladorTest, RedimensionaEMoveAProbePelaFace)
{
  mostraCom(manip.get());
  // The first time's face (time 20) faces the viewer.
  botao(20, 100, 150, true);
  botao(20, 100, 150, false);
  ASSERT_EQ(manip->getState(), ScnAABBHandleManipulator::SELECIONADO);
  ASSERT_EQ(manip->getSelected(), probe.get());
  redesenhaELe();
  salva("probe_manipulador.png");

  // Its corner at the last crossline and inline: those two limits follow, nothing else.
  botao(20, 128, 178, true);
  ASSERT_EQ(manip->getState(), ScnAABBHandleManipulator::ARRASTANDO);
  EXPECT_EQ(manip->getSelectedFace(), 2);
  EXPECT_EQ(manip->getSelectedHandle(), 8);
  move(20, 132, 182);
  EXPECT_EQ(limites(), (std::array<int, 6>{20, 80, 20, 80, 5, 20})) << "the first motion moves nothing";
  move(20, 138, 188);
  botao(20, 138, 188, false);
  std::array<int, 6> l = limites();
  EXPECT_EQ(l[0], 20);
  EXPECT_NEAR(l[1], 90, 2); // inline 190
  EXPECT_EQ(l[2], 20);
  EXPECT_NEAR(l[3], 90, 2); // crossline 140
  EXPECT_EQ(l[4], 5);
  EXPECT_EQ(l[5], 20);

  // The face itself moves the probe in its plane, keeping its size and its times.
  botao(20, 100, 150, true);
  EXPECT_EQ(manip->getSelectedHandle(), 4);
  move(20, 102, 148);
  move(20, 105, 140);
  botao(20, 105, 140, false);
  const std::array<int, 6> m = limites();
  EXPECT_NEAR(m[0], l[0] - 10, 2);
  EXPECT_EQ(m[1] - m[0], l[1] - l[0]);
  EXPECT_NEAR(m[2], l[2] + 5, 2);
  EXPECT_EQ(m[3] - m[2], l[3] - l[2]);
  EXPECT_EQ(m[4], 5);
  EXPECT_EQ(m[5], 20);

  // The probe leaves the view: the manipulator forgets it.
  janela.objetos.remove(probe.get());
  redesenhaELe();
  EXPECT_EQ(manip->getState(), ScnAABBHandleManipulator::NADA);
}

} // namespace
