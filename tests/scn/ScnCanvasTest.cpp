// The canvas on a toolkit GL canvas under Xvfb: a test scene drawn through the fitted camera
// and read back, coalesced redraws, sizes, cursor and pointer, screen mode, destruction; and on
// a canvas of the tests' own that says it is stereo, the two-eye and anaglyph drawings.
#include "KelEventHelpers.h"
#include "KelGuiFixture.h"
#include "ScnRegistro.h"

#include "ScnCamera.h"
#include "ScnKelCanvas.h"
#include "ScnKelView.h"
#include "ScnLabel.h"
#include "kelcore.h"
#include "kelgl.h"
#include "scngl.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>
#include <dlfcn.h>

#include <cmath>
#include <string>
#include <vector>

// The buffers the canvas draws into, recorded on their way to OpenGL.
static std::vector<GLenum> buffersPedidos;

extern "C" void glDrawBuffer(GLenum buffer)
{
  using Fn = void (*)(GLenum);
  static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "glDrawBuffer"));
  buffersPedidos.push_back(buffer);
  real(buffer);
}

using namespace scnteste;

namespace {

void caixa(float x0, float y0, float z0, float x1, float y1, float z1)
{
  const float v[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                         {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
  glBegin(GL_QUADS);
  for (const auto& f : faces)
    for (int i : f)
      glVertex3fv(v[i]);
  glEnd();
}

struct Cena {
  int desenhos = 0;
  std::vector<int> olhos;
  std::vector<std::vector<GLboolean>> mascaras;
  ScnCamera* camera = nullptr;
};

// The test scene: a red box in the middle of the unit cube, a blue one behind and to the
// right, and a yellow label.
void desenhaCena(void* data)
{
  Cena* c = static_cast<Cena*>(data);
  ++c->desenhos;
  registro().push_back("scene");
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glColor3ub(220, 30, 30);
  caixa(-0.2f, -0.2f, -0.2f, 0.2f, 0.2f, 0.2f);
  glColor3ub(30, 30, 220);
  caixa(0.25f, -0.5f, -0.5f, 0.5f, 0.5f, -0.3f);
  ScnLabel l(-0.45f, 0.35f, 0.0f);
  l.setScreenSpace(false);
  l.setColor(1, 1, 0);
  l.setFont(GLUT_BITMAP_HELVETICA_18);
  l.drawf("Tarn %d", 3);
}

void gravaOlho(void* data)
{
  Cena* c = static_cast<Cena*>(data);
  ++c->desenhos;
  c->olhos.push_back(c->camera ? c->camera->getCurrentEye() : 0);
  GLboolean m[4];
  glGetBooleanv(GL_COLOR_WRITEMASK, m);
  c->mascaras.push_back(std::vector<GLboolean>(m, m + 4));
}

class ScnCanvasTest : public KelGuiFixture {
protected:
  void SetUp() override
  {
    KelGuiFixture::SetUp();
    KelGLCanvasOpen();
    iniciaGlut();
    registro().clear();
    cameraDoCuboUnitario(camera);
  }

  KelElement* glCanvas(const char* atributos, int w, int h)
  {
    KelElement* e = KelGLCanvas(nullptr);
    KelSetAttributes(e, atributos);
    KelSetAttributeFormatted(e, "RASTERSIZE", "%dx%d", w, h);
    dialogo = keep(KelDialog(e));
    return e;
  }

  ScnCamera camera;
  KelElement* dialogo = nullptr;
};

TEST_F(ScnCanvasTest, DesenhaACenaPelaCameraAjustada)
{
  KelElement* e = glCanvas("BUFFER=DOUBLE, DEPTH_SIZE=24", 240, 180);
  ScnKelCanvas canvas(e, &camera);
  EXPECT_EQ(ScnKelCanvas::of(e), &canvas);
  EXPECT_EQ(str(KelGetAttribute(e, "ACTION")), "scn_redraw_cb");
  EXPECT_EQ(str(KelGetAttribute(e, "RESIZE_CB")), "scn_resize_cb");
  EXPECT_EQ(str(KelGetAttribute(e, "KILLFOCUS_CB")), "scn_killfocus_cb");
  EXPECT_EQ(str(KelGetAttribute(e, "BORDER")), "NO");
  Cena cena;
  canvas.setRedrawCallback(desenhaCena, &cena);
  Gravador g("g");
  canvas.addHandler(&g);
  registro().clear();
  showAndWait(dialogo);
  EXPECT_GE(cena.desenhos, 1) << "a paint redraws at once";
  EXPECT_EQ(canvas.getWidth(), 240);
  EXPECT_EQ(canvas.getHeight(), 180);
  EXPECT_FLOAT_EQ(camera.getAspect(), 240.0f / 180.0f);

  // The camera fitted to the box (the autofit, then fit).
  camera.fit();
  // The picture is read from the drawing's buffer after the scene, before the swap.
  std::vector<unsigned char> rgb(240 * 180 * 3);
  GLint vp[4] = {0, 0, 0, 0};
  g.aoReceber = [&] {
    if (registro().back() != "g after")
      return;
    glGetIntegerv(GL_VIEWPORT, vp);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 240, 180, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  };
  registro().clear();
  canvas.redraw();
  EXPECT_EQ(registro(), (std::vector<std::string>{"g before", "scene", "g after"}));
  EXPECT_EQ(vp[2], 240);
  EXPECT_EQ(vp[3], 180);
  GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 240, 180);
  for (int y = 0; y < 180; ++y)
    std::memcpy(gdk_pixbuf_get_pixels(p) + (179 - y) * gdk_pixbuf_get_rowstride(p), &rgb[y * 240 * 3], 240 * 3);
  savePicture(p, "scn_canvas_cena.png");
  g_object_unref(p);
  auto cor = [&](int x, int y) {
    const unsigned char* q = &rgb[(y * 240 + x) * 3];
    return std::vector<int>{q[0], q[1], q[2]};
  };
  EXPECT_EQ(cor(120, 90), (std::vector<int>{220, 30, 30})) << "the red box in the middle";
  EXPECT_EQ(cor(2, 2), (std::vector<int>{0, 0, 0}));
  // The fitted camera puts the unit cube's sphere inside the window: the blue box shows right
  // of the middle, within the window.
  int azuis = 0, amarelos = 0;
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 240; ++x) {
      const std::vector<int> c = cor(x, y);
      if (c == std::vector<int>{30, 30, 220}) {
        ++azuis;
        EXPECT_GT(x, 120);
      }
      if (c == std::vector<int>{255, 255, 0})
        ++amarelos;
    }
  EXPECT_GT(azuis, 100);
  EXPECT_GT(amarelos, 20) << "the label";
  // The box's corners project inside the window.
  for (int i = 0; i < 8; ++i) {
    float wx, wy, wz;
    const ScnVec3 v = camera.getBoxCorners()[i];
    scnProject(v.x, v.y, v.z, &wx, &wy, &wz);
    EXPECT_TRUE(wx > 0 && wx < 240 && wy > 0 && wy < 180) << i;
  }
  // The depth at the middle is the red box's front face, and it unprojects onto it.
  const float d = scnReadDepth(119.6f, 89.5f);
  float x, y, z;
  ASSERT_TRUE(scnUnproject(120, 90, d, &x, &y, &z));
  EXPECT_NEAR(z, 0.2f, 0.01f);
  canvas.removeHandler(&g);
}

int tarefaNula(void*)
{
  return KEL_RESULT_WAIT;
}

int redesenhos = 0;
void contaRedesenho(void*)
{
  ++redesenhos;
}

TEST_F(ScnCanvasTest, DezPedidosUmRedesenho)
{
  KelElement* e = glCanvas("BUFFER=DOUBLE", 80, 60);
  ScnKelCanvas canvas(e, &camera);
  canvas.setRedrawCallback(contaRedesenho, nullptr);
  showAndWait(dialogo);
  redesenhos = 0;
  KelSetFunction("kel-idle", nullptr);
  for (int i = 0; i < 10; ++i)
    canvas.postRedraw();
  EXPECT_EQ(ScnKelView::getIdleRequests(), 1);
  EXPECT_EQ(KelGetFunction("kel-idle"), KelToCallback(scnIdleRedraw));
  EXPECT_NE(scnIdleRedraw(), KEL_RESULT_WAIT);
  EXPECT_EQ(redesenhos, 1);
  EXPECT_EQ(KelGetFunction("kel-idle"), nullptr);
  EXPECT_EQ(scnIdleRedraw(), KEL_RESULT_WAIT);
  EXPECT_EQ(redesenhos, 1);
  // Through the toolkit's loop as well.
  canvas.postRedraw();
  canvas.postRedraw();
  EXPECT_TRUE(stepUntil([] { return KelGetFunction("kel-idle") == nullptr; }));
  EXPECT_EQ(redesenhos, 2);
}

TEST_F(ScnCanvasTest, TamanhosCameraECallbacks)
{
  KelElement* e = glCanvas("", 200, 100);
  ScnKelCanvas canvas(e, nullptr);
  EXPECT_EQ(canvas.getWidth(), 200); // from "RASTERSIZE" before any resize
  EXPECT_EQ(canvas.getHeight(), 100);
  ScnCamera c;
  canvas.setCamera(&c);
  EXPECT_EQ(c.getAspect(), 2.0f);
  EXPECT_EQ(canvas.getCamera(), &c);
  typedef int (*Resize)(KelElement*, int, int);
  Resize resize = KelCallbackAs<Resize>(KelGetFunction("scn_resize_cb"));
  static int ultimo[2];
  canvas.setResizeCallback(
    [](int w, int h, void*) {
      ultimo[0] = w;
      ultimo[1] = h;
      return 7;
    },
    nullptr);
  EXPECT_EQ(resize(e, 640, 480), KEL_RESULT_DEFAULT);
  EXPECT_EQ(canvas.getWidth(), 640);
  EXPECT_EQ(canvas.getHeight(), 480);
  EXPECT_FLOAT_EQ(c.getAspect(), 640.0f / 480.0f);
  EXPECT_EQ(ultimo[1], 480);
  EXPECT_EQ(ScnCanvas::resizeRoutine(&canvas, 300, 0), 7);
  EXPECT_FLOAT_EQ(c.getAspect(), 640.0f / 480.0f) << "a height of 0 leaves the aspect";

  // Stereo and buffering read from the attributes.
  struct Caso {
    const char* stereo;
    const char* erro;
    bool e;
  };
  for (const Caso& k : {Caso{"YES", nullptr, true}, Caso{"yes", nullptr, false}, Caso{"NO", nullptr, false},
                        Caso{"YES", "Stereo not available.", false}, Caso{nullptr, nullptr, false}}) {
    KelSetAttribute(e, "STEREO", k.stereo);
    KelSetAttribute(e, "ERROR", k.erro);
    EXPECT_EQ(canvas.isStereo(), k.e) << str(k.stereo) << " " << str(k.erro);
  }
  KelSetAttribute(e, "STEREO", nullptr);

  // The view's operations through the canvas; killing the focus clears the keys.
  Gravador g("g");
  EXPECT_TRUE(canvas.addHandler(&g));
  EXPECT_EQ(canvas.getFirstHandler()->value, &g);
  canvas.getView()->dispatchKey(65, 1, 0.5f, 0.5f, false, false);
  EXPECT_TRUE(canvas.getView()->isKeyDown(65));
  KelCallbackAs<int (*)(KelElement*)>(KelGetFunction("scn_killfocus_cb"))(e);
  EXPECT_FALSE(canvas.getView()->isKeyDown(65));
  canvas.removeAllHandlers();
  EXPECT_EQ(g.getView(), nullptr);
  EXPECT_TRUE(canvas.addIdleTask(tarefaNula, nullptr, 3));
  EXPECT_TRUE(canvas.removeIdleTask(tarefaNula, nullptr));
  canvas.setRedrawCallback(contaRedesenho, &g);
  EXPECT_EQ(canvas.getRedrawData(), &g);
  EXPECT_EQ(canvas.getResizeData(), nullptr);

  // A canvas without a view forwards nothing.
  ScnView* v = canvas.getView();
  canvas.setView(nullptr);
  EXPECT_FALSE(canvas.addHandler(&g));
  EXPECT_FALSE(canvas.addIdleTask(tarefaNula, nullptr, 1));
  canvas.postRedraw();
  canvas.setView(v);
}

TEST_F(ScnCanvasTest, CursorPonteiroEDestruicao)
{
  KelElement* e = glCanvas("BUFFER=DOUBLE, CURSOR=CROSS", 120, 80);
  ScnKelCanvas* canvas = new ScnKelCanvas(e, &camera);
  showAndWait(dialogo);
  canvas->showCursor(false);
  EXPECT_EQ(str(KelGetAttribute(e, "CURSOR")), "NONE");
  canvas->showCursor(true);
  EXPECT_EQ(str(KelGetAttribute(e, "CURSOR")), "CROSS");
  // The pointer goes to the middle of the canvas.
  canvas->warpPointerToCentre();
  settle();
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(str(KelGetGlobal("CURSORPOS")).c_str(), "%dx%d", &x, &y), 2);
  EXPECT_EQ(x, KelGetInt(e, "X") + 60);
  EXPECT_EQ(y, KelGetInt(e, "Y") + 40);

