// VVNVidia: the drawing, brick by brick back to front, each brick one rectangle whose fragments
// walk its slices in the shader; and the order of the bricks for an eye.
#define GL_GLEXT_PROTOTYPES 1
#include "VVNVidia.h"

#include "Tijolo.h"

#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Sombreador = SombreadorVVNVidia;

// Window position of a point under the product M = projection x modelview; false when the
// point lies behind the eye.
bool projeta(const double M[16], const GLint vp[4], const double p[3], double* x, double* y)
{
  double c[4];
  for (int i = 0; i < 4; ++i)
    c[i] = M[i] * p[0] + M[4 + i] * p[1] + M[8 + i] * p[2] + M[12 + i];
  if (!(c[3] > 0.0))
    return false;
  *x = vp[0] + (c[0] / c[3] + 1.0) / 2.0 * vp[2];
  *y = vp[1] + (c[1] / c[3] + 1.0) / 2.0 * vp[3];
  return true;
}

void multiplica(const double a[16], const double b[16], double r[16])
{
  for (int c = 0; c < 4; ++c)
    for (int l = 0; l < 4; ++l) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k)
        s += a[4 * k + l] * b[4 * c + k];
      r[4 * c + l] = s;
    }
}

// Gauss-Jordan with partial pivoting; false for a singular matrix.
bool inverte(const double m[16], double inv[16])
{
  double a[4][8];
  for (int l = 0; l < 4; ++l)
    for (int c = 0; c < 4; ++c) {
      a[l][c] = m[4 * c + l];
      a[l][4 + c] = l == c ? 1.0 : 0.0;
    }
  for (int c = 0; c < 4; ++c) {
    int pivo = c;
    for (int l = c + 1; l < 4; ++l)
      if (std::fabs(a[l][c]) > std::fabs(a[pivo][c]))
        pivo = l;
    if (a[pivo][c] == 0.0)
      return false;
    std::swap(a[c], a[pivo]);
    const double d = a[c][c];
    for (double& e : a[c])
      e /= d;
    for (int l = 0; l < 4; ++l)
      if (l != c) {
        const double f = a[l][c];
        for (int k = 0; k < 8; ++k)
          a[l][k] -= f * a[c][k];
      }
  }
  for (int l = 0; l < 4; ++l)
    for (int c = 0; c < 4; ++c)
      inv[4 * c + l] = a[l][4 + c];
  return true;
}

} // namespace

void VVNVidia::ordena(const double olho[4], const double E[3], const double D[3])
{
  if (numTijolos == 0)
    return;
  // Along each axis the eye lies in the slab of one brick (or beyond the first or the last);
  // a ray leaving the eye crosses the slabs of that axis outwards from there, so a brick more
  // slabs away on every axis lies behind. Sorting by the sum of the three counts, largest
  // first, orders every pair of bricks that one ray can meet.
  const int porEixo[3] = {cx, cy, cz};
  int lajeDoOlho[3];
  for (int e = 0; e < 3; ++e) {
    int laje = 0;
    if (olho[3] != 0.0) {
      const double c = olho[e] / olho[3];
      // Brick i draws from i (B - V) + 0.5 on; the eye is in the last slab whose start it passed.
      while (laje + 1 < porEixo[e] && c >= (laje + 1) * (TAMANHO_TIJOLO - SOBREPOSICAO) + 0.5)
        ++laje;
    } else if (olho[e] > 0.0) {
      laje = porEixo[e] - 1;
    }
    // A parallel view along the slabs of an axis crosses none of them: any order there.
    lajeDoOlho[e] = olho[3] == 0.0 && olho[e] == 0.0 ? -1 : laje;
  }
  for (int i = 0; i < numTijolos; ++i) {
    tijolos[i].getIntervalo(E, D, &tMinTijolo[i], &tMaxTijolo[i]);
    const int indice[3] = {i / (cy * cz), (i / cz) % cy, i % cz};
    int passos = 0;
    for (int e = 0; e < 3; ++e)
      if (lajeDoOlho[e] >= 0)
        passos += std::abs(indice[e] - lajeDoOlho[e]);
    distanciaTijolo[i] = passos;
    ordem[i] = i;
  }
  std::stable_sort(ordem.get(), ordem.get() + numTijolos,
                   [&](int a, int b) { return distanciaTijolo[a] > distanciaTijolo[b]; });
}

