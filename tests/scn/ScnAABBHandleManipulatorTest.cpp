// The box-face handle manipulator on a GL canvas under Xvfb, driven by real button and motion
// events through the view over a box of the tests' own: selecting and deselecting, which limits
// each handle moves in both handle modes, the first motion of a drag, clamping at the grab-time
// limits, objects removed while selected, and the handles as pictures.
#include "ScnInteracao.h"

#include "ScnAABBHandleManipulator.h"
#include "ScnManipulatable.h"

#include <array>
#include <memory>

using namespace scnteste;

namespace {

using Caixa6 = std::array<double, 6>;

// A box that takes every change and remembers the calls.
class Caixa : public ScnManipulatable {
public:
  explicit Caixa(const Caixa6& b) : caixa(b) {}
  bool translate(double dx, double dy, double dz) override
  {
    ++translacoes;
    const double d[3] = {dx, dy, dz};
    for (int i = 0; i < 6; ++i)
      caixa[i] += d[i % 3];
    return true;
  }
  bool setBox(double x0, double y0, double z0, double x1, double y1, double z1) override
  {
    ++caixasNovas;
    caixa = {x0, y0, z0, x1, y1, z1};
    return true;
  }
  void getBox(double* x0, double* y0, double* z0, double* x1, double* y1, double* z1) override
  {
    *x0 = caixa[0];
    *y0 = caixa[1];
    *z0 = caixa[2];
    *x1 = caixa[3];
    *y1 = caixa[4];
    *z1 = caixa[5];
  }
  bool scale(double, double, double) override { return false; }
  ScnMatrix4* getTransform(ScnMatrix4* m) override { return m; }

  Caixa6 caixa;
  int translacoes = 0, caixasNovas = 0;
};

struct Cena {
  Caixa* caixa = nullptr;
  bool conhecida = true; // the getter knows the box
};

void desenhaParaEscolha(void* data)
{
  Cena* c = static_cast<Cena*>(data);
  if (!c->caixa || !c->conhecida)
    return;
  const Caixa6& g = c->caixa->caixa;
  glPushName(static_cast<unsigned>(c->caixa->getId()));
  glPushName(7);
  glBegin(GL_QUADS);
  const double v[8][3] = {{g[0], g[1], g[2]}, {g[3], g[1], g[2]}, {g[3], g[4], g[2]}, {g[0], g[4], g[2]},
                          {g[0], g[1], g[5]}, {g[3], g[1], g[5]}, {g[3], g[4], g[5]}, {g[0], g[4], g[5]}};
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
  for (const auto& f : faces)
    for (int i : f)
      glVertex3dv(v[i]);
  glEnd();
  glPopName();
  glPopName();
}

void desenhaCena(void*)
{
  // The view's light: the handles are lit, the dragged one is not.
  glEnable(GL_LIGHT0);
  glEnable(GL_DEPTH_TEST);
}

ScnManipulatable* busca(unsigned id, void* data)
{
  Cena* c = static_cast<Cena*>(data);
  return c->caixa && c->conhecida && static_cast<unsigned>(c->caixa->getId()) == id ? c->caixa : nullptr;
}

const Caixa6 kUnidade2 = {-1, -1, -1, 1, 1, 1};

class ScnAABBHandleManipulatorTest : public ScnInteracao {
protected:
  void SetUp() override
  {
    ScnInteracao::SetUp();
    // Tight around the box, so that a handle is larger than the pick region.
    camera.setBox(-1.2f, 1.2f, -1.2f, 1.2f, -1.2f, 1.2f);
    cena = desenhaCena;
    manip.reset(new ScnAABBHandleManipulator(canvas, 512, 5, 5));
    manip->setManipulatableGetter(busca, &objetos);
    manip->setPickDrawCallback(desenhaParaEscolha, &objetos);
  }
  void TearDown() override
  {
    manip.reset();
    ScnInteracao::TearDown();
  }

  // Shows the box seen obliquely, so that its +x, +y and +z faces face the viewer.
  void mostraCaixa(Caixa& c)
  {
    objetos.caixa = &c;
    mostra();
    camera.setDop(-1.0f, -0.8f, -0.6f);
    camera.fit();
    canvas->addHandler(manip.get());
    canvas->redraw();
  }

