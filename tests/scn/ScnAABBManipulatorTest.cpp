// The box manipulator on a GL canvas under Xvfb, driven by real motion and button events over
// objects of the tests' own that log the calls they receive: hovering a face, the first motion
// of a drag, snapping, moving faces, scaling, refusing objects and objects without a box; the
// handles as drawn geometry (read back through OpenGL feedback) and as pictures saved with
// their axis labels.
#include "ScnInteracao.h"

#include "ScnAABBManipulator.h"
#include "ScnManipulatable.h"
#include "scngl.h"

#include <GL/glu.h>

#include <memory>

using namespace scnteste;

namespace {

struct Chamada {
  std::string op;
  double v[6];
};

// A box that logs what it is asked and takes the changes.
class Caixa : public ScnManipulatable {
public:
  Caixa(double x0, double y0, double z0, double x1, double y1, double z1) : caixa{x0, y0, z0, x1, y1, z1}
  {
    std::copy(caixa, caixa + 6, geometria);
  }
  bool translate(double dx, double dy, double dz) override
  {
    anota("translate", {dx, dy, dz});
    const double d[3] = {dx, dy, dz};
    for (int a = 0; a < 6; ++a)
      caixa[a] += d[a % 3];
    std::copy(caixa, caixa + 6, geometria);
    return true;
  }
  bool setBox(double x0, double y0, double z0, double x1, double y1, double z1) override
  {
    anota("setBox", {x0, y0, z0, x1, y1, z1});
    return true;
  }
  void getBox(double* x0, double* y0, double* z0, double* x1, double* y1, double* z1) override
  {
    if (semCaixa)
      return;
    *x0 = caixa[0];
    *y0 = caixa[1];
    *z0 = caixa[2];
    *x1 = caixa[3];
    *y1 = caixa[4];
    *z1 = caixa[5];
  }
  bool scale(double sx, double sy, double sz) override
  {
    anota("scale", {sx, sy, sz});
    return true;
  }
  ScnMatrix4* getTransform(ScnMatrix4* m) override
  {
    *m = transformacao;
    return m;
  }
  bool accepts(int, bool, bool, bool) override { return aceita; }

  void anota(const char* op, std::initializer_list<double> v)
  {
    Chamada c{op, {0, 0, 0, 0, 0, 0}};
    std::copy(v.begin(), v.end(), c.v);
    chamadas.push_back(c);
  }

  double caixa[6];
  double geometria[6]; // what is drawn, whatever getBox answers
  ScnMatrix4 transformacao = ScnMatrix4::identity();
  bool aceita = true;
  bool semCaixa = false;
  bool semNomes = false;
  std::vector<Chamada> chamadas;
};

struct Cena {
  std::vector<Caixa*> caixas;
};

void desenhaCaixa(const double* g)
{
  const double v[8][3] = {{g[0], g[1], g[2]}, {g[3], g[1], g[2]}, {g[3], g[4], g[2]}, {g[0], g[4], g[2]},
                          {g[0], g[1], g[5]}, {g[3], g[1], g[5]}, {g[3], g[4], g[5]}, {g[0], g[4], g[5]}};
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
  glBegin(GL_QUADS);
  for (const auto& f : faces)
    for (int i : f)
      glVertex3dv(v[i]);
  glEnd();
}

// Each object with its id and its type code as selection names, as the program's objects do.
void desenhaParaEscolha(void* data)
{
  for (Caixa* c : static_cast<Cena*>(data)->caixas) {
    glPushMatrix();
    glMultMatrixf(c->transformacao.m);
    if (!c->semNomes) {
      glPushName(static_cast<unsigned>(c->getId()));
      glPushName(2);
    }
    desenhaCaixa(c->geometria);
    if (!c->semNomes) {
      glPopName();
      glPopName();
    }
    glPopMatrix();
  }
}

void desenhaCena(void* data)
{
  glEnable(GL_DEPTH_TEST);
  glColor3ub(70, 70, 110);
  desenhaParaEscolha(data);
}

ScnManipulatable* buscaCaixa(unsigned id, void* data)
{
  for (Caixa* c : static_cast<Cena*>(data)->caixas)
    if (static_cast<unsigned>(c->getId()) == id)
      return c;
  return nullptr;
}

// What a drawing sends down OpenGL's pipeline.
struct Geometria {
  int linhas = 0, poligonos = 0, bitmaps = 0;
};

class ScnAABBManipulatorTest : public ScnInteracao {
protected:
  void SetUp() override
  {
    ScnInteracao::SetUp();
    camera.setBox(-4, 4, -4, 4, -4, 4);
    cena = desenhaCena;
    dadosCena = &objetos;
    manip.reset(new ScnAABBManipulator(canvas, 512, 5, 5));
    manip->setManipulatableGetter(buscaCaixa, &objetos);
    manip->setPickDrawCallback(desenhaParaEscolha, &objetos);
    manip->setAxisLabel(0, "Time");
    manip->setAxisLabel(1, "Crossline");
    manip->setAxisLabel(2, "Inline");
    manip->setLabelColor(1, 1, 1);
    manip->setLabelFont(GLUT_BITMAP_HELVETICA_18);
  }
  void TearDown() override
  {
    manip.reset();
    ScnInteracao::TearDown();
  }

