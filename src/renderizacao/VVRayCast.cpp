/*
 * Renders a byte volume on the CPU by casting one ray per viewport pixel and drawing each result
 * as an OpenGL point. The setters keep sample pointers, normals and a colour and opacity table;
 * desenha turns the current matrices into a near and a far point per pixel, and lancaRaio clips
 * that segment to the volume and composites samples front to back. The primary volume must come
 * first, because it fixes the sizes that the other channels and the normals are checked against.
 * Outside the high-quality mode just the volume's wireframe box is drawn.
 */
#include "VVRayCast.h"

#include "Lut1D.h"
#include "Lut2D.h"
#include "VolumeUChar.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

const int ENTRADAS_2D = 256 * 256;

// The parentheses after new float[n] zero the entries.
std::unique_ptr<float[]> tabela(int n)
{
  return std::unique_ptr<float[]>(new float[n]());
}

// Liang-Barsky: narrows [tE, tL] by one plane; false when the segment lies outside it.
bool recorta(double denominador, double numerador, double* tE, double* tL)
{
  // The segment runs parallel to the plane, so the numerator's sign alone tells whether it lies
  // inside.
  if (denominador == 0.0)
    return numerador >= 0.0;
  const double t = numerador / denominador;
  // A positive denominator means the segment leaves the half-space at t, which can lower tL; a
  // negative one means it enters there, which can raise tE.
  if (denominador > 0.0) {
    if (t < *tE)
      return false;
    if (t < *tL)
      *tL = t;
  } else {
    if (t > *tL)
      return false;
    if (t > *tE)
      *tE = t;
  }
  return true;
}

} // namespace

// Starts with a grey ramp for which colour and opacity both equal i / 255, so a volume can be
// drawn before any table is set.
VVRayCast::VVRayCast()
    : cantos{}, rTF(tabela(256)), gTF(tabela(256)), bTF(tabela(256)), aTF(tabela(256)), tf1D(true), tf2D(false),
      canais{nullptr, nullptr, nullptr}, nx(0), ny(0), nz(0), iluminacao(false), comNormais(false)
{
  for (int i = 0; i < 256; ++i)
    rTF[i] = gTF[i] = bTF[i] = aTF[i] = i / 255.0f;
}

VVRayCast::~VVRayCast() = default;

void VVRayCast::recalculaCantos()
{
  // Corners 0 to 3 on the face x = 0, 4 to 7 on x = nx - 1, each face in the cyclic order
  // (y, z) = (0, 0), (0, nz - 1), (ny - 1, nz - 1), (ny - 1, 0).
  const double ys[4] = {0.0, 0.0, ny - 1.0, ny - 1.0};
  const double zs[4] = {0.0, nz - 1.0, nz - 1.0, 0.0};
  for (int k = 0; k < 8; ++k) {
    cantos[0][k] = k < 4 ? 0.0 : nx - 1.0;
    cantos[1][k] = ys[k % 4];
    cantos[2][k] = zs[k % 4];
  }
}

// Lighting goes off together with the arrays, because lancaRaio reads all three whenever
// iluminacao is set.
void VVRayCast::liberaNormais()
{
  normalX.reset();
  normalY.reset();
  normalZ.reset();
  iluminacao = false;
  comNormais = false;
}

bool VVRayCast::mesmasDimensoes(VolumeUChar* v) const
{
  int sx, sy, sz;
  v->getDimensoes(&sx, &sy, &sz);
  return sx == nx && sy == ny && sz == nz;
}

// Here canal runs from 1 to 3 and is stored at canal - 1. A secondary channel is ignored unless a
// primary one of the same sizes is present. The sample pointer is kept without a copy, so the
// samples must stay alive while this object draws.
void VVRayCast::setVolume(VolumeUChar* v, int canal)
{
  if (canal < 1 || canal > 3)
    return;
  if (v == nullptr) {
    canais[canal - 1] = nullptr;
    if (canal == 1)
      volume = nullptr;
    liberaNormais();
    return;
  }
  if (canal == 1) {
    if (!mesmasDimensoes(v)) {
      // The other channels and the normals were sampled over the old sizes.
      v->getDimensoes(&nx, &ny, &nz);
      canais[1] = canais[2] = nullptr;
      liberaNormais();
      recalculaCantos();
    }
    volume = v;
  } else if (canais[0] == nullptr || !mesmasDimensoes(v)) {
    return;
  }
  canais[canal - 1] = v->getAmostras();
}

