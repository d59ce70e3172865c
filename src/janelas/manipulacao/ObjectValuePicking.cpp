/*
 * Turns a click into a stored read-out and paints it after the scene is drawn. onPick corrects the
 * point for a slice, lets consulta fill the position, map coordinates, real value and byte, and
 * asks for a redraw; drawAfter then builds the text from those members and draws the box, the
 * lines and the sphere. mostrado links the two halves: it becomes true just when a query succeeds.
 * A query copies the project's grid, so later drawing does not go back to the project.
 */
#include "ObjectValuePicking.h"

#include "ExcecaoBase.h"
#include "Fatia.h"
#include "Horizonte.h"
#include "Item.h"
#include "Objeto.h"
#include "OpcoesDesenho.h"
#include "Poligonal.h"
#include "Probe.h"
#include "Projeto.h"
#include "ScnCanvas.h"
#include "ScnLabel.h"
#include "VolumeUChar.h"
#include "janela_visualizacao.h"
#include "scngl.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The node of the slice's plane under the pointer. The hit's depth is the nearest depth of the
// quad over the pick region, so on a plane seen at a slant its point lies off the plane, by
// several traces when the view is scaled; the pointer's own ray through the plane is what the
// user sees. The picked point lies on that ray: projected back to the window it gives the
// pointer, and unprojected at the near and far planes the ray's ends.
bool noPlanoDaFatia(Fatia* fatia, const float p[3], double q[3])
{
  GLdouble mv[16], pr[16];
  GLint vp[4];
  scnCurrentMatrices(mv, pr, vp);
  GLdouble w[3], a[3], b[3];
  // Window depth 0 is the near plane and 1 the far plane. A matrix that cannot be inverted makes
  // the conversion fail, and the caller then keeps the hit's own point.
  if (gluProject(p[0], p[1], p[2], mv, pr, vp, &w[0], &w[1], &w[2]) != GL_TRUE ||
      gluUnProject(w[0], w[1], 0.0, mv, pr, vp, &a[0], &a[1], &a[2]) != GL_TRUE ||
      gluUnProject(w[0], w[1], 1.0, mv, pr, vp, &b[0], &b[1], &b[2]) != GL_TRUE)
    return false;
  double t;
  return fatia->interceptaSegmento(a[0], a[1], a[2], b[0], b[1], b[2], &q[0], &q[1], &q[2], &t);
}

} // namespace

ObjectValuePicking::ObjectValuePicking(JanelaVisualizacao* j, ScnCanvas* canvas, int bufferSize, int flags,
                                       double pickWidth, double pickHeight)
  : ObjectSelectionBaseHandler(j, canvas, bufferSize, flags, pickWidth, pickHeight), grid(), ponto{0, 0, 0},
    mapa{0, 0}, comValor(false), valor(0.0), comByte(false), byte(0), eixo(),
    cores{{{1.0, 0.0, 1.0}, {1.0, 1.0, 1.0, 0.7}}, {{1.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 0.7}}}, mostrado(false)
{
}

void ObjectValuePicking::attach()
{
  ObjectSelectionBaseHandler::attach();
  mostrado = false;
}

void ObjectValuePicking::setCores(bool branco, const double linha[3], const double preenchimento[4])
{
  Cores& c = cores[branco ? 1 : 0];
  // The size comes from the member array: a sizeof on the parameter would give the size of a
  // pointer, not of three doubles.
  std::memcpy(c.linha, linha, sizeof c.linha);
  std::memcpy(c.preenchimento, preenchimento, sizeof c.preenchimento);
}

void ObjectValuePicking::getCores(bool branco, double linha[3], double preenchimento[4]) const
{
  const Cores& c = cores[branco ? 1 : 0];
  std::memcpy(linha, c.linha, sizeof c.linha);
  std::memcpy(preenchimento, c.preenchimento, sizeof c.preenchimento);
}

const ObjectValuePicking::Cores& ObjectValuePicking::coresEmUso() const
{
  // Read at each use, so a changed background takes effect at the next redraw; without a window
  // the black scheme is used.
  const bool branco = janela && janela->getOpcoes().getFundoBranco();
  return cores[branco ? 1 : 0];
}

void ObjectValuePicking::getPonto(double* tempo, double* crossline, double* inlineNum) const
{
  *tempo = ponto[0];
  *crossline = ponto[1];
  *inlineNum = ponto[2];
}