  // Looks at the scene along the direction and fits the camera.
  void olha(float x, float y, float z)
  {
    camera.setDop(x, y, z);
    camera.fit();
    canvas->redraw();
  }

  // The pixel of an object point, as an event there reaches the handler.
  void pixel(const Caixa& c, double x, double y, double z, int* ex, int* ey)
  {
    canvas->makeCurrent();
    camera.apply();
    glMatrixMode(GL_MODELVIEW);
    glMultMatrixf(c.transformacao.m);
    float wx, wy, wz;
    scnProject(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), &wx, &wy, &wz);
    *ex = static_cast<int>(std::lround(wx * (LADO - 1) / LADO));
    *ey = static_cast<int>(std::lround((LADO - 1) - wy * (LADO - 1) / LADO));
  }
  void moveA(const Caixa& c, double x, double y, double z, guint estado = 0)
  {
    int ex, ey;
    pixel(c, x, y, z, &ex, &ey);
    keltest::motion(area, ex, ey, estado);
  }
  void botaoEm(const Caixa& c, double x, double y, double z, bool desce)
  {
    int ex, ey;
    pixel(c, x, y, z, &ex, &ey);
    keltest::button(area, desce ? GDK_BUTTON_PRESS : GDK_BUTTON_RELEASE, 1, ex, ey, desce ? 0 : GDK_BUTTON1_MASK);
  }

  // The handles' drawing through OpenGL feedback, with the camera's matrices.
  Geometria geometria()
  {
    canvas->makeCurrent();
    camera.apply();
    std::vector<GLfloat> b(20000);
    glFeedbackBuffer(static_cast<GLsizei>(b.size()), GL_3D, b.data());
    glRenderMode(GL_FEEDBACK);
    manip->drawAfter();
    const int n = glRenderMode(GL_RENDER);
    Geometria g;
    for (int i = 0; i < n;) {
      const int token = static_cast<int>(b[i++]);
      if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
        ++g.linhas;
        i += 6;
      } else if (token == GL_POLYGON_TOKEN) {
        ++g.poligonos;
        i += 1 + 3 * static_cast<int>(b[i]);
      } else if (token == GL_BITMAP_TOKEN) {
        ++g.bitmaps;
        i += 3;
      } else if (token == GL_POINT_TOKEN || token == GL_DRAW_PIXEL_TOKEN || token == GL_COPY_PIXEL_TOKEN) {
        i += 3;
      } else {
        i += 1; // pass-through
      }
    }
    return g;
  }

  Cena objetos;
  std::unique_ptr<ScnAABBManipulator> manip;
};

