// A GL canvas on screen under Xvfb with a fitted camera, for the tests of the interaction
// handlers: real events at normalised canvas positions, the idle passes, a clock the test
// moves, the camera's transform before and after, and pictures read back from the canvas.
#pragma once

#include "KelEventHelpers.h"
#include "KelGuiFixture.h"
#include "ScnRegistro.h"

#include "ScnCamera.h"
#include "ScnKelCanvas.h"
#include "ScnKelView.h"
#include "Stopwatch.h"
#include "kelgl.h"
#include "scngl.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace scnteste {

// The clock every stopwatch reads while a test runs: seconds the test sets.
inline double& relogio()
{
  static double t = 100.0;
  return t;
}

inline double leRelogio()
{
  return relogio();
}

inline void esperaMatriz(const ScnMatrix4& obtida, const ScnMatrix4& esperada, float tolerancia, const char* caso)
{
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(obtida.m[i], esperada.m[i], tolerancia) << caso << " element " << i;
}

// The oldest handler of the canvas: at the end of a redraw it reads the picture, when asked,
// before the buffers are swapped.
// m * antes: what the camera's stack top becomes when m is multiplied into it.
inline ScnMatrix4 apos(ScnMatrix4 m, const ScnMatrix4& antes)
{
  m.multiply(antes);
  return m;
}

class Captura : public ScnHandler {
public:
  const char* className() const override { return "Captura"; }
  int drawAfter() override
  {
    if (!pedida)
      return 1;
    pedida = false;
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    largura = vp[2];
    altura = vp[3];
    rgb.assign(static_cast<size_t>(largura) * altura * 3, 0);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, largura, altura, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return 1;
  }
  // Colour at x, y of the window (y up).
  std::vector<int> cor(int x, int y) const
  {
    const unsigned char* q = &rgb[(static_cast<size_t>(y) * largura + x) * 3];
    return {q[0], q[1], q[2]};
  }
  bool pedida = false;
  int largura = 0, altura = 0;
  std::vector<unsigned char> rgb;
};

class ScnInteracao : public KelGuiFixture {
protected:
  // The canvas is LADO x LADO pixels, so that pixel 100 is the normalised 0.5 on both axes.
  static const int LADO = 201;

  void SetUp() override
  {
    KelGuiFixture::SetUp();
    KelGLCanvasOpen();
    iniciaGlut();
    relogio() = 100.0;
    Stopwatch::setTimeSource(leRelogio);
    registro().clear();
    cameraDoCuboUnitario(camera);
    elemento = KelGLCanvas(nullptr);
    KelSetAttributes(elemento, "BUFFER=DOUBLE, DEPTH_SIZE=24, CURSOR=CROSS");
    KelSetAttributeFormatted(elemento, "RASTERSIZE", "%dx%d", LADO, LADO);
    dialogo = keep(KelDialog(elemento));
    canvas = new ScnKelCanvas(elemento, &camera);
    canvas->setRedrawCallback(desenhaFundo, this);
  }

  void TearDown() override
  {
    canvas->removeHandler(&captura);
    delete canvas;
    Stopwatch::setTimeSource(nullptr);
    KelGuiFixture::TearDown();
  }

  static void desenhaFundo(void* data)
  {
    ScnInteracao* t = static_cast<ScnInteracao*>(data);
    ++t->desenhos;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (t->cena)
      t->cena(t->dadosCena);
  }

  // Shows the canvas with the keyboard focus and fits the camera to the box.
  void mostra()
  {
    showAndWait(dialogo);
    area = kelgtkWidget(elemento);
    keltest::focusWindow(kelgtkWidget(dialogo));
    gtk_widget_grab_focus(area);
    canvas->addHandler(&captura);
    camera.fit();
    canvas->redraw();
  }

  static int px(float x) { return static_cast<int>(std::lround(x * (LADO - 1))); }
  static int py(float y) { return static_cast<int>(std::lround((1.0f - y) * (LADO - 1))); }

  void aperta(int botao, float x, float y, guint estado = 0)
  {
    keltest::button(area, GDK_BUTTON_PRESS, botao, px(x), py(y), estado);
  }
  void solta(int botao, float x, float y, guint estado = 0)
  {
    keltest::button(area, GDK_BUTTON_RELEASE, botao, px(x), py(y), estado | (GDK_BUTTON1_MASK << (botao - 1)));
  }
  void move(float x, float y, guint estado = 0) { keltest::motion(area, px(x), py(y), estado); }
  void tecla(guint keyval, bool desce, guint estado = 0)
  {
    keltest::keyEvent(kelgtkWidget(dialogo), desce ? GDK_KEY_PRESS : GDK_KEY_RELEASE, keyval, estado);
  }
  // One idle pass of every view, as the toolkit's loop makes it; true when a task worked.
  static bool passo() { return scnIdleRedraw() != KEL_RESULT_WAIT; }
  // The clock moves on, then one idle pass.
  static bool passoDe(double segundos)
  {
    relogio() += segundos;
    return passo();
  }
  ScnView* vista() const { return canvas->getView(); }

  // The window pixel (y down) of a scene point under the camera, where an event reaches it.
  void pixelDaCena(double x, double y, double z, int* ex, int* ey)
  {
    canvas->makeCurrent();
    camera.apply();
    float wx, wy, wz;
    scnProject(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), &wx, &wy, &wz);
    *ex = static_cast<int>(std::lround(wx * (LADO - 1) / LADO));
    *ey = static_cast<int>(std::lround((LADO - 1) - wy * (LADO - 1) / LADO));
  }

  // Redraws the canvas and reads the picture before the swap.
  void redesenhaELe()
  {
    captura.pedida = true;
    canvas->redraw();
  }

  // The last picture read, top row first, saved under the name.
  void salva(const char* nome)
  {
    GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, captura.largura, captura.altura);
    for (int y = 0; y < captura.altura; ++y)
      std::memcpy(gdk_pixbuf_get_pixels(p) + (captura.altura - 1 - y) * gdk_pixbuf_get_rowstride(p),
                  &captura.rgb[static_cast<size_t>(y) * captura.largura * 3], captura.largura * 3);
    savePicture(p, nome);
    g_object_unref(p);
  }

  ScnCamera camera;
  KelElement* elemento = nullptr;
  KelElement* dialogo = nullptr;
  ScnKelCanvas* canvas = nullptr;
  Captura captura;
  GtkWidget* area = nullptr;
  void (*cena)(void*) = nullptr;
  void* dadosCena = nullptr;
  int desenhos = 0;
};

} // namespace scnteste
