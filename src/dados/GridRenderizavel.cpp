/*
 * Turns the ranges held by the base grid into OpenGL lines and screen labels. The box corners come
 * either as a fixed set of eight, for the wireframe, or without repeats, for the labels. The label
 * path projects those corners to window coordinates, wraps their convex hull and walks the hull's
 * edges, placing ticks, numbers and names on the outer side. Both drawing methods need a current
 * OpenGL context, and the labels also rely on the scene's matrices and viewport being in force
 * when they are called.
 */
#include "GridRenderizavel.h"

#include "Fonte.h"
#include "TextoPersistente.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

void copiaCor(double destino[3], double r, double g, double b)
{
  destino[0] = r;
  destino[1] = g;
  destino[2] = b;
}

} // namespace

GridRenderizavel::GridRenderizavel() : GridVolumetrico()
{
  // The colour arrays and the option have no initialisers in the class, so each constructor gives
  // them a value before any drawing can read them.
  setCores(0);
  opcaoRotulos = false;
}

GridRenderizavel::GridRenderizavel(int ii, int if_, int iinc, int ci, int cf, int cinc, float ti, float tf, float tinc)
    : GridVolumetrico(ii, if_, iinc, ci, cf, cinc, ti, tf, tinc)
{
  setCores(0);
  opcaoRotulos = false;
}

GridRenderizavel::GridRenderizavel(int ii, int if_, int iinc, int ci, int cf, int cinc, float ti, float tf,
                                   float tinc, double x1, double y1, double x2, double y2, double x3, double y3,
                                   double x4, double y4)
    : GridVolumetrico(ii, if_, iinc, ci, cf, cinc, ti, tf, tinc, x1, y1, x2, y2, x3, y3, x4, y4)
{
  setCores(0);
  opcaoRotulos = false;
}

GridRenderizavel::~GridRenderizavel() = default;

void GridRenderizavel::setGrid(GridVolumetrico grid)
{
  // The parameter is a base object, so passing a GridRenderizavel slices it: its colours and label
  // option do not come along.
  copia(grid);
}

void GridRenderizavel::setCores(int esquema)
{
  switch (esquema) {
  case 0:
    copiaCor(corNumeros, 0.9, 0.8, 0.0);
    copiaCor(corNomes, 0.0, 0.7, 0.0);
    copiaCor(corContorno, 1.0, 1.0, 1.0);
    break;
  case 1:
    copiaCor(corNumeros, 0.2, 0.2, 0.2);
    copiaCor(corNomes, 0.3, 0.3, 0.3);
    copiaCor(corContorno, 0.0, 0.0, 0.0);
    break;
  default:
    copiaCor(corNumeros, 1.0, 0.4, 0.4);
    copiaCor(corNomes, 1.0, 0.0, 0.0);
    copiaCor(corContorno, 1.0, 0.4, 0.4);
    break;
  }
}

void GridRenderizavel::setOpcaoRotulos(bool opcao)
{
  opcaoRotulos = opcao;
}

void GridRenderizavel::cantos(double x[8], double y[8], double z[8]) const
{
  // Corner k pairs ys[k] with zs[k], and neighbours k and (k + 1) % 4 differ in one of the two
  // only. The drawing depends on this order to trace rectangle sides and not diagonals.
  const double ys[4] = {static_cast<double>(crossline_inicial), static_cast<double>(crossline_inicial),
                        static_cast<double>(crossline_final), static_cast<double>(crossline_final)};
  const double zs[4] = {static_cast<double>(inline_inicial), static_cast<double>(inline_final),
                        static_cast<double>(inline_final), static_cast<double>(inline_inicial)};
  for (int k = 0; k < 4; ++k) {
    x[k] = tempo_inicial;
    x[k + 4] = tempo_final;
    y[k] = y[k + 4] = ys[k];
    z[k] = z[k + 4] = zs[k];
  }
}

void GridRenderizavel::cantosDistintos(double x[8], double y[8], double z[8], int* numero) const
{
  int n = 0;
  auto poe = [&](double t, int c, int i) {
    x[n] = t;
    y[n] = c;
    z[n] = i;
    ++n;
  };
  // Ranges are compared exactly, and a corner is added only if it differs from those before it.
  // With inlines 100 to 100, crosslines 1 to 50 and times 0 to 2, each time gives two corners,
  // four in all.
  const bool variaInline = inline_inicial != inline_final;
  const bool variaCrossline = crossline_inicial != crossline_final;
  const float tempos[2] = {tempo_inicial, tempo_final};
  const int nt = tempo_inicial != tempo_final ? 2 : 1;
  for (int k = 0; k < nt; ++k) {
    poe(tempos[k], crossline_inicial, inline_inicial);
    if (variaInline)
      poe(tempos[k], crossline_inicial, inline_final);
    if (variaCrossline) {
      poe(tempos[k], crossline_final, inline_final);
      if (variaInline)
        poe(tempos[k], crossline_final, inline_inicial);
    }
  }
  *numero = n;
}