void VVRayCast::setNormais(int sx, int sy, int sz, const unsigned char* normais)
{
  // The field must match the primary volume's grid exactly; otherwise the call changes nothing.
  if (normais == nullptr || sx != nx || sy != ny || sz != nz || canais[0] == nullptr)
    return;
  const size_t n = static_cast<size_t>(nx) * ny * nz;
  // Filling temporaries first means that a failed allocation leaves the previous normals in place.
  std::unique_ptr<unsigned char[]> px(new (std::nothrow) unsigned char[n]);
  std::unique_ptr<unsigned char[]> py(new (std::nothrow) unsigned char[n]);
  std::unique_ptr<unsigned char[]> pz(new (std::nothrow) unsigned char[n]);
  if (!px || !py || !pz)
    return;
  // The incoming triples are ordered z, y, x, hence the reversed assignment.
  for (size_t i = 0; i < n; ++i) {
    pz[i] = normais[3 * i];
    py[i] = normais[3 * i + 1];
    px[i] = normais[3 * i + 2];
  }
  normalX = std::move(px);
  normalY = std::move(py);
  normalZ = std::move(pz);
  comNormais = true;
}

void VVRayCast::setLut1D(Lut1D* lut)
{
  if (lut == nullptr)
    return;
  VisualizadorVolumetrico::setLut1D(lut);
  // tf1D tells which size the arrays have, 256 or 65536 entries, while tf2D tells lancaRaio which
  // look-up to use. The arrays are reallocated only when the kind of table changes.
  if (!tf1D) {
    rTF = tabela(256);
    gTF = tabela(256);
    bTF = tabela(256);
    aTF = tabela(256);
  }
  for (int i = 0; i < 256; ++i)
    lut->getCorOpacidade(i, &rTF[i], &gTF[i], &bTF[i], &aTF[i]);
  tf1D = true;
  tf2D = false;
}

void VVRayCast::setLut2D(Lut2D* lut)
{
  // The 2D look-up samples canais[1], so the table is refused while there is no second channel.
  if (lut == nullptr || canais[1] == nullptr)
    return;
  VisualizadorVolumetrico::setLut2D(lut);
  if (tf1D) {
    rTF = tabela(ENTRADAS_2D);
    gTF = tabela(ENTRADAS_2D);
    bTF = tabela(ENTRADAS_2D);
    aTF = tabela(ENTRADAS_2D);
    tf1D = false;
  }
  for (int j = 0; j < 256; ++j)
    for (int i = 0; i < 256; ++i) {
      unsigned char r, g, b, a;
      lut->getCorOpacidadeBytes(i, j, &r, &g, &b, &a);
      const int e = i + 256 * j;
      rTF[e] = r / 255.0f;
      gTF[e] = g / 255.0f;
      bTF[e] = b / 255.0f;
      aTF[e] = a / 255.0f;
    }
  tf2D = true;
}

void VVRayCast::ligaIluminacao()
{
  if (comNormais)
    iluminacao = true;
}

void VVRayCast::desligaIluminacao()
{
  iluminacao = false;
}

bool VVRayCast::iluminacaoLigada()
{
  return iluminacao;
}

bool VVRayCast::temNormais()
{
  return comNormais;
}