int ObjectValuePicking::onPick(ScnManipulatable* m, ScnHit*, int button, int pressed, float x, float y, float z)
{
  Objeto* objeto = dynamic_cast<Objeto*>(m);
  float p[3] = {x, y, z};
  double q[3];
  // The point is replaced on the release of button 1 over a slice whose plane the ray meets;
  // otherwise the picked coordinates stand. The type test must come before the cast to Fatia.
  if (objeto && objeto->getTipo() == Item::FATIA && button == 1 && !pressed &&
      noPlanoDaFatia(static_cast<Fatia*>(objeto), p, q))
    for (int i = 0; i < 3; ++i)
      p[i] = static_cast<float>(q[i]);
  // The conditions stand before the call so that a press or another button hides the read-out
  // without overwriting the last queried values.
  mostrado = objeto && button == 1 && !pressed && consulta(objeto, p[0], p[1], p[2]);
  if (ScnCanvas* c = getCanvas())
    c->postRedraw();
  return 1;
}

bool ObjectValuePicking::consulta(Objeto* objeto, float x, float y, float z)
{
  VolumeUChar* volume;
  switch (objeto ? objeto->getTipo() : -1) {
  case Item::PROBE:
    volume = static_cast<Probe*>(objeto)->getVolume();
    break;
  case Item::FATIA:
    volume = static_cast<Fatia*>(objeto)->getVolume();
    break;
  case Item::FATIA_POLIGONAL:
    volume = static_cast<Poligonal*>(objeto)->getVolume();
    break;
  case Item::HORIZONTE:
    volume = static_cast<Horizonte*>(objeto)->getVolume();
    break;
  // An unsupported type returns before a member is touched, so the previous values stay readable
  // while nothing is shown.
  default:
    return false;
  }
  Projeto* projeto = janela ? janela->getProjeto() : nullptr;
  // Without a project the grid keeps its last contents.
  if (projeto)
    projeto->copiaGrid(&grid);
  posicionaNoGrid(grid, x, y, z, &ponto[0], &ponto[1], &ponto[2]);
  // A slice's read-out is on the slice's own line, wherever the point fell off its plane.
  if (objeto->getTipo() == Item::FATIA) {
    const Fatia* fatia = static_cast<Fatia*>(objeto);
    double s, t, plano[3];
    fatia->getCanto(0, &s, &t, &plano[0], &plano[1], &plano[2]);
    // ponto holds time, crossline and inline in that order: an inline slice fixes index 2, a
    // crossline slice index 1, and the remaining kind, time, index 0. On inline slice 350, a point
    // placed at 351 goes back to 350.
    const int eixoDaFatia = fatia->getTipo() == Fatia::INLINE ? 2 : fatia->getTipo() == Fatia::CROSSLINE ? 1 : 0;
    ponto[eixoDaFatia] = plano[eixoDaFatia];
  }
  eixo = projeto && projeto->getEixoX() ? projeto->getEixoX() : "";
  // The placed lines are whole numbers held in doubles: rounded, never cut down to the one below.
  const int inlineNum = static_cast<int>(std::lround(ponto[2]));
  const int crossline = static_cast<int>(std::lround(ponto[1]));
  const float tempo = static_cast<float>(ponto[0]);
  comValor = comByte = false;
  if (volume) {
    // The real value and the byte are read independently: an ExcecaoBase here leaves comValor
    // false, its line is left out, and the byte is still tried.
    try {
      valor = volume->getValorReal(inlineNum, crossline, tempo);
      comValor = true;
    } catch (const ExcecaoBase&) {
    }
    const int indice = volume->getIndice(inlineNum, crossline, tempo);
    const unsigned char* bytes = volume->getAmostras();
    // A negative index, an index past the last sample or a null sample array leaves comByte false.
    if (indice >= 0 && bytes && indice < volume->getTamanho()) {
      byte = bytes[indice];
      comByte = true;
    }
  }
  grid.getXY(inlineNum, crossline, &mapa[0], &mapa[1]);
  return true;
}

std::vector<std::string> ObjectValuePicking::linhas() const
{
  char linha[TAMANHO_LINHA];
  std::vector<std::string> r;
  std::snprintf(linha, sizeof linha, "UTM (x,y): (%f, %f)", mapa[0], mapa[1]);
  r.push_back(linha);
  std::snprintf(linha, sizeof linha, "Inline: %f", ponto[2]);
  r.push_back(linha);
  std::snprintf(linha, sizeof linha, "Crossline: %f", ponto[1]);
  r.push_back(linha);
  std::snprintf(linha, sizeof linha, "%s: %f", eixo.c_str(), ponto[0]);
  r.push_back(linha);
  if (comValor) {
    std::snprintf(linha, sizeof linha, "Valor: %f ", valor);
    r.push_back(linha);
  }
  if (comByte) {
    std::snprintf(linha, sizeof linha, "Valor (Byte): %d", byte);
    r.push_back(linha);
  }
  return r;
}

