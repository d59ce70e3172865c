// Selection picking on a GL canvas under Xvfb: two named quads at known depths, picked at a
// point, along a ray and all at once, through real button events and directly; the nearest-hit
// rule; motion picking switched off; hits without names.
#include "KelEventHelpers.h"
#include "KelGuiFixture.h"
#include "ScnRegistro.h"

#include "ScnCamera.h"
#include "ScnKelCanvas.h"
#include "ScnManipulatable.h"
#include "ScnObjectHandler.h"
#include "kelgl.h"

#include <GL/gl.h>

#include <string>
#include <vector>

using namespace scnteste;

namespace {

class Objeto : public ScnManipulatable {
public:
  explicit Objeto(float z) : z(z) {}
  bool translate(double, double, double) override { return false; }
  bool setBox(double, double, double, double, double, double) override { return false; }
  void getBox(double*, double*, double*, double*, double*, double*) override {}
  bool scale(double, double, double) override { return false; }
  ScnMatrix4* getTransform(ScnMatrix4* m) override
  {
    m->makeIdentity();
    return m;
  }
  float z;
};

struct Cena {
  Objeto perto{0.3f};  // the middle square, nearer the eye
  Objeto longe{-0.3f}; // a larger square behind it
  bool semNomes = false;
};

void quadrado(float meio, float z)
{
  glBegin(GL_QUADS);
  glVertex3f(-meio, -meio, z);
  glVertex3f(meio, -meio, z);
  glVertex3f(meio, meio, z);
  glVertex3f(-meio, meio, z);
  glEnd();
}

// Pushes the id and the type code, as the program's objects do.
void desenhaParaEscolha(void* data)
{
  Cena* c = static_cast<Cena*>(data);
  if (c->semNomes) {
    quadrado(0.5f, c->perto.z);
    glPushName(99); // ends a hit record with no names
    glPopName();
    return;
  }
  glPushName(static_cast<unsigned>(c->perto.getId()));
  glPushName(1);
  quadrado(0.25f, c->perto.z);
  glPopName();
  glPopName();
  glPushName(static_cast<unsigned>(c->longe.getId()));
  glPushName(2);
  quadrado(0.5f, c->longe.z);
  glPopName();
  glPopName();
}

void desenhaCena(void* data)
{
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  desenhaParaEscolha(data);
}

ScnManipulatable* buscaObjeto(unsigned id, void* data)
{
  Cena* c = static_cast<Cena*>(data);
  if (id == static_cast<unsigned>(c->perto.getId()))
    return &c->perto;
  if (id == static_cast<unsigned>(c->longe.getId()))
    return &c->longe;
  return nullptr;
}

// Writes what it picks.
class Escolhedor : public ScnObjectHandler {
public:
  Escolhedor(ScnCanvas* c, Cena* cena, int tamanho = 512) : ScnObjectHandler(c, tamanho, 5, 5), cena(cena) {}

  int onPick(ScnManipulatable* m, ScnHit* hit, int b, int p, float x, float y, float z) override
  {
    registro().push_back(fmt("pick %s %s %d %d", nome(m), hit ? "hit" : "nohit", b, p));
    ponto[0] = x;
    ponto[1] = y;
    ponto[2] = z;
    return 1;
  }
  int onPickMotion(ScnManipulatable* m, ScnHit* hit, int b, float, float, float) override
  {
    registro().push_back(fmt("motion %s %s %d", nome(m), hit ? "hit" : "nohit", b));
    return 0;
  }
  int processHits(ScnHit* h, int n) override
  {
    contagem = n;
    return ScnObjectHandler::processHits(h, n);
  }
  const char* nome(ScnManipulatable* m) const
  {
    return m == &cena->perto ? "perto" : m == &cena->longe ? "longe" : m ? "outro" : "null";
  }

  Cena* cena;
  float ponto[3] = {9, 9, 9};
  int contagem = -99;
};

class ScnHandlerTest : public KelGuiFixture {
protected:
  void SetUp() override
  {
    KelGuiFixture::SetUp();
    KelGLCanvasOpen();
    registro().clear();
    cameraDoCuboUnitario(camera);
    elemento = KelGLCanvas(nullptr);
    KelSetAttributes(elemento, "BUFFER=DOUBLE, DEPTH_SIZE=24, RASTERSIZE=200x200");
    dialogo = keep(KelDialog(elemento));
  }