  // Losing the keyboard focus clears the keys held.
  GtkWidget* janela = kelgtkWidget(dialogo);
  keltest::focusWindow(janela);
  gtk_widget_grab_focus(kelgtkWidget(e));
  keltest::keyEvent(janela, GDK_KEY_PRESS, GDK_KEY_q, 0);
  EXPECT_TRUE(canvas->getView()->isKeyDown('q'));
  keltest::focusWindow(janela, false);
  EXPECT_FALSE(canvas->getView()->isKeyDown('q'));

  Cena cena;
  canvas->setRedrawCallback(desenhaCena, &cena);
  canvas->postRedraw();
  delete canvas;
  EXPECT_EQ(KelGetAttribute(e, "_scnCanvas_"), nullptr);
  EXPECT_EQ(ScnKelView::getIdleRequests(), 0) << "the view's tasks went with it";
  // Late paint and resize callbacks find no canvas.
  KelCallbackAs<int (*)(KelElement*)>(KelGetFunction("scn_redraw_cb"))(e);
  KelCallbackAs<int (*)(KelElement*, int, int)>(KelGetFunction("scn_resize_cb"))(e, 10, 10);
  gtk_widget_queue_draw(kelgtkWidget(e));
  settle();
  EXPECT_EQ(cena.desenhos, 0);
}

