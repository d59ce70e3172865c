// The navigation handler on a GL canvas under Xvfb, driven by real key, button and motion
// events (and the XTest pointer for mouse-look), with the stopwatch's clock moved by the test:
// flight speeds and their limits, opposing keys, turning, the axis lock, scaling and rolling,
// mouse-look and the pointer warp, and tasks that never outlive the handler.
#include "ScnInteracao.h"

#include "ScnNavigHandler.h"
#include "scndrag.h"

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

#include <cmath>

using namespace scnteste;

namespace {

ScnMatrix4 rotacao(float angulo, float x, float y, float z)
{
  ScnMatrix4 m = ScnMatrix4::identity();
  m.rotate(angulo, x, y, z);
  return m;
}

float componente(const ScnVec3& v, int i)
{
  return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

class ScnNavigHandlerTest : public ScnInteracao {
protected:
  void SetUp() override
  {
    ScnInteracao::SetUp();
    nav = new ScnNavigHandler(canvas, canvas, 0.2f, 1.0f);
    nav->setAcceleration(1000)->setMaxSpeed(150);
  }
  void TearDown() override
  {
    delete nav;
    ScnInteracao::TearDown();
  }
  bool voando() const
  {
    const ScnIdleTask* t = vista()->findIdleTask(ScnNavigHandler::flightTask, nav);
    return t && t->mode != ScnIdleTask::INACTIVE;
  }

  ScnNavigHandler* nav = nullptr;
};

TEST_F(ScnNavigHandlerTest, VooAceleraAteOLimiteEPara)
{
  mostra();
  canvas->addHandler(nav);
  EXPECT_STREQ(nav->className(), "NavigHandler");
  struct Caso {
    guint tecla;
    int eixo;                  // 0 vx, 1 vy, 2 vz
    std::vector<float> segurando; // speeds after each step while held (0.05 s apart)
    std::vector<float> solta;     // after each step once released, to the stop
  };
  const Caso casos[] = {
    // Forward: 1000 per second squared for 0.15 s reaches 150 and no further; the step after
    // the release still sees the key held since the previous one.
    {GDK_KEY_w, 2, {-50, -100, -150, -150}, {-150, -100, -50, 0}},
    {GDK_KEY_s, 2, {50, 100, 150}, {150, 100, 50, 0}},
    // Sideways and vertical: half the limit, and half the deceleration.
    {GDK_KEY_a, 0, {-50, -75, -75}, {-75, -50, -25, 0}},
    {GDK_KEY_d, 0, {50, 75}, {75, 50, 25, 0}},
    {GDK_KEY_r, 1, {50, 75}, {75, 50, 25, 0}},
    {GDK_KEY_f, 1, {-50, -75}, {-75, -50, -25, 0}},
  };
  for (const Caso& k : casos) {
    const ScnMatrix4 antes = camera.getMatrix();
    tecla(k.tecla, true);
    ASSERT_TRUE(voando()) << k.tecla;
    float percurso = 0.0f;
    for (float v : k.segurando) {
      EXPECT_TRUE(passoDe(0.05));
      EXPECT_EQ(componente(nav->getVelocity(), k.eixo), v) << k.tecla;
      percurso += 0.05f * v;
    }
    tecla(k.tecla, false);
    for (float v : k.solta) {
      const bool trabalhou = passoDe(0.05);
      EXPECT_EQ(componente(nav->getVelocity(), k.eixo), v) << k.tecla;
      percurso += 0.05f * v;
      EXPECT_TRUE(trabalhou);
    }
    EXPECT_FALSE(voando()) << "all speeds 0: the flight task is gone";
    EXPECT_FALSE(nav->isMoving());
    EXPECT_TRUE(passo()) << "the last step's redraw";
    EXPECT_FALSE(passo()) << "then the loop sleeps";
    EXPECT_EQ(KelGetFunction("kel-idle"), nullptr);
    // The eye moved by the integrated speed along its axis: the scene the other way.
    const float d[3] = {camera.getMatrix().m[12] - antes.m[12], camera.getMatrix().m[13] - antes.m[13],
                        camera.getMatrix().m[14] - antes.m[14]};
    for (int e = 0; e < 3; ++e)
      EXPECT_NEAR(d[e], e == k.eixo ? -percurso : 0.0f, 1e-3f) << k.tecla << " axis " << e;
  }
}

TEST_F(ScnNavigHandlerTest, TeclasOpostasVelocidadesENadaSemCamera)
{
  mostra();
  canvas->addHandler(nav);
  // w and s held together stop at the next step, without a move.
  tecla(GDK_KEY_w, true);
  passoDe(0.05);
  EXPECT_EQ(nav->getVelocity().z, -50.0f);
  tecla(GDK_KEY_s, true);
  const ScnMatrix4 antes = camera.getMatrix();
  passoDe(0.05);
  EXPECT_FALSE(voando());
  EXPECT_FALSE(nav->isMoving());
  esperaMatriz(camera.getMatrix(), antes, 0.0f, "opposing keys");
  EXPECT_FALSE(passoDe(0.05));
  tecla(GDK_KEY_w, false);
  tecla(GDK_KEY_s, false);

  // '+' then '-' (or 'i') scale both rates, and start no flight.
  tecla(GDK_KEY_plus, true);
  EXPECT_FLOAT_EQ(nav->getMaxSpeed(), 180.0f);
  EXPECT_FLOAT_EQ(nav->getAcceleration(), 1200.0f);
  tecla(GDK_KEY_minus, true);
  EXPECT_NEAR(nav->getMaxSpeed(), 150.0f, 1e-4f);
  EXPECT_NEAR(nav->getAcceleration(), 1000.0f, 1e-3f);
  tecla(GDK_KEY_i, true);
  EXPECT_NEAR(nav->getMaxSpeed(), 125.0f, 1e-4f);
  EXPECT_FALSE(voando());
  // A step with no time elapsed changes nothing.
  tecla(GDK_KEY_d, true);
  passoDe(0.0);
  EXPECT_EQ(nav->getVelocity().x, 0.0f);
  EXPECT_TRUE(voando());
  tecla(GDK_KEY_d, false);
  canvas->removeHandler(nav);
  EXPECT_FALSE(voando());

  // Without a camera every event is ignored.
  canvas->setCamera(nullptr);
  canvas->addHandler(nav);
  tecla(GDK_KEY_w, true);
  EXPECT_FALSE(voando());
  EXPECT_EQ(nav->motion(1, 0.3f, 0.3f), 1);
  tecla(GDK_KEY_w, false);
}

TEST_F(ScnNavigHandlerTest, GiraComOBotaoEsquerdoETravaComC)
{
  mostra();
  canvas->addHandler(nav);
  // The first motion, with the view's last position still (0, 0), does nothing.
  ScnMatrix4 antes = camera.getMatrix();
  EXPECT_EQ(nav->motion(1, 0.3f, 0.3f), 1);
  esperaMatriz(camera.getMatrix(), antes, 0.0f, "first motion");

  // A drag from x 0.2 to 0.7: -45 degrees about the eye's y, then 0 about its x.
  aperta(1, 0.2f, 0.5f);
  move(0.7f, 0.5f, GDK_BUTTON1_MASK);
  esperaMatriz(camera.getMatrix(), apos(rotacao(45, 0, 1, 0), antes), 1e-5f, "left drag");
  EXPECT_NE(vista()->findIdleTask(ScnNavigHandler::redrawTask, nav), nullptr);
  desenhos = 0;
  move(0.7f, 0.6f, GDK_BUTTON1_MASK);
  move(0.7f, 0.5f, GDK_BUTTON1_MASK);
  EXPECT_TRUE(passo());
  EXPECT_EQ(desenhos, 1) << "motions between two idle passes cost one redraw";

  // With 'c' held the larger component fixes the lock and later motions keep only it.
  tecla(GDK_KEY_c, true);
  struct Caso {
    float x, y;
    char trava;
    float giroY, giroX; // the expected turns
  };
  const Caso casos[] = {{0.8f, 0.55f, 'x', -9, 0}, {0.82f, 0.65f, 'x', -1.8f, 0}, {0.8f, 0.65f, 'x', 1.8f, 0}};
  for (const Caso& k : casos) {
    antes = camera.getMatrix();
    move(k.x, k.y, GDK_BUTTON1_MASK);
    EXPECT_EQ(nav->getAxisLock(), k.trava);
    esperaMatriz(camera.getMatrix(), apos(rotacao(-k.giroX, 1, 0, 0), apos(rotacao(-k.giroY, 0, 1, 0), antes)), 1e-5f,
                 "locked");
  }
  tecla(GDK_KEY_c, false);
  antes = camera.getMatrix();
  move(0.9f, 0.75f, GDK_BUTTON1_MASK);
  EXPECT_EQ(nav->getAxisLock(), 0);
  esperaMatriz(camera.getMatrix(), apos(rotacao(-9, 1, 0, 0), apos(rotacao(9, 0, 1, 0), antes)), 1e-5f, "unlocked");
  solta(1, 0.9f, 0.75f);

  // A world up axis is carried into the eye's coordinates first.
  nav->setUpAxis(0, 0, 1);
  const ScnVec3 eixo = camera.getModelviewMatrix().transformVector(ScnVec3(0, 0, 1));
  antes = camera.getMatrix();
  aperta(1, 0.5f, 0.5f);
  move(0.6f, 0.5f, GDK_BUTTON1_MASK);
  solta(1, 0.6f, 0.5f);
  esperaMatriz(camera.getMatrix(), apos(rotacao(9, eixo.x, eixo.y, eixo.z), antes), 1e-5f, "up axis");
  nav->clearUpAxis();
}

TEST_F(ScnNavigHandlerTest, BotaoDireitoEscalaOuRola)
{
  mostra();
  canvas->addHandler(nav);
  const float foco = camera.getFocalDistance();
  struct Caso {
    float x0, y0, x1, y1;
    guint estado;
    float escala; // 0: a roll
  };
  const Caso casos[] = {{0.2f, 0.5f, 0.7f, 0.6f, GDK_CONTROL_MASK, 1.5f},
                        {0.7f, 0.5f, 0.2f, 0.6f, GDK_CONTROL_MASK, 1 / 1.5f},
                        {0.7f, 0.5f, 0.5f, 0.7f, 0, 0}};
  for (const Caso& k : casos) {
    aperta(3, k.x0, k.y0, k.estado);
    const ScnMatrix4 antes = camera.getMatrix();
    move(k.x1, k.y1, GDK_BUTTON3_MASK | k.estado);
    solta(3, k.x1, k.y1, k.estado);
    ScnMatrix4 m = ScnMatrix4::identity();
    if (k.escala != 0)
      m.scaleAbout(k.escala, k.escala, k.escala, 0, 0, -foco);
    else
      m.rotateAbout(90, 0, 0, 1, 0, 0, -foco); // a quarter turn about the viewing axis
    esperaMatriz(camera.getMatrix(), apos(m, antes), 1e-4f, k.estado ? "scale" : "roll");
  }

  // During a keyboard flight a right drag does nothing.
  tecla(GDK_KEY_a, true);
  aperta(3, 0.2f, 0.5f, GDK_CONTROL_MASK);
  const ScnMatrix4 antes = camera.getMatrix();
  move(0.7f, 0.6f, GDK_BUTTON3_MASK | GDK_CONTROL_MASK);
  esperaMatriz(camera.getMatrix(), antes, 0.0f, "flying");
  solta(3, 0.7f, 0.6f);
  tecla(GDK_KEY_a, false);
}

TEST(ScnDrag, RolagemNuncaPassaDe90)
{
  // Perpendicular directions whose rounded cross product can come out just longer than 1.
  for (int i = 1; i < 200; ++i) {
    const float a = 0.001f * i;
    ScnVec3 k;
    const float angulo = scnDragRoll(0.5f + a, 0.5f + 0.37f * a, 0.5f - 0.37f * a, 0.5f + a, &k);
    ASSERT_FALSE(std::isnan(angulo)) << i;
    EXPECT_NEAR(angulo, 90.0f, 0.05f) << i;
  }
  ScnVec3 k;
  EXPECT_EQ(scnDragRoll(0.5f, 0.5f, 0.7f, 0.5f, &k), 0.0f) << "from the middle: no direction, no roll";
  struct Caso {
    float dx, dy, s;
  };
  for (const Caso& c : {Caso{0.5f, 0.1f, 1.5f}, Caso{-0.5f, 0.1f, 1 / 1.5f}, Caso{0.1f, 0.3f, 1.3f},
                        Caso{0.2f, -0.2f, 1 / 1.2f}, Caso{0, 0, 1}})
    EXPECT_FLOAT_EQ(scnDragScale(c.dx, c.dy), c.s) << c.dx << " " << c.dy;
}

TEST_F(ScnNavigHandlerTest, OlharComOMouseCentraOPonteiro)
{
  mostra();
  canvas->addHandler(nav);
  EXPECT_EQ(str(KelGetAttribute(elemento, "CURSOR")), "CROSS");
  const int cx = KelGetInt(elemento, "X") + LADO / 2, cy = KelGetInt(elemento, "Y") + LADO / 2;
  auto ponteiro = [] {
    settle();
    int x = 0, y = 0;
    std::sscanf(str(KelGetGlobal("CURSORPOS")).c_str(), "%dx%d", &x, &y);
    return std::vector<int>{x, y};
  };
  tecla(GDK_KEY_F12, true);
  tecla(GDK_KEY_F12, false);
  EXPECT_TRUE(nav->isMouseLook());
  EXPECT_TRUE(nav->isPointerCentred());
  EXPECT_EQ(str(KelGetAttribute(elemento, "CURSOR")), "NONE");
  EXPECT_EQ(ponteiro(), (std::vector<int>{cx, cy}));
  // The real pointer moves 20 pixels right of the middle: a turn of 90 x 0.1 degrees, and the
  // pointer goes back to the middle.
  const ScnMatrix4 antes = camera.getMatrix();
  Display* dpy = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  XTestFakeMotionEvent(dpy, -1, cx + 20, cy, 0);
  XFlush(dpy);
  EXPECT_EQ(ponteiro(), (std::vector<int>{cx, cy}));
  esperaMatriz(camera.getMatrix(), apos(rotacao(9, 0, 1, 0), antes), 1e-5f, "mouse-look");
  EXPECT_NE(vista()->findIdleTask(ScnNavigHandler::redrawTask, nav), nullptr);
  // Mouse-look survives a detach and re-attach, which hides the cursor again.
  canvas->removeHandler(nav);
  EXPECT_EQ(str(KelGetAttribute(elemento, "CURSOR")), "CROSS");
  EXPECT_EQ(vista()->findIdleTask(ScnNavigHandler::redrawTask, nav)->mode, ScnIdleTask::INACTIVE);
  canvas->addHandler(nav);
  EXPECT_EQ(str(KelGetAttribute(elemento, "CURSOR")), "NONE");
  // Leaving forgets the centring; Alt+Q arrives as F12 and switches mouse-look off.
  keltest::crossing(area, false);
  EXPECT_FALSE(nav->isPointerCentred());
  tecla(GDK_KEY_q, true, GDK_MOD1_MASK);
  tecla(GDK_KEY_q, false, GDK_MOD1_MASK);
  EXPECT_FALSE(nav->isMouseLook());
  EXPECT_EQ(str(KelGetAttribute(elemento, "CURSOR")), "CROSS");
  // A disabled handler only remembers the mode.
  nav->disable();
  nav->setMouseLook(true);
  EXPECT_FALSE(nav->isPointerCentred());
  EXPECT_EQ(str(KelGetAttribute(elemento, "CURSOR")), "CROSS");
  nav->setMouseLook(false);
}

// A handler removed or deleted while its flight and redraw are pending leaves no task behind
// (run under the sanitizers, a late task would read freed memory).
TEST_F(ScnNavigHandlerTest, NenhumaTarefaSobreviveAoManipulador)
{
  mostra();
  for (int vez = 0; vez < 2; ++vez) {
    canvas->addHandler(nav);
    tecla(GDK_KEY_w, true);
    aperta(1, 0.2f, 0.5f);
    move(0.4f, 0.5f, GDK_BUTTON1_MASK);
    ASSERT_TRUE(voando());
    ASSERT_NE(vista()->findIdleTask(ScnNavigHandler::redrawTask, nav), nullptr);
    if (vez == 0)
      canvas->removeHandler(nav); // then deleted
    void* velho = nav;
    delete nav;
    nav = nullptr;
    passoDe(0.05);
    EXPECT_EQ(vista()->findIdleTask(ScnNavigHandler::flightTask, velho), nullptr) << vez;
    EXPECT_EQ(vista()->findIdleTask(ScnNavigHandler::redrawTask, velho), nullptr) << vez;
    solta(1, 0.4f, 0.5f);
    tecla(GDK_KEY_w, false);
    passoDe(0.05);
    EXPECT_EQ(ScnKelView::getIdleRequests(), 0) << vez;
    nav = new ScnNavigHandler(canvas, canvas, 150, 1000);
  }
}

} // namespace