  ScnCamera camera;
  KelElement* elemento = nullptr;
  KelElement* dialogo = nullptr;
};

TEST_F(ScnHandlerTest, EscolheOMaisPertoOuNada)
{
  ScnKelCanvas canvas(elemento, &camera);
  Cena cena;
  canvas.setRedrawCallback(desenhaCena, &cena);
  Escolhedor h(&canvas, &cena);
  EXPECT_STREQ(h.className(), "ObjectHandler");
  h.setPickDrawCallback(desenhaParaEscolha, &cena);
  h.setManipulatableGetter(buscaObjeto, &cena);
  canvas.addHandler(&h);
  showAndWait(dialogo);
  canvas.redraw();

  // Real presses on the canvas: the middle (both squares, the nearer wins), the border of the
  // larger square only, and a corner with nothing.
  GtkWidget* area = kelgtkWidget(elemento);
  struct Caso {
    int x, y;
    const char* esperado;
  };
  for (const Caso& k : {Caso{100, 100, "pick perto hit 1 1"}, Caso{100, 60, "pick longe hit 1 1"},
                        Caso{3, 3, "pick null nohit 1 1"}}) {
    registro().clear();
    keltest::button(area, GDK_BUTTON_PRESS, 1, k.x, k.y);
    ASSERT_EQ(registro().size(), 1u) << k.x << " " << k.y;
    EXPECT_EQ(registro()[0], k.esperado);
    keltest::button(area, GDK_BUTTON_RELEASE, 1, k.x, k.y, GDK_BUTTON1_MASK);
  }
  EXPECT_EQ(h.ponto[0], 0.0f); // nothing hit: the point is zeros
  EXPECT_EQ(h.ponto[2], 0.0f);

  // At the middle the picked point lies on the nearer square.
  registro().clear();
  EXPECT_EQ(h.button(1, 1, 0.5f, 0.5f), 1);
  EXPECT_EQ(registro().back(), "pick perto hit 1 1");
  EXPECT_NEAR(h.ponto[0], 0.0f, 0.02f);
  EXPECT_NEAR(h.ponto[1], 0.0f, 0.02f);
  EXPECT_NEAR(h.ponto[2], 0.3f, 0.01f);
  EXPECT_EQ(h.contagem, 2);
  ASSERT_GE(h.getNearest(), 0);
  const ScnHit& perto = h.getHits()[h.getNearest()];
  EXPECT_EQ(perto.getNameCount(), 2);
  EXPECT_EQ(perto.getNames()[0], static_cast<unsigned>(cena.perto.getId()));
  EXPECT_EQ(perto.getNames()[1], 1u);
  double p[3];
  ASSERT_TRUE(h.unprojectHit(perto, 0.5f, 0.5f, p));
  EXPECT_NEAR(p[2], 0.3, 0.01);
  double w[3];
  ASSERT_TRUE(h.project(0.0, 0.0, 0.3, w));
  EXPECT_NEAR(w[0], 100.0, 0.01);

  // Motion picks too, until it is switched off: then it lets the event go on without picking.
  registro().clear();
  EXPECT_EQ(h.motion(0, 0.5f, 0.5f), 0);
  h.setPickOnMotion(false);
  h.contagem = -99;
  EXPECT_EQ(h.motion(0, 0.5f, 0.5f), 1);
  EXPECT_EQ(h.contagem, -99);
  EXPECT_EQ(registro(), (std::vector<std::string>{"motion perto hit 0"}));

  // A ray from in front through the middle and the whole view volume find both squares.
  EXPECT_EQ(h.pickRay(ScnVec3(0, 0, 5), ScnVec3(0, 0, -3), 0.05f, 0.05f, 10), 2);
  EXPECT_EQ(h.getHits()[h.getNearest()].getNames()[0], static_cast<unsigned>(cena.perto.getId()));
  EXPECT_EQ(h.pickRay(ScnVec3(0, 0.4f, 5), ScnVec3(0, 0, -1), 0.05f, 0.05f, 10), 1);
  EXPECT_EQ(h.pickRay(ScnVec3(0, 0, -5), ScnVec3(0, 0, 1), 0.05f, 0.05f, 10), 2); // from behind
  EXPECT_EQ(h.getHits()[h.getNearest()].getNames()[0], static_cast<unsigned>(cena.longe.getId()));
  EXPECT_EQ(h.pickRay(ScnVec3(0, 5, 0), ScnVec3(0, -1, 0), 0.05f, 0.05f, 10), 0); // edge on
  EXPECT_EQ(h.pickAll(), 2);

  // Every pick leaves the matrices and the render mode as it found them.
  GLint modo = 0;
  glGetIntegerv(GL_RENDER_MODE, &modo);
  EXPECT_EQ(modo, GL_RENDER);
  GLint profundidade = 0;
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &profundidade);
  EXPECT_EQ(profundidade, 1);
  canvas.removeHandler(&h);
}