  void botao(const std::array<double, 3>& p, bool desce, guint estado = 0)
  {
    int ex, ey;
    pixelDaCena(p[0], p[1], p[2], &ex, &ey);
    keltest::button(area, desce ? GDK_BUTTON_PRESS : GDK_BUTTON_RELEASE, 1, ex, ey,
                    estado | (desce ? 0 : GDK_BUTTON1_MASK));
  }
  void moveA(const std::array<double, 3>& p)
  {
    int ex, ey;
    pixelDaCena(p[0], p[1], p[2], &ex, &ey);
    keltest::motion(area, ex, ey, GDK_BUTTON1_MASK);
  }
  // A press on the selected box, the first motion (which moves nothing) and a motion to the
  // target; the release ends the drag.
  void arrasta(Caixa& c, const std::array<double, 3>& de, const std::array<double, 3>& para, guint estado = 0)
  {
    botao(de, true, estado);
    ASSERT_EQ(manip->getState(), ScnAABBHandleManipulator::ARRASTANDO);
    faceAgarrada = manip->getSelectedFace();
    alcaAgarrada = manip->getSelectedHandle();
    const Caixa6 antes = c.caixa;
    moveA({(de[0] + para[0]) / 2, (de[1] + para[1]) / 2, (de[2] + para[2]) / 2});
    EXPECT_EQ(c.caixa, antes) << "the first motion only records the grab";
    EXPECT_EQ(c.translacoes + c.caixasNovas, 0);
    moveA(para);
    botao(para, false, estado);
    EXPECT_EQ(manip->getState(), ScnAABBHandleManipulator::SELECIONADO);
  }

