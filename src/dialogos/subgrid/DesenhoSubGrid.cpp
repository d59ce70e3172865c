/*
 * Draws the area view and the time bar from the selection in g and maps between grid lines and
 * pixels. Each drawing makes its canvas current, sets up a flat projection with iniciaDesenho2D,
 * paints, and finishes with terminaDesenho2D, which restores the colour mask and swaps the
 * buffers, so the two calls must stay paired. largura and altura hold the last known size of the
 * area view; desenhaArea renews them before it paints, and both mappings depend on them. Repaint
 * callbacks and other parts of the dialog use the same drawing methods.
 */
#include "DesenhoSubGrid.h"

#include "JanelaSubGrid.h"
#include "PainelMemoria.h"
#include "chamadasJanela.h"
#include "kel.h"
#include "kelgl.h"
#include "tornaCorrenteGL.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdio>

namespace {

int repaint_area_act(KelElement* e, double, double)
{
  if (JanelaSubGrid* j = janelaDe<JanelaSubGrid>(e))
    j->getDesenho().desenhaArea();
  return KEL_RESULT_DEFAULT;
}

int repaint_tempo_act(KelElement* e, double, double)
{
  if (JanelaSubGrid* j = janelaDe<JanelaSubGrid>(e))
    j->getDesenho().desenhaTempo();
  return KEL_RESULT_DEFAULT;
}

// The size drawn into: the canvas's inside, without its border (its whole size when the inside
// is not known yet).
bool tamanhoDesenho(KelElement* canvas, int* w, int* h)
{
  for (const char* atributo : {"DRAWSIZE", "RASTERSIZE"}) {
    const char* t = KelGetAttribute(canvas, atributo);
    // A size counts only when both numbers are read and positive; otherwise the next attribute is
    // tried. On failure *w and *h may already have been overwritten.
    if (t != nullptr && std::sscanf(t, "%dx%d", w, h) == 2 && *w > 0 && *h > 0)
      return true;
  }
  return false;
}

} // namespace

// This size serves until the first drawing reads a real one, and AbaArea::cria requests it for the
// canvas.
DesenhoSubGrid::DesenhoSubGrid(JanelaSubGrid& janela) : ParteDaJanelaSubGrid(janela), largura(400), altura(280)
{
}

void DesenhoSubGrid::registraChamadas()
{
  KelSetFunction("repaint_canvas_area_act", KelToCallback(repaint_area_act));
  KelSetFunction("repaint_canvas_tempo_act", KelToCallback(repaint_tempo_act));
}

// With inlines 100 to 200 and a width of 400, inline 150 falls at x = 200. An axis with a single
// line maps to 0, which avoids dividing by zero.
void DesenhoSubGrid::gridParaCanvas(int inl, int xl, float* x, float* y) const
{
  *x = g.ilFim != g.ilIni ? static_cast<float>(inl - g.ilIni) / static_cast<float>(g.ilFim - g.ilIni) * largura : 0.0f;
  *y = g.xlFim != g.xlIni ? static_cast<float>(xl - g.xlIni) / static_cast<float>(g.xlFim - g.xlIni) * altura : 0.0f;
}

// y counts down from the top, so it is taken off the last crossline: with crosslines 1 to 141 and
// a height of 280, y = 70 gives 141 - 35 = 106. Fractions are cut off, and a size below 1 is
// treated as 1 to keep the division valid.
void DesenhoSubGrid::canvasParaGrid(int x, int y, int* inl, int* xl) const
{
  const float w = static_cast<float>(std::max(largura, 1)), h = static_cast<float>(std::max(altura, 1));
  *inl = static_cast<int>(g.ilIni + x / w * (g.ilFim - g.ilIni));
  *xl = static_cast<int>(g.xlFim - y / h * (g.xlFim - g.xlIni));
}

void DesenhoSubGrid::retanguloSelecao(float* x1, float* y1, float* x2, float* y2) const
{
  const int extra = g.modo == RAIOS ? 1 : 0;
  gridParaCanvas(g.sIlIni, g.sXlIni, x1, y1);
  gridParaCanvas(g.sIlFim + extra, g.sXlFim + extra, x2, y2);
  // Both corners of a single-line axis map to 0, which would give a rectangle with no width or
  // height.
  if (g.ilFim == g.ilIni) {
    *x1 = 0.0f;
    *x2 = static_cast<float>(largura);
  }
  if (g.xlFim == g.xlIni) {
    *y1 = 0.0f;
    *y2 = static_cast<float>(altura);
  }
}

// Both views: white, flat, in pixels from the bottom left, alpha left alone.
void DesenhoSubGrid::iniciaDesenho2D(int w, int h)
{
  glViewport(0, 0, w, h);
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluOrtho2D(0.0, w, 0.0, h);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Set after the clear, because the mask limits glClear too and alpha would keep its old
  // contents.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
}