TEST_F(ScnAABBManipulatorTest, PairaSobreAFaceEEncaixaUmPassoPorMovimento)
{
  Caixa c(-0.5, -0.5, -0.5, 0.5, 0.5, 0.5);
  objetos.caixas = {&c};
  camera.setBox(-3, 3, -3, 3, -3, 3);
  mostra();
  canvas->addHandler(manip.get());
  EXPECT_STREQ(manip->className(), "SelectionHandler");
  EXPECT_STREQ(manip->manipulatorName(), "AABBManipulator");
  desenhos = 0;
  manip->setMode(1);
  EXPECT_EQ(desenhos, 1) << "a new mode redraws at once";
  manip->setSnap(true);
  manip->setSnapStep(-1, 1, 1);

  // Over the +z face, seen from the front: the face and its object become current.
  olha(0, 0, -1);
  moveA(c, 0, 0, 0.5);
  EXPECT_EQ(manip->getCurrent(), &c);
  EXPECT_EQ(manip->getFace(), 5);
  EXPECT_NE(vista()->findIdleTask(ScnCanvas::redrawRoutine, canvas), nullptr);
  // Off the object, nothing is current.
  keltest::motion(area, 2, 2);
  EXPECT_EQ(manip->getCurrent(), nullptr);

  struct Caso {
    double x;      // drag position along x from the drag's start, in the object's units
    double passo;  // the translation it gives (0: none)
    double ancora; // the anchor's offset from the start
  };
  // A drag of 0.4 moves nothing, to 0.6 it moves a whole step.
  const std::vector<Caso> curto = {{0.4, 0, 0}, {0.6, 1, 1}};
  // A jump of 3.2 moves one step; the rest comes one step per motion after it.
  const std::vector<Caso> longo = {{3.2, 1, 1}, {3.3, 1, 2}, {3.2, 1, 3}, {3.3, 0, 3}};
  for (const std::vector<Caso>* arrasto : {&curto, &longo}) {
    c.caixa[0] = c.geometria[0] = -0.5;
    c.caixa[3] = c.geometria[3] = 0.5;
    canvas->redraw();
    const double x0 = -0.25;
    keltest::motion(area, 3, 3);
    moveA(c, x0, 0, 0.5);
    ASSERT_EQ(manip->getFace(), 5);
    botaoEm(c, x0, 0, 0.5, true);
    EXPECT_TRUE(manip->isDragging());
    // The first motion only records where the drag starts.
    moveA(c, x0 + 0.1, 0, 0.5, GDK_BUTTON1_MASK);
    EXPECT_TRUE(c.chamadas.empty());
    double inicio[3];
    manip->getAnchor(inicio);
    EXPECT_NEAR(inicio[0], x0 + 0.1, 0.06);
    EXPECT_NEAR(inicio[2], 0.5, 1e-3);
    for (const Caso& k : *arrasto) {
      c.chamadas.clear();
      moveA(c, inicio[0] + k.x, 0, 0.5, GDK_BUTTON1_MASK);
      if (k.passo == 0) {
        EXPECT_TRUE(c.chamadas.empty()) << k.x;
      } else {
        ASSERT_EQ(c.chamadas.size(), 1u) << k.x;
        EXPECT_EQ(c.chamadas[0].op, "translate");
        EXPECT_EQ(c.chamadas[0].v[0], k.passo);
        EXPECT_EQ(c.chamadas[0].v[1], 0.0) << "the other enabled axis stays within half a step";
        EXPECT_EQ(c.chamadas[0].v[2], 0.0) << "the face's own axis is not enabled";
      }
      double a[3];
      manip->getAnchor(a);
      EXPECT_DOUBLE_EQ(a[0], inicio[0] + k.ancora) << k.x;
    }
    botaoEm(c, inicio[0] + arrasto->back().x, 0, 0.5, false);
    EXPECT_FALSE(manip->isDragging());
    c.chamadas.clear();
  }
  EXPECT_DOUBLE_EQ(c.caixa[0], 2.5) << "three steps in the last drag";
  // A press off every object clears the current one.
  keltest::button(area, GDK_BUTTON_PRESS, 1, 2, 2);
  EXPECT_EQ(manip->getCurrent(), nullptr);
  EXPECT_FALSE(manip->isDragging());
  keltest::button(area, GDK_BUTTON_RELEASE, 1, 2, 2, GDK_BUTTON1_MASK);
  canvas->removeHandler(manip.get());
}

// A press sets the drag up itself: a mode changed after the last motion is the one dragged in.
TEST_F(ScnAABBManipulatorTest, OApertoUsaOModoEmVigor)
{
  Caixa c(-0.5, -0.5, -0.5, 0.5, 0.5, 0.5);
  objetos.caixas = {&c};
  camera.setBox(-3, 3, -3, 3, -3, 3);
  mostra();
  canvas->addHandler(manip.get());
  manip->setSnap(true);
  olha(0, 0, -1);
  manip->setMode(0); // along z on the +z face: a plane seen edge on from here
  moveA(c, 0, 0, 0.5);
  ASSERT_EQ(manip->getFace(), 5);
  manip->setMode(1); // in the face's plane
  botaoEm(c, 0, 0, 0.5, true);
  ASSERT_TRUE(manip->isDragging());
  moveA(c, 0.1, 0, 0.5, GDK_BUTTON1_MASK);
  moveA(c, 1.1, 0, 0.5, GDK_BUTTON1_MASK);
  botaoEm(c, 1.1, 0, 0.5, false);
  ASSERT_EQ(c.chamadas.size(), 1u);
  EXPECT_EQ(c.chamadas[0].op, "translate");
  EXPECT_EQ(c.chamadas[0].v[0], 1.0);
  canvas->removeHandler(manip.get());
}