void GridRenderizavel::envoltoria(const double sx[], const double sy[], int n, int indices[], int* numero)
{
  *numero = 0;
  if (n <= 0)
    return;
  // The lowest point is certainly on the hull; on a tie the first index stays.
  int atual = 0;
  for (int i = 1; i < n; ++i) {
    if (sy[i] < sy[atual])
      atual = i;
  }
  auto naEnvoltoria = [&](int i) {
    for (int k = 0; k < *numero; ++k) {
      if (indices[k] == i)
        return true;
    }
    return false;
  };
  indices[(*numero)++] = atual;
  // The first direction is +x: no point lies below the start, so the smallest turn from +x leads
  // counter-clockwise. For the square (0,0), (10,0), (10,10), (0,10) the turns from the first
  // point are 0, 45 and 90 degrees, so (10,0) comes next.
  double rx = 1.0, ry = 0.0;
  // The bound keeps indices within its n entries and ends the loop even if the wrap never meets a
  // point already taken.
  while (*numero < n) {
    int melhor = -1;
    double menorAngulo = 0;
    for (int j = 0; j < n; ++j) {
      if (j == atual)
        continue;
      double dx = sx[j] - sx[atual], dy = sy[j] - sy[atual];
      double comprimento = std::sqrt(dx * dx + dy * dy);
      // A point on top of the current one gives no direction.
      if (!(comprimento > 0) || !std::isfinite(comprimento))
        continue;
      double c = (dx * rx + dy * ry) / comprimento;
      // Rounding can push the cosine slightly past 1 or -1, where acos gives NaN and would spoil
      // the comparisons below.
      c = c < -1.0 ? -1.0 : (c > 1.0 ? 1.0 : c);
      double angulo = std::acos(c);
      if (melhor < 0 || angulo < menorAngulo) {
        melhor = j;
        menorAngulo = angulo;
      }
    }
    // Either every other point coincides with this one, or the wrap has come back to a point
    // already listed and the hull is closed.
    if (melhor < 0 || naEnvoltoria(melhor))
      break;
    double dx = sx[melhor] - sx[atual], dy = sy[melhor] - sy[atual];
    double comprimento = std::sqrt(dx * dx + dy * dy);
    rx = dx / comprimento;
    ry = dy / comprimento;
    indices[(*numero)++] = melhor;
    atual = melhor;
  }
}

void GridRenderizavel::desenha()
{
  glPushAttrib(GL_CURRENT_BIT | GL_TRANSFORM_BIT | GL_ENABLE_BIT);
  glDisable(GL_LIGHTING);
  double x[8], y[8], z[8];
  cantos(x, y, z);
  glEnable(GL_DEPTH_TEST);
  glColor4d(corContorno[0], corContorno[1], corContorno[2], 1.0);
  glLineWidth(1.0f);
  glBegin(GL_LINES);
  // Each turn adds three segments: a side at the first time, the same side at the last, and the
  // edge joining the two. Four turns make the twelve edges.
  for (int k = 0; k < 4; ++k) {
    int k1 = (k + 1) % 4;
    glVertex3d(x[k], y[k], z[k]);
    glVertex3d(x[k1], y[k1], z[k1]);
    glVertex3d(x[4 + k], y[4 + k], z[4 + k]);
    glVertex3d(x[4 + k1], y[4 + k1], z[4 + k1]);
    glVertex3d(x[k], y[k], z[k]);
    glVertex3d(x[4 + k], y[4 + k], z[4 + k]);
  }
  glEnd();
  glPopAttrib();
}

