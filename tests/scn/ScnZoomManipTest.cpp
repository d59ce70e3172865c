// The zoom and examine handlers on a GL canvas under Xvfb with real button and motion events:
// rubber bands and their zooms, the zoom history, panning and continuous zoom with the axis lock,
// the band drawn inverted over the scene (saved as a picture); turning about the focal point,
// spinning until the next click, scaling and rolling, the outline box, and a spin that never
// outlives its handler.
#include "ScnInteracao.h"

#include "ScnManipHandler.h"
#include "ScnZoomHandler.h"

using namespace scnteste;

namespace {

// A red box in the middle of the unit cube on a grey ground.
void cenaVermelha(void*)
{
  glDisable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  glColor3ub(90, 90, 90);
  glBegin(GL_QUADS);
  glVertex3f(-3, -3, -0.5f);
  glVertex3f(3, -3, -0.5f);
  glVertex3f(3, 3, -0.5f);
  glVertex3f(-3, 3, -0.5f);
  glColor3ub(220, 30, 30);
  glVertex3f(-0.2f, -0.2f, 0.2f);
  glVertex3f(0.2f, -0.2f, 0.2f);
  glVertex3f(0.2f, 0.2f, 0.2f);
  glVertex3f(-0.2f, 0.2f, 0.2f);
  glEnd();
}

class ScnZoomManipTest : public ScnInteracao {
protected:
  void SetUp() override
  {
    ScnInteracao::SetUp();
    cena = cenaVermelha;
  }
  // Idle passes until the loop would sleep; how many worked.
  static int ateDormir()
  {
    int n = 0;
    while (n < 50 && passo())
      ++n;
    return n;
  }
  bool redesenhoPendente() const { return vista()->findIdleTask(ScnCanvas::redrawRoutine, canvas) != nullptr; }
  ScnVec3 zoomAtual() const { return camera.getZoom(camera.getZoomIndex()); }
};

TEST_F(ScnZoomManipTest, FaixaDaZoomNoCentro)
{
  mostra();
  ScnZoomHandler zoom(canvas);
  EXPECT_STREQ(zoom.className(), "ZoomHandler");
  EXPECT_TRUE(zoom.isOverlay());
  canvas->addHandler(&zoom);
  struct Caso {
    float x0, y0, x1, y1;
    guint estado;
    float escala, cx, cy;
  };
  const Caso casos[] = {
    {0.25f, 0.25f, 0.75f, 0.5f, 0, 2, 0.5f, 0.375f},
    {0.75f, 0.5f, 0.25f, 0.25f, 0, 2, 0.5f, 0.375f}, // dragged the other way
    {0.5f, 0.5f, 0.6f, 0.55f, GDK_CONTROL_MASK, 5, 0.5f, 0.5f}, // the press is the centre
  };
  for (const Caso& k : casos) {
    camera.fit();
    aperta(1, k.x0, k.y0, k.estado);
    EXPECT_TRUE(zoom.isBandVisible());
    move(k.x1, k.y1, GDK_BUTTON1_MASK | k.estado);
    float b[4];
    zoom.getBand(b);
    EXPECT_FLOAT_EQ(b[2], k.x1);
    EXPECT_FLOAT_EQ(b[3], k.y1);
    EXPECT_NEAR(b[0], k.estado ? 2 * k.x0 - k.x1 : k.x0, 1e-6f);
    solta(1, k.x1, k.y1, k.estado);
    EXPECT_FALSE(zoom.isBandVisible());
    ASSERT_EQ(camera.getZoomCount(), 1);
    EXPECT_NEAR(zoomAtual().x, k.escala, 1e-4f);
    EXPECT_NEAR(zoomAtual().y, k.cx - 0.5f, 1e-6f);
    EXPECT_NEAR(zoomAtual().z, k.cy - 0.5f, 1e-6f);
    EXPECT_TRUE(redesenhoPendente());
    ateDormir();
  }

  // A click, or a band with no height, pushes nothing.
  camera.fit();
  aperta(1, 0.3f, 0.3f);
  solta(1, 0.3f, 0.3f);
  aperta(1, 0.3f, 0.3f);
  move(0.6f, 0.3f, GDK_BUTTON1_MASK);
  solta(1, 0.6f, 0.3f);
  EXPECT_EQ(camera.getZoomCount(), 0);
  canvas->removeHandler(&zoom);
}

TEST_F(ScnZoomManipTest, HistoricoPanoramaEZoomContinuo)
{
  mostra();
  ScnZoomHandler zoom(canvas);
  canvas->addHandler(&zoom);
  camera.pushZoom(2, 0.5f, 0.5f);
  camera.pushZoom(2, 0.75f, 0.5f);
  ateDormir();
  struct Caso {
    guint estado;
    int indice;
    bool redesenha;
  };
  // Back, back, back at the start (nothing), then forward with Shift to the end (nothing more).
  const Caso casos[] = {{0, 0, true},
                        {0, -1, true},
                        {0, -1, false},
                        {GDK_SHIFT_MASK, 0, true},
                        {GDK_SHIFT_MASK, 1, true},
                        {GDK_SHIFT_MASK, 1, false},
                        {GDK_CONTROL_MASK, 1, false}};
  for (const Caso& k : casos) {
    aperta(3, 0.5f, 0.5f, k.estado);
    EXPECT_EQ(camera.getZoomIndex(), k.indice) << k.estado;
    EXPECT_EQ(redesenhoPendente(), k.redesenha) << k.estado << " " << k.indice;
    solta(3, 0.5f, 0.5f, k.estado);
    ateDormir();
  }

  // Control with the middle button pans along the dominant axis of the first motion until the
  // next button event; the zoom window's centre moves against the pointer.
  const ScnVec3 z0 = zoomAtual();
  aperta(2, 0.3f, 0.3f, GDK_CONTROL_MASK);
  move(0.6f, 0.4f, GDK_BUTTON2_MASK | GDK_CONTROL_MASK);
  EXPECT_EQ(zoom.getAxisLock(), 'x');
  move(0.65f, 0.6f, GDK_BUTTON2_MASK | GDK_CONTROL_MASK);
  EXPECT_NEAR(zoomAtual().y, z0.y - 0.35f / z0.x, 1e-5f);
  EXPECT_FLOAT_EQ(zoomAtual().z, z0.z);
  solta(2, 0.65f, 0.6f, GDK_CONTROL_MASK);
  EXPECT_EQ(zoom.getAxisLock(), 0);
  // Without Control both components pan.
  aperta(2, 0.3f, 0.3f);
  move(0.4f, 0.2f, GDK_BUTTON2_MASK);
  solta(2, 0.4f, 0.2f);
  EXPECT_NEAR(zoomAtual().z, z0.z + 0.1f / z0.x, 1e-5f);

  // Control with the right button zooms by the drag's scale; without Control, nothing.
  const float antes = zoomAtual().x;
  aperta(3, 0.2f, 0.5f, GDK_CONTROL_MASK);
  move(0.7f, 0.6f, GDK_BUTTON3_MASK | GDK_CONTROL_MASK);
  solta(3, 0.7f, 0.6f, GDK_CONTROL_MASK);
  EXPECT_NEAR(zoomAtual().x, antes * 1.5f, 1e-4f);
  canvas->removeHandler(&zoom);
}

TEST_F(ScnZoomManipTest, FaixaInvertidaSobreACena)
{
  mostra();
  ScnZoomHandler zoom(canvas);
  canvas->addHandler(&zoom);
  redesenhaELe();
  const Captura semFaixa = captura;
  aperta(1, 0.25f, 0.25f);
  move(0.75f, 0.5f, GDK_BUTTON1_MASK);
  redesenhaELe();
  salva("scn_zoom_band.png");
  // Every pixel is the scene's or its inverse, and the inverted ones lie on the band's outline.
  int invertidos = 0;
  for (int y = 0; y < LADO; ++y)
    for (int x = 0; x < LADO; ++x) {
      const std::vector<int> a = semFaixa.cor(x, y), b = captura.cor(x, y);
      if (a == b)
        continue;
      ++invertidos;
      EXPECT_EQ(b, (std::vector<int>{255 - a[0], 255 - a[1], 255 - a[2]})) << x << " " << y;
      const bool naBorda = ((std::abs(y - 50) <= 1 || std::abs(y - 100) <= 1) && x >= 49 && x <= 152) ||
                           ((std::abs(x - 50) <= 1 || std::abs(x - 150) <= 1) && y >= 49 && y <= 102);
      EXPECT_TRUE(naBorda) << x << " " << y;
    }
  EXPECT_GT(invertidos, 2 * 100 + 2 * 50 - 8);
  EXPECT_EQ(captura.cor(100, 100), (std::vector<int>{35, 225, 225})) << "the band's top edge over the red box";
  solta(1, 0.75f, 0.5f);
  camera.fit();
  redesenhaELe();
  EXPECT_EQ(captura.rgb, semFaixa.rgb) << "released: the band is gone";

  // Drawn at once into the front buffer instead, a band asks for no redraw.
  zoom.setOverlay(false);
  ateDormir();
  aperta(1, 0.25f, 0.25f);
  move(0.5f, 0.5f, GDK_BUTTON1_MASK);
  move(0.75f, 0.5f, GDK_BUTTON1_MASK);
  EXPECT_FALSE(redesenhoPendente());
  EXPECT_FALSE(zoom.isBandVisible());
  solta(1, 0.75f, 0.5f);
  EXPECT_NEAR(zoomAtual().x, 2.0f, 1e-5f);
  canvas->removeHandler(&zoom);
}

TEST_F(ScnZoomManipTest, ExameGiraEscalaERola)
{
  mostra();
  ScnManipHandler exame(canvas);
  EXPECT_STREQ(exame.className(), "ManipHandler");
  canvas->addHandler(&exame);
  const ScnVec3 foco(0, 0, -camera.getFocalDistance());
  struct Caso {
    int botao;
    float x0, y0, x1, y1;
    guint estado;
    const char* nome;
  };
  const Caso casos[] = {
    {1, 0.2f, 0.5f, 0.7f, 0.5f, 0, "turn"},
    {1, 0.5f, 0.2f, 0.5f, 0.4f, 0, "pitch"},
    {3, 0.2f, 0.5f, 0.7f, 0.6f, GDK_CONTROL_MASK, "scale"},
    {3, 0.7f, 0.5f, 0.5f, 0.7f, 0, "roll"},
  };
  for (const Caso& k : casos) {
    aperta(k.botao, k.x0, k.y0, k.estado);
    const ScnMatrix4 antes = camera.getMatrix();
    move(k.x1, k.y1, (GDK_BUTTON1_MASK << (k.botao - 1)) | k.estado);
    solta(k.botao, k.x1, k.y1, k.estado);
    ScnMatrix4 m = ScnMatrix4::identity();
    const std::string nome = k.nome;
    if (nome == "turn") {
      m.rotateAbout(45, ScnVec3(0, 1, 0), foco); // dx 0.5: 45 degrees about the up axis
    } else if (nome == "pitch") {
      m.rotateAbout(-18, ScnVec3(1, 0, 0), foco);
    } else if (nome == "scale") {
      m.scaleAbout(1.5f, 1.5f, 1.5f, 0, 0, foco.z);
    } else {
      m.rotateAbout(90, ScnVec3(0, 0, 1), foco);
    }
    esperaMatriz(camera.getMatrix(), apos(m, antes), 1e-4f, k.nome);
  }

  // Control with the middle button pans along the dominant axis only.
  aperta(2, 0.3f, 0.3f, GDK_CONTROL_MASK);
  ScnMatrix4 antes = camera.getMatrix();
  move(0.6f, 0.4f, GDK_BUTTON2_MASK | GDK_CONTROL_MASK);
  const float primeiro = camera.getMatrix().m[12] - antes.m[12];
  antes = camera.getMatrix();
  move(0.65f, 0.6f, GDK_BUTTON2_MASK | GDK_CONTROL_MASK);
  EXPECT_EQ(exame.getAxisLock(), 'x');
  EXPECT_NEAR((camera.getMatrix().m[12] - antes.m[12]) * 6, primeiro, 1e-4f);
  EXPECT_FLOAT_EQ(camera.getMatrix().m[13], antes.m[13]);
  solta(2, 0.65f, 0.6f, GDK_CONTROL_MASK);
  EXPECT_GT(primeiro, 0.0f);
  canvas->removeHandler(&exame);
}

TEST_F(ScnZoomManipTest, GiroComShiftAteOProximoClique)
{
  mostra();
  ScnManipHandler exame(canvas);
  canvas->addHandler(&exame);
  ateDormir();
  aperta(1, 0.2f, 0.5f, GDK_SHIFT_MASK);
  move(0.3f, 0.5f, GDK_BUTTON1_MASK | GDK_SHIFT_MASK);
  const ScnMatrix4 passoDeGiro = [&] {
    ScnMatrix4 m = ScnMatrix4::identity();
    m.rotateAbout(9, ScnVec3(0, 1, 0), ScnVec3(0, 0, -camera.getFocalDistance()));
    return m;
  }();
  solta(1, 0.3f, 0.5f, GDK_SHIFT_MASK);
  ASSERT_NE(vista()->findIdleTask(ScnManipHandler::spinTask, &exame), nullptr);
  for (int i = 0; i < 4; ++i) {
    const ScnMatrix4 antes = camera.getMatrix();
    EXPECT_TRUE(passo()) << "a spin works at every idle pass";
    esperaMatriz(camera.getMatrix(), apos(passoDeGiro, antes), 1e-4f, "spin");
  }
  // The next click ends it; the loop then sleeps.
  aperta(1, 0.5f, 0.5f);
  solta(1, 0.5f, 0.5f);
  const ScnMatrix4 parado = camera.getMatrix();
  EXPECT_LE(ateDormir(), 2);
  EXPECT_FALSE(passo());
  EXPECT_EQ(KelGetFunction("kel-idle"), nullptr);
  esperaMatriz(camera.getMatrix(), parado, 0.0f, "stopped");

  // A spin also ends at a key press, and at the handler's removal or deletion (run under the
  // sanitizers, a late spin would read freed memory).
  canvas->removeHandler(&exame);
  for (int vez = 0; vez < 3; ++vez) {
    ScnManipHandler* outro = new ScnManipHandler(canvas);
    canvas->addHandler(outro);
    aperta(1, 0.2f, 0.5f, GDK_SHIFT_MASK);
    move(0.3f, 0.5f, GDK_BUTTON1_MASK | GDK_SHIFT_MASK);
    solta(1, 0.3f, 0.5f, GDK_SHIFT_MASK);
    EXPECT_TRUE(passo());
    if (vez == 0)
      tecla(GDK_KEY_x, true);
    else if (vez == 1)
      canvas->removeHandler(outro);
    delete outro;
    EXPECT_LE(ateDormir(), 2) << vez;
    EXPECT_EQ(ScnKelView::getIdleRequests(), 0) << vez;
    tecla(GDK_KEY_x, false);
  }
}

TEST_F(ScnZoomManipTest, ContornoInvertidoEnquantoOBotaoEstaApertado)
{
  mostra();
  ScnManipHandler exame(canvas);
  const float caixa[8][3] = {{-0.3f, -0.3f, 0.3f},  {0.3f, -0.3f, 0.3f},  {0.3f, 0.3f, 0.3f},  {-0.3f, 0.3f, 0.3f},
                             {-0.3f, -0.3f, -0.3f}, {0.3f, -0.3f, -0.3f}, {0.3f, 0.3f, -0.3f}, {-0.3f, 0.3f, -0.3f}};
  exame.setOutline(caixa);
  exame.setFeedback(1);
  canvas->addHandler(&exame);
  redesenhaELe();
  const Captura antes = captura;
  aperta(1, 0.5f, 0.5f);
  EXPECT_TRUE(redesenhoPendente());
  redesenhaELe();
  int invertidos = 0;
  for (int y = 0; y < LADO; ++y)
    for (int x = 0; x < LADO; ++x) {
      const std::vector<int> a = antes.cor(x, y), b = captura.cor(x, y);
      if (a != b) {
        ++invertidos;
        EXPECT_EQ(b, (std::vector<int>{255 - a[0], 255 - a[1], 255 - a[2]})) << x << " " << y;
      }
    }
  EXPECT_GT(invertidos, 200) << "the outline";
  solta(1, 0.5f, 0.5f);
  redesenhaELe();
  EXPECT_EQ(captura.rgb, antes.rgb);
  canvas->removeHandler(&exame);
}

} // namespace