TEST_F(ScnAABBManipulatorTest, MoveFacesEEscala)
{
  mostra();
  canvas->addHandler(manip.get());
  struct Caso {
    int modo;
    bool encaixe;
    float olharX;      // the camera looks along (olharX, 0, -1)
    double largura;    // of the box along x, centred on 0
    double px;         // the hovered point on the face, x
    double arrasto;    // along x
    const char* op;    // null: no call
    double esperado[6];
    double tolerancia;
  };
  const Caso casos[] = {
    // Mode 2 moves the hovered face: the +x face takes the drag on xmax, the -x face on xmin.
    {2, false, -1, 1, 0.5, 2, "setBox", {-0.5, -0.5, -0.5, 2.5, 0.5, 0.5}, 0.05},
    {2, false, 1, 1, -0.5, 2, "setBox", {1.5, -0.5, -0.5, 0.5, 0.5, 0.5}, 0.05},
    // A step of 1 on the +x face of a box 2 wide: (2 + 2) / 2.
    {4, true, -1, 2, 1, 1, "scale", {2, 2, 2}, 0},
    {3, true, -1, 2, 1, 1, "scale", {2, 1, 1}, 0},
    {0, true, -1, 2, 1, 1, "translate", {1, 0, 0}, 0},
    // A box with no width cannot be scaled along x.
    {4, true, -1, 0, 0, 1, nullptr, {}, 0},
  };
  for (const Caso& k : casos) {
    Caixa c(-k.largura / 2, -0.5, -0.5, k.largura / 2, 0.5, 0.5);
    objetos.caixas = {&c};
    manip->setMode(k.modo);
    manip->setSnap(k.encaixe);
    olha(k.olharX, 0, -1);
    keltest::motion(area, 3, 3);
    moveA(c, k.px, 0, 0);
    ASSERT_EQ(manip->getCurrent(), &c) << k.modo;
    if (k.largura > 0) { // a flat box shows both x faces in one place
      ASSERT_EQ(manip->getFace(), k.px > 0 ? 1 : 2) << k.modo;
    }
    botaoEm(c, k.px, 0, 0, true);
    // The drag plane of these faces passes through the box's lowest z.
    moveA(c, k.px, 0, -0.5, GDK_BUTTON1_MASK);
    moveA(c, k.px + k.arrasto, 0, -0.5, GDK_BUTTON1_MASK);
    botaoEm(c, k.px + k.arrasto, 0, -0.5, false);
    if (!k.op) {
      EXPECT_TRUE(c.chamadas.empty()) << k.modo;
      continue;
    }
    ASSERT_EQ(c.chamadas.size(), 1u) << k.modo;
    EXPECT_EQ(c.chamadas[0].op, k.op);
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(c.chamadas[0].v[i], k.esperado[i], k.tolerancia) << k.op << " mode " << k.modo << " value " << i;
  }
  objetos.caixas.clear();
  canvas->removeHandler(manip.get());
}

TEST_F(ScnAABBManipulatorTest, AlcasDesenhadasPorModoEFace)
{
  Caixa c(-0.5, -0.5, -0.5, 0.5, 0.5, 0.5);
  objetos.caixas = {&c};
  mostra();
  canvas->addHandler(manip.get());
  olha(0, -1, -1); // from above and in front: the +y face shows
  struct Caso {
    int modo;
    bool aceita;
    int linhas;
    bool face;
    bool rotulos;
  };
  const Caso casos[] = {
    // Mode 1 on the +y face: the eight edges off the face, the face, arrows along x and z.
    {1, true, 8 + 2, true, true},
    {0, true, 8 + 1, true, true},
    // Refused: the whole box, no face and no arrows.
    {1, false, 12, false, false},
    // A mode without a drag entry draws no arrows.
    {7, true, 8, true, false},
  };
  for (const Caso& k : casos) {
    manip->setMode(k.modo);
    c.aceita = k.aceita;
    keltest::motion(area, 3, 3);
    moveA(c, 0, 0.5, 0);
    ASSERT_EQ(manip->getFace(), 3) << k.modo;
    const Geometria g = geometria();
    EXPECT_EQ(g.linhas, k.linhas) << k.modo << " " << k.aceita;
    EXPECT_EQ(g.poligonos > 0, k.face) << k.modo << " " << k.aceita;
    EXPECT_EQ(g.bitmaps > 0, k.rotulos) << k.modo << " " << k.aceita;
    if (!k.aceita) {
      // A refused drag never reaches the object.
      botaoEm(c, 0, 0.5, 0, true);
      moveA(c, 0, 0.5, -0.5, GDK_BUTTON1_MASK);
      moveA(c, 1.5, 0.5, -1.5, GDK_BUTTON1_MASK);
      botaoEm(c, 1.5, 0.5, -1.5, false);
      EXPECT_TRUE(c.chamadas.empty());
    }
  }
  // Detached, nothing is current and nothing is drawn.
  canvas->removeHandler(manip.get());
  EXPECT_EQ(manip->getCurrent(), nullptr);
  EXPECT_EQ(geometria().linhas, 0);
}