TEST_F(ScnHandlerTest, SemNomesETransbordamento)
{
  ScnKelCanvas canvas(elemento, &camera);
  Cena cena;
  canvas.setRedrawCallback(desenhaCena, &cena);
  showAndWait(dialogo);
  canvas.redraw();
  // A hit without names names no object (the getter is not asked).
  Escolhedor h(&canvas, &cena);
  h.setPickDrawCallback(desenhaParaEscolha, &cena);
  h.setManipulatableGetter([](unsigned, void*) -> ScnManipulatable* { throw 1; }, nullptr);
  cena.semNomes = true;
  registro().clear();
  h.button(1, 1, 0.5f, 0.5f);
  EXPECT_EQ(registro(), (std::vector<std::string>{"pick null hit 1 1"}));
  cena.semNomes = false;

  // A buffer too small for the hits: a negative count, taken as no hit.
  Escolhedor pequeno(&canvas, &cena, 6);
  pequeno.setPickDrawCallback(desenhaParaEscolha, &cena);
  pequeno.setManipulatableGetter(buscaObjeto, &cena);
  registro().clear();
  pequeno.button(1, 1, 0.5f, 0.5f);
  EXPECT_LT(pequeno.contagem, 0);
  EXPECT_EQ(pequeno.getNearest(), -1);
  EXPECT_EQ(registro(), (std::vector<std::string>{"pick null nohit 1 1"}));

  // Without a camera the pick uses the model-view that is current.
  Escolhedor semCamera(nullptr, &cena);
  semCamera.setPickDrawCallback(desenhaParaEscolha, &cena);
  canvas.makeCurrent();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  semCamera.pickAt(0.5f, 0.5f);
  EXPECT_EQ(semCamera.contagem, 2);
  EXPECT_EQ(semCamera.pickAll(), 2);
}

TEST(ScnObjectHandler, OMaisPertoEOPrimeiroDosIguais)
{
  struct Caso {
    std::vector<unsigned> zmin;
    int mais;
  };
  const Caso casos[] = {{{100, 50}, 1}, {{50, 50}, 0}, {{7, 9, 7}, 0}, {{4294967295u}, -1}, {{}, -1}};
  Cena cena;
  for (const Caso& k : casos) {
    Escolhedor h(nullptr, &cena);
    std::vector<ScnHit> hits(k.zmin.size() + 1);
    for (size_t i = 0; i < k.zmin.size(); ++i)
      hits[i].set(k.zmin[i], k.zmin[i] + 10, 0, nullptr);
    EXPECT_EQ(h.processHits(hits.data(), static_cast<int>(k.zmin.size())), static_cast<int>(k.zmin.size()));
    EXPECT_EQ(h.getNearest(), k.mais) << k.zmin.size();
  }
  Escolhedor h(nullptr, &cena);
  EXPECT_EQ(h.processHits(nullptr, -3), 0);
  EXPECT_EQ(h.getNearest(), -1);
  const unsigned nomes[3] = {4, 8, 15};
  ScnHit hit;
  hit.set(100, 200, 3, nomes);
  testing::internal::CaptureStdout();
  hit.print();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[100, 200] (4 8 15 )\n");
  // The handler's defaults.
  ScnObjectHandler* base = &h;
  EXPECT_EQ(base->ScnObjectHandler::onPick(nullptr, nullptr, 1, 1, 0, 0, 0), 1);
  EXPECT_EQ(base->ScnObjectHandler::onPickMotion(nullptr, nullptr, 1, 0, 0, 0), 1);
  EXPECT_EQ(base->ScnHandler::keyboard(1, 1, 0, 0), 1);
  EXPECT_EQ(base->ScnHandler::enterLeave(1), 1);
  EXPECT_EQ(base->ScnHandler::drawBefore(), 1);
  EXPECT_EQ(base->ScnHandler::drawAfter(), 1);
  EXPECT_TRUE(base->getPickOnMotion());
  EXPECT_TRUE(base->isEnabled());
  EXPECT_FALSE(base->isKeyDown(1)); // detached: the view's state reads as nothing
  float x = 1, y = 1;
  EXPECT_FALSE(base->getPressPosition(&x, &y));
  EXPECT_EQ(x, 0.0f);
}

} // namespace