// A canvas of the tests' own: current context from the fixture, a fixed size, stereo on
// demand.
class CanvasProprio : public ScnCanvas {
public:
  CanvasProprio(ScnCamera* c, ScnView* v, bool estereo) : ScnCanvas(c, v), estereo(estereo) {}
  void showCursor(bool) override {}
  int swapBuffers() override
  {
    ++trocas;
    return 0;
  }
  void makeCurrent() override {}
  int getWidth() override { return 100; }
  int getHeight() override { return 50; }
  bool isStereo() override { return estereo; }
  void warpPointerToCentre() override {}
  void setAnaglyph(bool a) { anaglyph = a; }
  bool estereo;
  int trocas = 0;
};

TEST_F(ScnCanvasTest, EstereoEAnaglifo)
{
  KelElement* e = glCanvas("BUFFER=DOUBLE", 100, 50);
  ScnKelCanvas real(e, nullptr);
  showAndWait(dialogo);
  real.makeCurrent();
  Cena cena;
  cena.camera = &camera;
  ScnKelView vista(e);
  CanvasProprio estereo(&camera, &vista, true);
  estereo.setRedrawCallback(gravaOlho, &cena);
  buffersPedidos.clear();
  for (int i = 0; i < 10; ++i)
    estereo.postRedraw();
  scnIdleRedraw();
  EXPECT_EQ(cena.desenhos, 2);
  EXPECT_EQ(cena.olhos, (std::vector<int>{-1, 1}));
  EXPECT_EQ(estereo.trocas, 1);
  EXPECT_EQ(camera.getCurrentEye(), 1);
  ASSERT_GE(buffersPedidos.size(), 2u);
  EXPECT_EQ(buffersPedidos[0], static_cast<GLenum>(GL_BACK_LEFT));
  EXPECT_EQ(buffersPedidos[1], static_cast<GLenum>(GL_BACK_RIGHT));

  // render draws the function for both eyes too, without overlays or swap.
  cena.olhos.clear();
  estereo.render(gravaOlho, &cena);
  EXPECT_EQ(cena.olhos, (std::vector<int>{-1, 1}));
  EXPECT_EQ(estereo.trocas, 1);
  estereo.render(nullptr, nullptr);

  // Anaglyph on a mono canvas: red for the left eye, green and blue for the right, then the
  // colour correction.
  CanvasProprio anaglifo(&camera, &vista, false);
  anaglifo.setAnaglyph(true);
  anaglifo.setRedrawCallback(gravaOlho, &cena);
  cena.olhos.clear();
  cena.mascaras.clear();
  testing::internal::CaptureStdout();
  anaglifo.redraw();
  const std::string saida = testing::internal::GetCapturedStdout();
  EXPECT_EQ(saida, "---------------------\nRendering left  eye with mask={1,0,0,1}\n"
                   "Rendering right eye with mask={0,1,1,1}\n"
                   "Applying scale = r=1.000000 g=1.000000 b=1.000000\n"
                   "Applying bias  = r=0.000000 g=0.000000 b=0.000000\n");
  EXPECT_EQ(cena.olhos, (std::vector<int>{-1, 1}));
  ASSERT_EQ(cena.mascaras.size(), 2u);
  EXPECT_EQ(cena.mascaras[0], (std::vector<GLboolean>{GL_TRUE, GL_FALSE, GL_FALSE, GL_TRUE}));
  EXPECT_EQ(cena.mascaras[1], (std::vector<GLboolean>{GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE}));
  GLboolean depois[4];
  glGetBooleanv(GL_COLOR_WRITEMASK, depois);
  EXPECT_TRUE(depois[0] && depois[1] && depois[2] && depois[3]) << "the masks are restored";
  EXPECT_EQ(anaglifo.trocas, 1);

  // Screen mode: the field of view from the screen's height and the viewer's distance.
  anaglifo.setAnaglyph(false);
  anaglifo.setScreenSize(0.4f, 0.3f);
  anaglifo.setViewerDistance(0.6f);
  anaglifo.setScreenOffset(0.1f, -0.03f);
  anaglifo.setScreenRotation(30, 0, 1, 0);
  anaglifo.enableScreenMode(1);
  anaglifo.updateCamera();
  EXPECT_NEAR(camera.getAngle(), 2 * std::atan(0.25) * 180 / M_PI, 1e-3);
  EXPECT_NEAR(camera.getAngle(), 28.07f, 0.01f);
  EXPECT_FLOAT_EQ(camera.getAspect(), 2.0f);
  float sx, sy;
  camera.getShift(&sx, &sy);
  EXPECT_FLOAT_EQ(sx, 0.25f);
  EXPECT_FLOAT_EQ(sy, -0.1f);
  ScnMatrix4 r = ScnMatrix4::identity();
  r.rotate(-30, 0, 1, 0);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(camera.getRotation().m[i], r.m[i]);
  anaglifo.disableScreenMode();
  EXPECT_FALSE(anaglifo.isScreenMode());
}

// Overlays invert what is under them: drawn twice, the picture is back.
TEST_F(ScnCanvasTest, SobreposicaoInverteEVolta)
{
  KelElement* e = glCanvas("BUFFER=DOUBLE", 60, 40);
  ScnKelCanvas canvas(e, nullptr);
  showAndWait(dialogo);
  canvas.makeCurrent();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0.2f, 0.6f, 1.0f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  auto le = [] {
    unsigned char px[3];
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(30, 20, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, px);
    return std::vector<int>{px[0], px[1], px[2]};
  };
  const std::vector<int> antes = le();
  for (int vez = 0; vez < 2; ++vez) {
    scnOverlayBegin();
    glRectf(-0.5f, -0.5f, 0.5f, 0.5f);
    scnOverlayEnd();
    const std::vector<int> agora = le();
    if (vez == 0)
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(agora[k], 255 - antes[k], 1) << k;
    else
      EXPECT_EQ(agora, antes);
  }
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  GLboolean mascara;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mascara);
  EXPECT_TRUE(mascara);
  const ScnMatrix4 mv = scnCurrentModelview(), pr = scnCurrentProjection();
  EXPECT_TRUE(mv.isIdentity());
  EXPECT_TRUE(pr.isIdentity());
}

} // namespace