void GridRenderizavel::desenhaRotulos(int largura, int altura, const char* nomeEixo)
{
  glPushAttrib(GL_CURRENT_BIT | GL_TRANSFORM_BIT | GL_ENABLE_BIT);
  char nome[24];
  // A null name becomes an empty one, and a longer name is cut to fit with its terminator.
  std::snprintf(nome, sizeof nome, "%s", nomeEixo != nullptr ? nomeEixo : "");
  for (char* p = nome; *p != '\0'; ++p)
    *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));

  double x[8], y[8], z[8];
  int n = 0;
  cantosDistintos(x, y, z, &n);

  // Read before the matrices are replaced below: the corners here and the ticks later are both
  // projected with the scene's own transformation.
  GLdouble modelview[16], projecao[16];
  GLint viewport[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  glGetDoublev(GL_PROJECTION_MATRIX, projecao);
  glGetIntegerv(GL_VIEWPORT, viewport);
  double sx[8], sy[8];
  for (int i = 0; i < n; ++i) {
    double sz;
    if (gluProject(x[i], y[i], z[i], modelview, projecao, viewport, &sx[i], &sy[i], &sz) != GL_TRUE)
      sx[i] = sy[i] = 0;
  }

  glDisable(GL_LIGHTING);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // One unit per pixel from the lower left, so the window coordinates from gluProject serve
  // directly as vertices.
  gluOrtho2D(0, largura, 0, altura);
  glViewport(0, 0, largura, altura);

  int envolt[8];
  int ne = 0;
  envoltoria(sx, sy, n, envolt, &ne);
  Fonte::setEspacamento(-3.0f);

  for (int k = 0; k < ne; ++k) {
    // The last point joins the first. A hull of two points gives the same edge in both directions,
    // labelled once on each side; a single point pairs with itself and is skipped for want of a
    // changing coordinate.
    int a = envolt[k], b = envolt[(k + 1) % ne];
    // The coordinate that changes along the edge (time, crossline, inline; the last wins).
    const char* rotulo = nullptr;
    int faixa = 0;
    double inicio = 0, fim = 0;
    if (x[a] != x[b]) {
      rotulo = nome;
      faixa = TextoPersistente::truncaInteiro(tempo_final) - TextoPersistente::truncaInteiro(tempo_inicial);
      inicio = x[a];
      fim = x[b];
    }
    if (y[a] != y[b]) {
      rotulo = "CROSSLINE";
      faixa = crossline_final - crossline_inicial;
      inicio = y[a];
      fim = y[b];
    }
    if (z[a] != z[b]) {
      rotulo = "INLINE";
      faixa = inline_final - inline_inicial;
      inicio = z[a];
      fim = z[b];
    }
    if (rotulo == nullptr)
      continue;
    // Five ticks at most, fewer when the range has too few whole steps. Inlines 100 to 102 give a
    // range of 2, so three ticks at 100, 101 and 102; 100 to 110 gives five, 2.5 apart.
    int marcas = faixa >= 4 ? 5 : (faixa >= 1 ? faixa + 1 : 1);

    double dx = sx[b] - sx[a], dy = sy[b] - sy[a];
    double distancia = std::sqrt(dx * dx + dy * dy);
    if (!(distancia > 0))
      continue;
    double ux = dx / distancia, uy = dy / distancia;
    // The normal to the right of the edge, which is outward on a counter-clockwise hull: an edge
    // running right (1, 0) gets (0, -1), below it.
    double nx = uy, ny = -ux;
    double ex = x[b] - x[a], ey = y[b] - y[a], ez = z[b] - z[a];
    double comprimento = std::sqrt(ex * ex + ey * ey + ez * ez);
    // A single tick stands at the edge's first point.
    double passoCena = marcas > 1 ? comprimento / (marcas - 1) : 0.0;
    double passoValor = marcas > 1 ? (fim - inicio) / (marcas - 1) : 0.0;
    ex /= comprimento;
    ey /= comprimento;
    ez /= comprimento;

    for (int i = 0; i < marcas; ++i) {
      double px, py, pz;
      // Ticks are spaced evenly in the scene and then projected, so under perspective they fall
      // where their values are, not at equal distances on the screen.
      gluProject(x[a] + i * passoCena * ex, y[a] + i * passoCena * ey, z[a] + i * passoCena * ez, modelview,
                 projecao, viewport, &px, &py, &pz);
      glColor3dv(corContorno);
      glBegin(GL_LINES);
      glVertex2d(px, py);
      glVertex2d(px + 7 * nx, py + 7 * ny);
      glEnd();
      glColor3dv(corNumeros);
      char texto[16];
      std::snprintf(texto, sizeof texto, "%d", TextoPersistente::truncaInteiro(inicio + i * passoValor));
      int w, h;
      Fonte::dimensoes(texto, &w, &h);
      // The number's centre lies past the 7-pixel tick by half its width plus 4. For a width of 20
      // on a bottom edge that is 21 pixels below the edge.
      double ax = px + 7 * nx + (w / 2 + 4) * nx;
      double ay = py + 7 * ny + (w / 2 + 4) * ny;
      Fonte::escreve2D(ax - w / 2 - 4, ay - h / 2 - 4, texto);
    }
    if (opcaoRotulos) {
      glColor3dv(corNomes);
      double ax = (sx[a] + sx[b]) / 2 + 64 * nx;
      double ay = (sy[a] + sy[b]) / 2 + 64 * ny;
      int w, h;
      Fonte::dimensoes(rotulo, &w, &h);
      Fonte::escreve2D(ax - w / 2 - 4, ay - h / 2 - 4, rotulo);
    }
  }

  // Each stack is popped under its own mode; the caller's matrix mode, colour and enables return
  // with the attributes.
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopAttrib();
}