// Here k counts from 0, one less than the canal of setVolume. Normals are normalised central
// differences, stored as one byte per component.
void VVRayCast::calculaNormais(int k)
{
  if (k < 0 || k > 2 || canais[k] == nullptr)
    return;
  const size_t n = static_cast<size_t>(nx) * ny * nz;
  // Existing arrays can be overwritten in place, since setVolume frees them when the sizes change.
  if (!comNormais) {
    normalX.reset(new (std::nothrow) unsigned char[n]);
    normalY.reset(new (std::nothrow) unsigned char[n]);
    normalZ.reset(new (std::nothrow) unsigned char[n]);
    if (!normalX || !normalY || !normalZ) {
      liberaNormais();
      return;
    }
  }
  const unsigned char* v = canais[k];
  // Samples beyond the grid count as 0, so a bright voxel on the border gets a normal along that
  // axis.
  auto valor = [&](int x, int y, int z) -> double {
    if (x < 0 || y < 0 || z < 0 || x >= nx || y >= ny || z >= nz)
      return 0.0;
    return v[x + static_cast<size_t>(nx) * (y + static_cast<size_t>(ny) * z)];
  };
  for (int z = 0; z < nz; ++z)
    for (int y = 0; y < ny; ++y)
      for (int x = 0; x < nx; ++x) {
        double g[3] = {(valor(x + 1, y, z) - valor(x - 1, y, z)) / 2, (valor(x, y + 1, z) - valor(x, y - 1, z)) / 2,
                       (valor(x, y, z + 1) - valor(x, y, z - 1)) / 2};
        const double c = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
        for (double& e : g)
          e = c >= 1e-9 ? e / c : 0.0;
        const size_t i = x + static_cast<size_t>(nx) * (y + static_cast<size_t>(ny) * z);
        // Maps -1..1 to 0..255 with truncation: -1 gives 0, 1 gives 255, and a zero component
        // gives 127 (from 127.5).
        normalX[i] = static_cast<unsigned char>((g[0] + 1) / 2 * 255);
        normalY[i] = static_cast<unsigned char>((g[1] + 1) / 2 * 255);
        normalZ[i] = static_cast<unsigned char>((g[2] + 1) / 2 * 255);
      }
  comNormais = true;
}

// Trilinear interpolation, along x, then y, then z. Positions are clamped to the grid: on an axis
// of 64 samples, 2.25 blends samples 2 and 3 by 0.75 and 0.25, and 63 uses sample 63 twice, so no
// read passes the end.
double VVRayCast::amostra(const unsigned char* plano, const double p[3]) const
{
  const int n[3] = {nx, ny, nz};
  int i0[3], i1[3];
  double f[3];
  for (int e = 0; e < 3; ++e) {
    const double c = std::min(std::max(p[e], 0.0), n[e] - 1.0);
    i0[e] = static_cast<int>(c);
    i1[e] = std::min(i0[e] + 1, n[e] - 1);
    f[e] = c - i0[e];
  }
  auto v = [&](int x, int y, int z) {
    return static_cast<double>(plano[x + static_cast<size_t>(nx) * (y + static_cast<size_t>(ny) * z)]);
  };
  const double c00 = v(i0[0], i0[1], i0[2]) * (1 - f[0]) + v(i1[0], i0[1], i0[2]) * f[0];
  const double c10 = v(i0[0], i1[1], i0[2]) * (1 - f[0]) + v(i1[0], i1[1], i0[2]) * f[0];
  const double c01 = v(i0[0], i0[1], i1[2]) * (1 - f[0]) + v(i1[0], i0[1], i1[2]) * f[0];
  const double c11 = v(i0[0], i1[1], i1[2]) * (1 - f[0]) + v(i1[0], i1[1], i1[2]) * f[0];
  const double c0 = c00 * (1 - f[1]) + c10 * f[1];
  const double c1 = c01 * (1 - f[1]) + c11 * f[1];
  return c0 * (1 - f[2]) + c1 * f[2];
}