void VVNVidia::desenha()
{
  desenhados = 0;
  if (numTijolos == 0)
    return;
  GLint modo;
  glGetIntegerv(GL_MATRIX_MODE, &modo);
  glMatrixMode(GL_MODELVIEW);
  preparaEstado();

  GLdouble mv[16], pr[16], M[16], inversa[16];
  GLint vp[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  glGetDoublev(GL_PROJECTION_MATRIX, pr);
  glGetIntegerv(GL_VIEWPORT, vp);
  multiplica(pr, mv, M);
  if (!inverte(M, inversa) || vp[2] <= 0 || vp[3] <= 0) {
    glMatrixMode(modo);
    return;
  }
  const double X0 = vp[0], Y0 = vp[1], X1 = vp[0] + vp[2], Y1 = vp[1] + vp[3];
  auto desprojeta = [&](double x, double y, double z, double p[3]) {
    gluUnProject(x, y, z, mv, pr, vp, &p[0], &p[1], &p[2]);
  };
  auto profundidade = [&](const double p[3]) {
    double x, y, z;
    gluProject(p[0], p[1], p[2], mv, pr, vp, &x, &y, &z);
    return z;
  };
  double E[3], F[3], D[3];
  desprojeta((X0 + X1) / 2, (Y0 + Y1) / 2, 0, E);
  desprojeta((X0 + X1) / 2, (Y0 + Y1) / 2, 1, F);
  const double dEF = std::sqrt((F[0] - E[0]) * (F[0] - E[0]) + (F[1] - E[1]) * (F[1] - E[1]) +
                               (F[2] - E[2]) * (F[2] - E[2]));
  for (int e = 0; e < 3; ++e)
    D[e] = (F[e] - E[e]) / dEF;
  double tMin = 0.0, tMax = 0.0;
  for (int k = 0; k < 8; ++k) {
    const double t = (cantos[0][k] - E[0]) * D[0] + (cantos[1][k] - E[1]) * D[1] + (cantos[2][k] - E[2]) * D[2];
    if (k == 0 || t < tMin)
      tMin = t;
    if (k == 0 || t > tMax)
      tMax = t;
  }
  tMin = std::max(tMin, 0.0);
  double pNear[3], pFar[3];
  for (int e = 0; e < 3; ++e) {
    pNear[e] = E[e] + tMin * D[e];
    pFar[e] = E[e] + tMax * D[e];
  }
  const double zNear = profundidade(pNear), zFar = profundidade(pFar);
  // The centre of projection: the point that every clip-space ray comes from, clip (0, 0, -1, 0)
  // taken back through the matrices (w = 0 for a parallel projection).
  double olho[4];
  for (int l = 0; l < 4; ++l)
    olho[l] = -inversa[8 + l];
  ordena(olho, E, D);

  float luz[3] = {0, 0, 0};
  if (iluminacao) {
    double L0[3], L1[3];
    desprojeta(vp[0] + vp[2] / 2, vp[1] + vp[3] / 2, 1, L1);
    desprojeta(vp[0] + vp[2] / 2, vp[1] + vp[3] / 2, 0, L0);
    float L[3];
    for (int e = 0; e < 3; ++e)
      L[e] = static_cast<float>(L1[e] - L0[e]);
    const float c = std::sqrt(L[0] * L[0] + L[1] * L[1] + L[2] * L[2]);
    // The light travels as a colour, components in the order of the normal field's bytes
    // (z, y, x), and is expanded back in the shader.
    for (int e = 0; e < 3; ++e) {
      const float cor = (c > 0.0f ? L[2 - e] / c : 0.0f) / 2.0f + 0.5f;
      luz[e] = 2.0f * cor - 1.0f;
    }
  }

  // The table's opacities hold for the quality mode's slice spacing; fewer slices space the
  // samples wider, and each sample then stands for that much more of the ray:
  // 1 - (1 - a)^(d / d0), d / d0 the ratio of the spacings.
  const float expoente = static_cast<float>(fatiasPorDiagonal(2.0) - 1) / static_cast<float>(numFatias - 1);
  const bool dupla = tabelaDupla && temSecundario;
  const int variante = (iluminacao ? Sombreador::SOMBREAMENTO : 0) | (expoente != 1.0f ? Sombreador::CORRECAO : 0) |
                       (dupla ? Sombreador::DUPLA : 0);
  const GLuint p = sombreador.programa(variante);
  const GLint* u = sombreador.entradas(variante);
  const double delta = (zFar - zNear) / (numFatias - 1);
  if (delta > 0.0 && p != 0) {
    // The plane of slice k, at window depth zFar - k delta, lies at t[k] along the view.
    std::vector<double> t(numFatias);
    for (int k = 0; k < numFatias; ++k) {
      double P0[3];
      desprojeta(X0, Y0, zFar - k * delta, P0);
      t[k] = (P0[0] - E[0]) * D[0] + (P0[1] - E[1]) * D[1] + (P0[2] - E[2]) * D[2];
    }

    // What the scene drew so far hides the samples behind it, as the depth test would.
    glActiveTexture(GL_TEXTURE3);
    if (texturaProfundidade == 0) {
      glGenTextures(1, &texturaProfundidade);
      glBindTexture(GL_TEXTURE_2D, texturaProfundidade);
      parametros2D(GL_NEAREST, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, texturaProfundidade);
    GLint bitsProfundidade = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bitsProfundidade);
    if (bitsProfundidade > 0) {
      glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, vp[0], vp[1], vp[2], vp[3], 0);
    } else {
      const float longe = 1.0f;
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &longe);
    }
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, texturaTF);

    GLint programaAnterior = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &programaAnterior);
    glUseProgram(p);
    float inv[16];
    for (int i = 0; i < 16; ++i)
      inv[i] = static_cast<float>(inversa[i]);
    glUniformMatrix4fv(u[Sombreador::INVERSA], 1, GL_FALSE, inv);
    glUniform4f(u[Sombreador::VIEWPORT], static_cast<float>(vp[0]), static_cast<float>(vp[1]),
                static_cast<float>(vp[2]), static_cast<float>(vp[3]));
    glUniform1f(u[Sombreador::ZFAR], static_cast<float>(zFar));
    glUniform1f(u[Sombreador::DELTA], static_cast<float>(delta));
    glUniform1f(u[Sombreador::EXPOENTE], expoente);
    glUniform3f(u[Sombreador::LUZ], luz[0], luz[1], luz[2]);
    glUniform1uiv(u[Sombreador::TABELA], static_cast<GLsizei>(palavrasTF.size()), palavrasTF.data());

    glColor4d(1, 1, 1, 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(X0, X1, Y0, Y1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    for (int n = 0; n < numTijolos; ++n) {
      Tijolo& b = tijolos[ordem[n]];
      double o[3];
      b.getOrigem(&o[0], &o[1], &o[2]);
      int tt[3];
      b.getTamanhoTextura(&tt[0], &tt[1], &tt[2]);
      // Wholly outside the viewport: every corner of the texture block beyond one side.
      int fora[4] = {0, 0, 0, 0};
      for (int k = 0; k < 8; ++k) {
        const double q[3] = {o[0] + ((k & 4) ? tt[0] : 0), o[1] + ((k & 2) ? tt[1] : 0), o[2] + ((k & 1) ? tt[2] : 0)};
        double wx, wy;
        if (!projeta(M, vp, q, &wx, &wy))
          continue;
        fora[0] += wy <= Y0;
        fora[1] += wy >= Y1;
        fora[2] += wx <= X0;
        fora[3] += wx >= X1;
      }
      if (fora[0] == 8 || fora[1] == 8 || fora[2] == 8 || fora[3] == 8 || transparente(b))
        continue;
      // The slices whose plane crosses the brick's depth range.
      const double bMin = tMinTijolo[ordem[n]], bMax = tMaxTijolo[ordem[n]];
      int kIni = -1, kFim = -1;
      for (int k = 0; k < numFatias; ++k)
        if (bMin < t[k] && t[k] < bMax) {
          if (kIni < 0)
            kIni = k;
          kFim = k;
        }
      if (kIni < 0)
        continue;
      // The rectangle of the window that the drawn box covers.
      double minimo[3], maximo[3];
      b.getCanto(0, &minimo[0], &minimo[1], &minimo[2]);
      b.getCanto(7, &maximo[0], &maximo[1], &maximo[2]);
      if (minimo[0] > maximo[0] || minimo[1] > maximo[1] || minimo[2] > maximo[2])
        continue;
      double rx0 = X1, ry0 = Y1, rx1 = X0, ry1 = Y0;
      bool inteiro = false;
      for (int k = 0; k < 8 && !inteiro; ++k) {
        double q[3], wx, wy;
        b.getCanto(k, &q[0], &q[1], &q[2]);
        if (!projeta(M, vp, q, &wx, &wy)) {
          inteiro = true;
          break;
        }
        rx0 = std::min(rx0, wx);
        rx1 = std::max(rx1, wx);
        ry0 = std::min(ry0, wy);
        ry1 = std::max(ry1, wy);
      }
      if (inteiro) {
        rx0 = X0;
        ry0 = Y0;
        rx1 = X1;
        ry1 = Y1;
      }
      rx0 = std::max(X0, std::floor(rx0) - 1);
      ry0 = std::max(Y0, std::floor(ry0) - 1);
      rx1 = std::min(X1, std::ceil(rx1) + 1);
      ry1 = std::min(Y1, std::ceil(ry1) + 1);
      if (rx0 >= rx1 || ry0 >= ry1)
        continue;

      // The shader keeps each sample inside the drawn box's six half-spaces itself: no clip
      // planes.
      b.ligaTexturas(dupla);
      glUniform3f(u[Sombreador::ORIGEM], static_cast<float>(o[0]), static_cast<float>(o[1]), static_cast<float>(o[2]));
      glUniform3f(u[Sombreador::MINIMO], static_cast<float>(minimo[0]), static_cast<float>(minimo[1]),
                  static_cast<float>(minimo[2]));
      glUniform3f(u[Sombreador::MAXIMO], static_cast<float>(maximo[0]), static_cast<float>(maximo[1]),
                  static_cast<float>(maximo[2]));
      int e[3];
      b.getTamanhoTextura(&e[0], &e[1], &e[2]);
      glUniform3i(u[Sombreador::EXTENSAO], e[0], e[1], e[2]);
      glUniform2i(u[Sombreador::FATIAS], kIni, kFim);
      ++desenhados;
      glBegin(GL_QUADS);
      glVertex2d(rx0, ry0);
      glVertex2d(rx1, ry0);
      glVertex2d(rx1, ry1);
      glVertex2d(rx0, ry1);
      glEnd();
    }
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glUseProgram(static_cast<GLuint>(programaAnterior));
  }

  glMatrixMode(modo);
  for (int i = 0; i < 6; ++i)
    glDisable(GL_CLIP_PLANE0 + i);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_LINE_SMOOTH);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_LIGHTING);
  glActiveTexture(GL_TEXTURE4);
  glBindTexture(GL_TEXTURE_BUFFER, 0);
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE1);
  glDisable(GL_TEXTURE_3D);
  glActiveTexture(GL_TEXTURE2);
  glDisable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_BUFFER, 0);
  glDisable(GL_TEXTURE_3D);
}