TEST_F(ScnAABBManipulatorTest, SemCaixaOuSemNomes)
{
  Caixa c(-0.5, -0.5, -0.5, 0.5, 0.5, 0.5);
  objetos.caixas = {&c};
  mostra();
  canvas->addHandler(manip.get());
  olha(-1, 0, -1);
  // An object whose getBox writes nothing has a box of zeros: a point that can be moved but
  // has no size to scale from.
  c.semCaixa = true;
  manip->setMode(4);
  moveA(c, 0, 0, 0); // where the point lies, behind the drawn box
  ASSERT_EQ(manip->getCurrent(), &c);
  botaoEm(c, 0, 0, 0, true);
  moveA(c, 0.5, 0.5, 0, GDK_BUTTON1_MASK);
  moveA(c, 1.5, 1.5, 0, GDK_BUTTON1_MASK);
  moveA(c, 2.5, 0.5, 0, GDK_BUTTON1_MASK);
  botaoEm(c, 2.5, 0.5, 0, false);
  EXPECT_TRUE(c.chamadas.empty());
  const Geometria g = geometria();
  EXPECT_EQ(g.linhas, 8 + 1);
  c.semCaixa = false;

  // A hit without names names no object.
  c.semNomes = true;
  keltest::motion(area, 3, 3);
  moveA(c, 0.5, 0, 0);
  EXPECT_EQ(manip->getCurrent(), nullptr);
  botaoEm(c, 0.5, 0, 0, true);
  EXPECT_FALSE(manip->isDragging());
  botaoEm(c, 0.5, 0, 0, false);
  c.semNomes = false;

  // Without a getter nothing can be picked.
  manip->setManipulatableGetter(nullptr, nullptr);
  moveA(c, 0.5, 0.1, 0);
  EXPECT_EQ(manip->getCurrent(), nullptr);
  manip->setAxisLabel(3, "W");
  EXPECT_STREQ(manip->getAxisLabel(0), "Time");
  EXPECT_EQ(manip->getAxisLabel(3), nullptr);
  canvas->removeHandler(manip.get());
}

TEST_F(ScnAABBManipulatorTest, ImagensDasAlcasComRotulos)
{
  Caixa c(-0.4, -0.4, -0.4, 0.4, 0.4, 0.4);
  objetos.caixas = {&c};
  camera.setBox(-1, 1, -1, 1, -1, 1);
  mostra();
  canvas->addHandler(manip.get());
  olha(-0.4f, -1, -1);
  redesenhaELe();
  const Captura vazia = captura;
  struct Caso {
    int modo;
    const char* arquivo;
  };
  for (const Caso& k : {Caso{1, "scn_aabb_handles_time_inline.png"}, Caso{0, "scn_aabb_handles_crossline.png"}}) {
    manip->setMode(k.modo);
    keltest::motion(area, 3, 3);
    moveA(c, 0, 0.4, 0);
    ASSERT_EQ(manip->getFace(), 3);
    redesenhaELe();
    salva(k.arquivo);
    // What exclusive-or added to each pixel: white for the edges, the face and the labels over
    // the ground; cyan for the arrows, red where they cross the filled face.
    int setas = 0, mudados = 0;
    for (int y = 0; y < LADO; ++y)
      for (int x = 0; x < LADO; ++x) {
        const std::vector<int> a = vazia.cor(x, y), b = captura.cor(x, y);
        const std::vector<int> ou = {a[0] ^ b[0], a[1] ^ b[1], a[2] ^ b[2]};
        mudados += a != b;
        setas += ou == std::vector<int>{0, 255, 255} || ou == std::vector<int>{255, 0, 0};
      }
    EXPECT_GT(setas, 5) << "the arrows";
    EXPECT_GT(mudados, 500) << "the box, the face and the labels";
  }
  // Off the object the handles go at the next redraw.
  keltest::motion(area, 3, 3);
  redesenhaELe();
  EXPECT_EQ(captura.rgb, vazia.rgb);
  canvas->removeHandler(manip.get());
}

} // namespace