// Returns false, leaving cor untouched, when the segment has no length or misses the volume.
bool VVRayCast::lancaRaio(const double nearIn[3], const double farIn[3], const double fundo[3], const double v[3],
                          double cor[3]) const
{
  double near[3] = {nearIn[0], nearIn[1], nearIn[2]};
  double far[3] = {farIn[0], farIn[1], farIn[2]};
  const double d[3] = {far[0] - near[0], far[1] - near[1], far[2] - near[2]};
  if (d[0] == 0.0 && d[1] == 0.0 && d[2] == 0.0)
    return false;
  const double lim[3] = {nx - 1.0, ny - 1.0, nz - 1.0};
  double tE = 0.0, tL = 1.0;
  // Each axis is cut by the planes 0 and n - 1. With near = -10, d = 40 and a limit of 20, the
  // first gives t = -10 / -40 = 0.25 for entry and the second 30 / 40 = 0.75 for exit.
  for (int e = 0; e < 3; ++e)
    if (!recorta(-d[e], near[e], &tE, &tL) || !recorta(d[e], lim[e] - near[e], &tE, &tL))
      return false;
  // The far end must be moved first: both ends are computed from the original near point.
  if (tL < 1.0)
    for (int e = 0; e < 3; ++e)
      far[e] = near[e] + tL * d[e];
  if (tE > 0.0)
    for (int e = 0; e < 3; ++e)
      near[e] += tE * d[e];

  const double seg[3] = {far[0] - near[0], far[1] - near[1], far[2] - near[2]};
  // Truncating the length makes each step at least one voxel long: a length of 10.7 gives 10 steps
  // of 1.07. Samples sit at the middle of their steps. A segment shorter than 1 takes no sample
  // and shows the background.
  const int n = static_cast<int>(std::sqrt(seg[0] * seg[0] + seg[1] * seg[1] + seg[2] * seg[2]));
  double passo[3] = {0, 0, 0}, p[3] = {near[0], near[1], near[2]};
  if (n > 0)
    for (int e = 0; e < 3; ++e) {
      passo[e] = seg[e] / n;
      p[e] += passo[e] / 2;
    }
  double T = 1.0;
  double acc[3] = {0, 0, 0};
  // Stops once at most a thousandth of the light still passes; the background is then left out
  // too.
  for (int s = 0; s < n && T > 0.001; ++s) {
    double alfa, col[3];
    if (!tf2D) {
      const double q = amostra(canais[0], p);
      const int i = static_cast<int>(q);
      const int i1 = i >= 255 ? 255 : i + 1;
      const double f = q - i;
      // Colours are weighted by opacity before blending, so a transparent entry adds none of its
      // colour. Halfway between opacities 0 and 1, alfa is 0.5 and the colour is half the second
      // entry's.
      const double wa = aTF[i] * (1 - f), wb = aTF[i1] * f;
      alfa = wa + wb;
      col[0] = rTF[i] * wa + rTF[i1] * wb;
      col[1] = gTF[i] * wa + gTF[i1] * wb;
      col[2] = bTF[i] * wa + bTF[i1] * wb;
    } else {
      const double q1 = amostra(canais[0], p), q2 = amostra(canais[1], p);
      const int i = static_cast<int>(q1), j = static_cast<int>(q2);
      const double fx = q1 - i, fy = q2 - j;
      const int is[2] = {i, std::min(i + 1, 255)}, js[2] = {j, std::min(j + 1, 255)};
      const double pesos[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
      alfa = 0.0;
      col[0] = col[1] = col[2] = 0.0;
      for (int c = 0; c < 4; ++c) {
        // Bit 0 of c picks the neighbour in the primary code and bit 1 the one in the secondary
        // code, matching the order of pesos.
        const int e = is[c & 1] + 256 * js[c >> 1];
        const double parte = pesos[c] * aTF[e];
        alfa += parte;
        col[0] += parte * rTF[e];
        col[1] += parte * gTF[e];
        col[2] += parte * bTF[e];
      }
    }
    if (iluminacao) {
      double N[3] = {amostra(normalX.get(), p) * 2 / 255 - 1, amostra(normalY.get(), p) * 2 / 255 - 1,
                     amostra(normalZ.get(), p) * 2 / 255 - 1};
      const double c = std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
      // A normal of no length has no direction: the sample gives no light.
      const double luz = c > 0.0 ? std::fabs((N[0] * v[0] + N[1] * v[1] + N[2] * v[2]) / c) : 0.0;
      for (double& e : col)
        e *= luz;
    }
    for (int e = 0; e < 3; ++e) {
      // col already carries its opacity, so only T scales it. T is updated afterwards, because a
      // sample does not dim itself: two samples of opacity 0.5 weigh in with T = 1 and 0.5,
      // leaving 0.25.
      acc[e] += T * col[e];
      p[e] += passo[e];
    }
    T = (1 - alfa) * T;
  }
  if (T > 0.001)
    for (int e = 0; e < 3; ++e)
      acc[e] += T * fundo[e];
  for (int e = 0; e < 3; ++e)
    cor[e] = acc[e];
  return true;
}

void VVRayCast::desenha()
{
  if (canais[0] == nullptr)
    return;
  preparaEstado();
  glDisable(GL_TEXTURE_3D);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_1D);

  if (!altaQualidade) {
    glColor4d(1, 1, 0, 1);
    glBegin(GL_LINES);
    auto vertice = [&](int k) { glVertex3d(cantos[0][k], cantos[1][k], cantos[2][k]); };
    // Each pass draws one edge of either x face and the edge joining them, 12 edges in all.
    for (int i = 0; i < 4; ++i) {
      vertice(i);
      vertice((i + 1) % 4);
      vertice(4 + i);
      vertice(4 + (i + 1) % 4);
      vertice(i);
      vertice(4 + i);
    }
    glEnd();
    return;
  }

  GLfloat limpa[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, limpa);
  const double fundo[3] = {limpa[0], limpa[1], limpa[2]};
  GLint modo;
  glGetIntegerv(GL_MATRIX_MODE, &modo);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  // The pushes leave copies on top, so these are still the scene's matrices; they must be read
  // before the identity is loaded below.
  GLdouble mv[16], pr[16];
  GLint vp[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  glGetDoublev(GL_PROJECTION_MATRIX, pr);
  glGetIntegerv(GL_VIEWPORT, vp);
  const int w = vp[2], h = vp[3];
  auto desprojeta = [&](double x, double y, double z, double p[3]) {
    gluUnProject(x, y, z, mv, pr, vp, &p[0], &p[1], &p[2]);
  };
  const double cx = vp[0] + w / 2.0, cy = vp[1] + h / 2.0;
  double N0[3], F0[3], nx1[3], ny1[3], fx1[3], fy1[3];
  desprojeta(cx, cy, 0, N0);
  desprojeta(cx, cy, 1, F0);
  desprojeta(vp[0] + w, cy, 0, nx1);
  desprojeta(cx, vp[1] + h, 0, ny1);
  desprojeta(vp[0] + w, cy, 1, fx1);
  desprojeta(cx, vp[1] + h, 1, fy1);
  double dNx[3], dNy[3], dFx[3], dFy[3], V[3];
  // Steps per pixel on the near and far planes, which spare an unprojection for every pixel. In a
  // viewport 512 wide, nx1 lies 256 pixels from the centre, hence the division by w / 2.
  for (int e = 0; e < 3; ++e) {
    dNx[e] = (nx1[e] - N0[e]) / (w / 2.0);
    dNy[e] = (ny1[e] - N0[e]) / (h / 2.0);
    dFx[e] = (fx1[e] - F0[e]) / (w / 2.0);
    dFy[e] = (fy1[e] - F0[e]) / (h / 2.0);
    // Points from the far plane to the near one at the viewport's centre; this single direction
    // lights every ray.
    V[e] = N0[e] - F0[e];
  }
  const double c = std::sqrt(V[0] * V[0] + V[1] * V[1] + V[2] * V[2]);
  for (double& e : V)
    e = c > 0.0 ? e / c : 0.0;

  // One unit per pixel, so that the point of pixel (x, y) lands on its centre and every pixel
  // of the viewport, the last column and row included, gets its own ray.
  glLoadIdentity();
  gluOrtho2D(0, w, 0, h);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // OpenGL allows little besides vertex and colour calls before glEnd, so lancaRaio must stay free
  // of other GL calls.
  glBegin(GL_POINTS);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The ray through the pixel's centre.
      const double u = x + 0.5 - w / 2.0, s = y + 0.5 - h / 2.0;
      double near[3], far[3], cor[3];
      for (int e = 0; e < 3; ++e) {
        near[e] = N0[e] + s * dNy[e] + u * dNx[e];
        far[e] = F0[e] + s * dFy[e] + u * dFx[e];
      }
      // A ray that misses draws no point, and its pixel keeps what was there.
      if (lancaRaio(near, far, fundo, V, cor)) {
        glColor3d(cor[0], cor[1], cor[2]);
        glVertex2d(x + 0.5, y + 0.5);
      }
    }
  glEnd();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(modo);
}