  Cena objetos;
  int faceAgarrada = 0, alcaAgarrada = 0; // of the last drag
  std::unique_ptr<ScnAABBHandleManipulator> manip;
};

TEST_F(ScnAABBHandleManipulatorTest, SelecionaDesenhaEDesseleciona)
{
  Caixa c(kUnidade2);
  mostraCaixa(c);
  EXPECT_STREQ(manip->className(), "SelectionHandler");
  EXPECT_STREQ(manip->manipulatorName(), "AABBHandleManipulator");

  // Empty space selects nothing.
  keltest::button(area, GDK_BUTTON_PRESS, 1, 3, 3);
  EXPECT_EQ(manip->getState(), ScnAABBHandleManipulator::NADA);
  botao({1, 0.3, 0.3}, true);
  botao({1, 0.3, 0.3}, false);
  ASSERT_EQ(manip->getState(), ScnAABBHandleManipulator::SELECIONADO);
  EXPECT_EQ(manip->getSelected(), &c);

  // White edges and green handles on the faces turned to the viewer; the dragged one yellow.
  redesenhaELe();
  int x, y;
  pixelDaCena(1, 1, 0.3, &x, &y); // on the edge between +x and +y
  EXPECT_EQ(captura.cor(x, LADO - 1 - y), (std::vector<int>{255, 255, 255}));
  pixelDaCena(1, 0.0, 0.92, &x, &y); // the edge-midpoint handle of +x at zmax
  std::vector<int> verde = captura.cor(x, LADO - 1 - y);
  EXPECT_EQ(verde[0], 0);
  EXPECT_GT(verde[1], 100);
  EXPECT_EQ(verde[2], 0);
  salva("aabb_handles_selecionada.png");

  botao({1, 0.0, 0.92}, true);
  EXPECT_EQ(manip->getSelectedFace(), 1);
  EXPECT_EQ(manip->getSelectedHandle(), 5);
  redesenhaELe();
  EXPECT_EQ(captura.cor(x, LADO - 1 - y), (std::vector<int>{255, 255, 0}));
  salva("aabb_handles_arrastando.png");
  botao({1, 0.0, 0.92}, false);
  redesenhaELe();
  EXPECT_EQ(captura.cor(x, LADO - 1 - y), verde) << "green again after the release";

  // A press on a face (away from the handles) grabs the face itself.
  botao({1, 0.3, 0.3}, true);
  EXPECT_EQ(manip->getSelectedFace(), 1);
  EXPECT_EQ(manip->getSelectedHandle(), 4);
  botao({1, 0.3, 0.3}, false);

  // A press beside the box deselects it.
  keltest::button(area, GDK_BUTTON_PRESS, 1, 3, 3);
  EXPECT_EQ(manip->getState(), ScnAABBHandleManipulator::NADA);
  EXPECT_EQ(manip->getSelected(), nullptr);
  redesenhaELe();
  EXPECT_NE(captura.cor(x, LADO - 1 - y), verde);
}

TEST_F(ScnAABBHandleManipulatorTest, CadaAlcaMoveSeusLimites)
{
  struct Caso {
    const char* nome;
    int modo;
    bool ctrl;
    std::array<double, 3> de, para;
    int face, alca;
    Caixa6 esperada;
    bool translada;
  };
  const double f = 2.0 / 1.92; // the grabbed point keeps its place between the fixed and the moved limit
  const Caso casos[] = {
    {"mode 1, edge handle of +x: xmax only", 1, false, {1, -0.92, 0}, {1.5, -0.92, 0}, 1, 1,
     {-1, -1, -1, 1.5, 1, 1}, false},
    {"mode 1, centre of +x: y and z", 1, false, {1, 0.3, 0.3}, {1, 0.8, 0.5}, 1, 4,
     {-1, -0.5, -0.8, 1, 1.5, 1.2}, true},
    {"mode 1, centre of +x with Ctrl: x", 1, true, {1, 0.3, 0.3}, {1.7, 0.3, 0.3}, 1, 4,
     {-0.3, -1, -1, 1.7, 1, 1}, true},
    {"mode 1, corner of +z: its two in-plane limits", 1, false, {-0.92, -0.92, 1}, {-0.5, -0.7, 1}, 5, 0,
     {1 + f * -1.5, 1 + f * -1.7, -1, 1, 1, 1}, false},
    {"mode 0, corner of +z: xmin and ymin, never z", 0, false, {-0.92, -0.92, 1}, {-1.5, -1.3, 1}, 5, 0,
     {1 + f * -2.5, 1 + f * -2.3, -1, 1, 1, 1}, false},
    {"mode 0, edge of +y: the minimum held at the grab-time maximum", 0, false, {-0.92, 1, 0}, {2.5, 1, 0}, 3, 3,
     {1, -1, -1, 1, 1, 1}, false},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    Caixa c(kUnidade2);
    if (!area)
      mostraCaixa(c);
    objetos.caixa = &c;
    manip->setHandleMode(k.modo);
    botao({0, 0, 1}, true);
    botao({0, 0, 1}, false);
    ASSERT_EQ(manip->getState(), ScnAABBHandleManipulator::SELECIONADO);
    ASSERT_EQ(manip->getSelected(), &c);
    arrasta(c, k.de, k.para, k.ctrl ? GDK_CONTROL_MASK : 0);
    EXPECT_EQ(faceAgarrada, k.face);
    EXPECT_EQ(alcaAgarrada, k.alca);
    EXPECT_EQ(manip->getSelectedFace(), 0) << "nothing is highlighted after the release";
    EXPECT_EQ(c.translacoes > 0, k.translada);
    EXPECT_EQ(c.caixasNovas > 0, !k.translada);
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(c.caixa[i], k.esperada[i], 0.06) << "limit " << i;
    keltest::button(area, GDK_BUTTON_PRESS, 1, 3, 3); // deselect
    ASSERT_EQ(manip->getState(), ScnAABBHandleManipulator::NADA);
  }
}

TEST_F(ScnAABBHandleManipulatorTest, ObjetoRemovidoEArrasteSemSoltar)
{
  Caixa c(kUnidade2);
  mostraCaixa(c);
  manip->setHandleMode(1);
  botao({1, 0.3, 0.3}, true);
  botao({1, 0.3, 0.3}, false);
  botao({1, -0.92, 0}, true);
  ASSERT_EQ(manip->getState(), ScnAABBHandleManipulator::ARRASTANDO);
  moveA({1.2, -0.92, 0});
  // The release happened outside: a new press ends that drag and grabs again.
  botao({1, 0.3, 0.3}, true);
  EXPECT_EQ(manip->getState(), ScnAABBHandleManipulator::ARRASTANDO);
  EXPECT_EQ(manip->getSelectedHandle(), 4);
  moveA({1, 0.5, 0.3});

  // The box is removed from the scene while dragged: the next motion forgets it.
  objetos.conhecida = false;
  moveA({1, 0.9, 0.3});
  EXPECT_EQ(manip->getState(), ScnAABBHandleManipulator::NADA);
  EXPECT_EQ(c.translacoes, 0);
  redesenhaELe(); // nothing to draw, and nothing freed is touched

  // A getter that answers null at the handle pick ends the selection too.
  objetos.conhecida = true;
  botao({1, 0.3, 0.3}, true);
  botao({1, 0.3, 0.3}, false);
  ASSERT_EQ(manip->getState(), ScnAABBHandleManipulator::SELECIONADO);
  objetos.conhecida = false;
  botao({1, 0.3, 0.3}, true);
  EXPECT_EQ(manip->getState(), ScnAABBHandleManipulator::NADA);

  // Detaching forgets the selection.
  objetos.conhecida = true;
  botao({1, 0.3, 0.3}, true);
  ASSERT_EQ(manip->getState(), ScnAABBHandleManipulator::SELECIONADO);
  canvas->removeHandler(manip.get());
  EXPECT_EQ(manip->getState(), ScnAABBHandleManipulator::NADA);
}

TEST_F(ScnAABBHandleManipulatorTest, RaioParaleloAoPlanoNaoMoveNada)
{
  Caixa c(kUnidade2);
  objetos.caixa = &c;
  mostra();
  // Straight at the +x face in parallel projection: an edge handle of that face drags on a
  // plane of normal z (neither in-plane axis faces the viewer more), which every ray runs along.
  camera.setOrtho(true);
  camera.setDop(-1.0f, 0.0f, 0.0f);
  camera.fit();
  canvas->addHandler(manip.get());
  manip->setHandleMode(1);
  botao({1, 0.3, 0.3}, true);
  botao({1, 0.3, 0.3}, false);
  ASSERT_EQ(manip->getState(), ScnAABBHandleManipulator::SELECIONADO);
  botao({1, -0.92, 0}, true);
  ASSERT_EQ(manip->getState(), ScnAABBHandleManipulator::ARRASTANDO);
  ASSERT_EQ(manip->getSelectedHandle(), 1);
  double plano[4];
  manip->getDragPlane(plano);
  EXPECT_EQ(std::fabs(plano[2]), 1.0);
  for (const std::array<double, 3>& p : {std::array<double, 3>{1, -0.5, 0.2}, {1, -0.3, 0.5}, {1, 0.2, -0.4}})
    moveA(p);
  EXPECT_EQ(c.caixasNovas + c.translacoes, 0);
  EXPECT_EQ(c.caixa, kUnidade2);
  botao({1, 0.2, -0.4}, false);
  EXPECT_EQ(manip->getState(), ScnAABBHandleManipulator::SELECIONADO);
}

TEST(ScnAABBHandleManipulator, TabelasDeLimites)
{
  enum { XN = 1, YN = 2, ZN = 4, XX = 8, YX = 16, ZX = 32 };
  struct Caso {
    int modo;
    bool ctrl;
    int face, alca, limites;
  };
  const Caso casos[] = {
    {0, false, 1, 1, YN},           {0, true, 1, 1, YN},           {0, false, 2, 1, ZN},
    {0, false, 6, 6, XN | YX},      {0, false, 3, 4, XN | ZN | XX | ZX},
    {1, false, 1, 1, XX},           {1, true, 1, 1, XX},           {1, false, 2, 7, XN},
    {1, true, 1, 4, XN | XX},       {1, false, 1, 4, YN | ZN | YX | ZX},
    {1, true, 4, 4, YN | YX},       {1, false, 5, 4, XN | YN | XX | YX},
    {1, false, 4, 2, XN | ZX},      {1, false, 6, 5, ZN},
    {1, false, 0, 1, 0},            {1, false, 7, 1, 0},           {1, false, 1, 9, 0},
  };
  for (const Caso& k : casos)
    EXPECT_EQ(ScnAABBHandleManipulator::limitsMoved(k.modo, k.ctrl, k.face, k.alca), k.limites)
      << "mode " << k.modo << (k.ctrl ? " Ctrl" : "") << " face " << k.face << " handle " << k.alca;
}

} // namespace