// The bitmap font's cell is 9 by 15 pixels: a character is 18 / w wide and a line 30 / h high
// in normalised device coordinates, which span 2 across the canvas.
void ObjectValuePicking::caixa(int n, int l, int w, int h, double* esquerda, double* direita, double* topo,
                               double* base)
{
  // Worked case: 4 lines, the longest of 20 characters, on 800 by 600 pixels give a line height of
  // 0.05, a right edge of -0.9 + 0.45 + 0.025 = -0.425, a top of 0.975 and a base of 0.725. A zero
  // width or height counts as 1, which avoids a division by zero.
  const double linha = 30.0 / (h > 0 ? h : 1);
  *esquerda = -0.925;
  *direita = -0.9 + 18.0 * l / (w > 0 ? w : 1) + 0.025;
  *topo = 0.9 + linha + 0.025;
  *base = 0.9 - (n - 1) * linha - 0.025;
}

void ObjectValuePicking::desenhaCaixa(int n, int l, int w, int h) const
{
  const Cores& c = coresEmUso();
  double esquerda, direita, topo, base;
  caixa(n, l, w, h, &esquerda, &direita, &topo, &base);
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  // With both matrices set to identity the vertices are read directly as normalised device
  // coordinates. The matrix stacks are not part of the saved attributes, so they are pushed and
  // popped on their own.
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4d(c.preenchimento[0], c.preenchimento[1], c.preenchimento[2], c.preenchimento[3]);
  glBegin(GL_QUADS);
  glVertex2d(esquerda, base);
  glVertex2d(direita, base);
  glVertex2d(direita, topo);
  glVertex2d(esquerda, topo);
  glEnd();
  // The outline is drawn opaque, so blending ends with the fill.
  glDisable(GL_BLEND);
  glColor3d(c.linha[0], c.linha[1], c.linha[2]);
  glBegin(GL_LINE_LOOP);
  glVertex2d(esquerda, base);
  glVertex2d(direita, base);
  glVertex2d(direita, topo);
  glVertex2d(esquerda, topo);
  glEnd();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
}

int ObjectValuePicking::drawAfter()
{
  if (!mostrado)
    return 1;
  const std::vector<std::string> texto = linhas();
  size_t maior = 0;
  for (const std::string& s : texto)
    maior = std::max(maior, s.size());
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  const int n = static_cast<int>(texto.size());
  desenhaCaixa(n, static_cast<int>(maior), vp[2], vp[3]);

  const Cores& c = coresEmUso();
  // The same line height as in caixa, so line i sits at 0.9 - i * h and the last one stays 0.025
  // above the base.
  const double h = 30.0 / (vp[3] > 0 ? vp[3] : 1);
  ScnLabel rotulo(0.0f, 0.0f, 0.0f);
  rotulo.setColor(static_cast<float>(c.linha[0]), static_cast<float>(c.linha[1]), static_cast<float>(c.linha[2]));
  rotulo.setFont(GLUT_BITMAP_9_BY_15);
  rotulo.setScreenSpace(true);
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  for (int i = 0; i < n; ++i) {
    rotulo.setPosition(-0.9f, static_cast<float>(0.9 - i * h), 0.0f);
    rotulo.draw(texto[i].c_str());
  }
  glPopAttrib();

  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glEnable(GL_LIGHTING);
  // Lets the current colour act as the material of the lit sphere.
  glEnable(GL_COLOR_MATERIAL);
  glColor3d(c.linha[0], c.linha[1], c.linha[2]);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glTranslated(ponto[0], ponto[1], ponto[2]);
  glutSolidSphere(1.0, 15, 15);
  glPopMatrix();
  glPopAttrib();
  return 1;
}

// Works from the stored point and grid and does not look at mostrado: the caller decides when the
// lines make sense. Each pair of vertices holds two coordinates fixed and runs the third across
// the grid's range.
void ObjectValuePicking::desenhaEixosPonto() const
{
  const Cores& c = coresEmUso();
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glDisable(GL_LIGHTING);
  glColor3d(c.linha[0], c.linha[1], c.linha[2]);
  glBegin(GL_LINES);
  glVertex3d(grid.getTempoInicial(), ponto[1], ponto[2]);
  glVertex3d(grid.getTempoFinal(), ponto[1], ponto[2]);
  glVertex3d(ponto[0], grid.getCrosslineInicial(), ponto[2]);
  glVertex3d(ponto[0], grid.getCrosslineFinal(), ponto[2]);
  glVertex3d(ponto[0], ponto[1], grid.getInlineInicial());
  glVertex3d(ponto[0], ponto[1], grid.getInlineFinal());
  glEnd();
  glPopAttrib();
}