void DesenhoSubGrid::terminaDesenho2D(KelElement* canvas)
{
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  KelGLSwapBuffers(canvas);
  glFlush();
  janela.getMemoria().mostraDisponivel(PainelMemoria::memoriaDisponivel());
}

void DesenhoSubGrid::mostraContorno(int deslocIl, int deslocXl)
{
  contorno = true;
  contornoIl = deslocIl;
  contornoXl = deslocXl;
}

void DesenhoSubGrid::escondeContorno()
{
  contorno = false;
}

void DesenhoSubGrid::desenhaArea()
{
  KelElement* canvasArea = janela.getCanvasArea();
  if (!tornaCorrenteGL(canvasArea))
    return;
  int w = 0, h = 0;
  // Read at each drawing so that the mapping follows a resized canvas; when no size is known the
  // last one stays.
  if (tamanhoDesenho(canvasArea, &w, &h)) {
    largura = w;
    altura = h;
  }
  iniciaDesenho2D(largura, altura);

  float x1, y1, x2, y2;
  retanguloSelecao(&x1, &y1, &x2, &y2);
  if (g.modo == VOLUME)
    glColor3f(0.31f, 0.4f, 0.8f);
  else
    glColor3f(0.8f, 0.8f, 0.8f);
  glRectf(x1, y1, x2, y2);

  glPointSize(9.0f);
  glColor3f(0.8f, 0.2f, 0.2f);
  glBegin(GL_POINTS);
  glVertex2f(x1, y1);
  glVertex2f(x2, y1);
  glVertex2f(x2, y2);
  glVertex2f(x1, y2);
  glEnd();

  if (contorno) {
    float dx, dy;
    // The first line maps to 0, so mapping it plus the shift gives the shift in pixels: 10 lines
    // of 100 to 200 on a width of 400 make dx = 40. Negative shifts work the same way.
    gridParaCanvas(g.ilIni + contornoIl, g.xlIni + contornoXl, &dx, &dy);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(3.0f);
    glColor3f(0.0f, 0.0f, 0.2f);
    glBegin(GL_LINE_LOOP);
    glVertex2f(x1 + dx, y1 + dy);
    glVertex2f(x2 + dx, y1 + dy);
    glVertex2f(x2 + dx, y2 + dy);
    glVertex2f(x1 + dx, y2 + dy);
    glEnd();
    glDisable(GL_LINE_SMOOTH);
  }

  if (g.modo == RAIOS) {
    glLineWidth(2.0f);
    glColor3f(0.0f, 0.0f, 0.8f);
    glBegin(GL_LINES);
    const int nx = g.xlFim - g.xlIni, ni = g.ilFim - g.ilIni;
    // Only the inner borders between cells are drawn; with one cell the loop does not run, so nx =
    // 0 is never a divisor.
    for (int k = 1; k < nx; ++k) {
      const float y = k * static_cast<float>(altura) / nx;
      glVertex2f(0.0f, y);
      glVertex2f(static_cast<float>(largura), y);
    }
    for (int k = 1; k < ni; ++k) {
      const float x = k * static_cast<float>(largura) / ni;
      glVertex2f(x, 0.0f);
      glVertex2f(x, static_cast<float>(altura));
    }
    glEnd();
    glPointSize(2.5f);
    glColor3f(1.0f, 0.5f, 0.5f);
    glBegin(GL_POINTS);
    for (int i = 1; i <= g.nLinhasRaios; i += std::max(g.sIlInc, 1))
      for (int j = 1; j <= g.raiosPorLinha; j += std::max(g.sXlInc, 1))
        glVertex2f(i * static_cast<float>(largura) / (g.nLinhasRaios + 1),
                   j * static_cast<float>(altura) / (g.raiosPorLinha + 1));
    glEnd();
  }
  terminaDesenho2D(canvasArea);
}

void DesenhoSubGrid::desenhaTempo()
{
  KelElement* canvasTempo = janela.getCanvasTempo();
  if (!tornaCorrenteGL(canvasTempo))
    return;
  int w = 20, h = 20;
  // Set again because a failed reading may have left other numbers in w and h.
  if (!tamanhoDesenho(canvasTempo, &w, &h))
    w = h = 20;
  iniciaDesenho2D(w, h);
  const float extensao = g.tFim - g.tIni;
  // A range of 1 to 3 in a grid of 0 to 4 fills pixels 100 to 300 of 400; a grid without extent
  // fills the whole bar.
  const int x1 = extensao != 0.0f ? static_cast<int>((g.sTIni - g.tIni) / extensao * w) : 0;
  const int x2 = extensao != 0.0f ? static_cast<int>((g.sTFim - g.tIni) / extensao * w) : w;
  glColor3f(0.9f, 0.2f, 0.25f);
  glRecti(x1, 0, x2, h);
  terminaDesenho2D(canvasTempo);
}
