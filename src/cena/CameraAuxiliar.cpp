/*
 * Keeps a viewing frame of three perpendicular unit vectors (frente, cima, lado) beside a separate
 * accumulated rotation of the scene. Moves and turns change the frame and then recompute the
 * centre, whereas rotaciona changes only the scene's matrix, using OpenGL to multiply. Nothing
 * reaches the drawing until aplicaProjecao writes the projection, frame, scale and rotation into
 * OpenGL's matrices.
 */
#include "CameraAuxiliar.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstring>

namespace {

const double GRAUS = M_PI / 180.0;

void copia(double d[3], double x, double y, double z)
{
  d[0] = x;
  d[1] = y;
  d[2] = z;
}

// a <- c a + s b, b <- -s a + c b: a turn of the pair (a, b) in their plane.
void gira(double a[3], double b[3], double angulo)
{
  // At 90 degrees a becomes the old b and b the old -a. Both new components are computed before
  // either is stored, and a perpendicular unit pair stays so.
  const double c = std::cos(angulo * GRAUS), s = std::sin(angulo * GRAUS);
  for (int i = 0; i < 3; ++i) {
    const double na = c * a[i] + s * b[i];
    const double nb = -s * a[i] + c * b[i];
    a[i] = na;
    b[i] = nb;
  }
}

} // namespace

// The aspect ratio is 1 until the owner sets the canvas's.
CameraAuxiliar::CameraAuxiliar() : aspecto(1.0)
{
  inicializa();
}

CameraAuxiliar::~CameraAuxiliar() = default;

void CameraAuxiliar::inicializa()
{
  copia(olho, 0, 0, 1);
  copia(centro, 0, 0, 0);
  copia(cimaOlhar, 0, 1, 0);
  campoVisao = 30.0;
  proximo = 1.0;
  distante = 1000.0;
  escala = 1.0;
  // A quarter turn about z: x goes to -y and y to x.
  static const double quarto[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::memcpy(rotacao, quarto, sizeof rotacao);
  copia(frente, 0, 0, -1);
  copia(cima, 0, 1, 0);
  // Needs frente and cima already set: (0,0,-1) x (0,1,0) gives lado = (1,0,0), and swapping the
  // operands would flip the side.
  produtoVetorial(frente, cima, lado);
}

void CameraAuxiliar::aplicaProjecao()
{
  GLint modo = GL_MODELVIEW;
  glGetIntegerv(GL_MATRIX_MODE, &modo);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(campoVisao, aspecto, proximo, distante);
  glMatrixMode(GL_MODELVIEW);
  // The modelview matrix is multiplied, not loaded, so the caller must reset it before each use or
  // the views pile up. Vertices meet these calls in reverse: rotation first, then scale, then the
  // look-at.
  gluLookAt(olho[0], olho[1], olho[2], centro[0], centro[1], centro[2], cimaOlhar[0], cimaOlhar[1], cimaOlhar[2]);
  glScaled(escala, escala, escala);
  glMultMatrixd(rotacao);
  glMatrixMode(static_cast<GLenum>(modo));
}

void CameraAuxiliar::rotaciona(double angulo, double x, double y, double z)
{
  // glRotated normalizes the axis, which a vector of almost no length cannot give.
  if (std::sqrt(x * x + y * y + z * z) < 0.001)
    return;
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glRotated(angulo, x, y, z);
  // Multiplying the old rotation on the right makes the new turn act after it, about the fixed
  // axes and not the already turned ones. The matrix mode stays at GL_MODELVIEW.
  glMultMatrixd(rotacao);
  glGetDoublev(GL_MODELVIEW_MATRIX, rotacao);
}

void CameraAuxiliar::ampliaEscala(double fator)
{
  escala *= fator;
}

void CameraAuxiliar::reduzEscala(double fator)
{
  escala /= fator;
}

void CameraAuxiliar::setEscala(double e)
{
  escala = e;
}

double CameraAuxiliar::getEscala() const
{
  return escala;
}

void CameraAuxiliar::setAspecto(double a)
{
  aspecto = a;
}

void CameraAuxiliar::setPlanoProximo(double d)
{
  proximo = d;
}

void CameraAuxiliar::setPlanoDistante(double d)
{
  distante = d;
}

double CameraAuxiliar::getPlanoDistante() const
{
  return distante;
}

void CameraAuxiliar::setPosicao(double x, double y, double z)
{
  copia(olho, x, y, z);
  recalculaCentro();
}

void CameraAuxiliar::getPosicao(double* x, double* y, double* z) const
{
  *x = olho[0];
  *y = olho[1];
  *z = olho[2];
}

void CameraAuxiliar::desloca(double a, double b, double c)
{
  setPosicao(olho[0] + a * frente[0] + b * lado[0] + c * cima[0], olho[1] + a * frente[1] + b * lado[1] + c * cima[1],
             olho[2] + a * frente[2] + b * lado[2] + c * cima[2]);
}

void CameraAuxiliar::guinada(float angulo)
{
  // A positive angle turns the view towards lado: from the default frame, 90 degrees gives frente
  // = (1,0,0) and lado = (0,0,1).
  gira(frente, lado, angulo);
  recalculaCentro();
}

void CameraAuxiliar::guinadaInversa(float angulo)
{
  guinada(-angulo);
}

void CameraAuxiliar::arfagem(float angulo)
{
  gira(frente, cima, angulo);
  // The look-at's up vector must follow the tilt; otherwise it could become parallel to the
  // viewing direction, where gluLookAt has no defined frame.
  copia(cimaOlhar, cima[0], cima[1], cima[2]);
  recalculaCentro();
}

void CameraAuxiliar::arfagemInversa(float angulo)
{
  arfagem(-angulo);
}

const double* CameraAuxiliar::getMatrizRotacao() const
{
  // Points at the live 16 values, in OpenGL's column order; a later rotaciona changes them under
  // the caller.
  return rotacao;
}

void CameraAuxiliar::produtoVetorial(const double a[3], const double b[3], double saida[3])
{
  // The locals let saida be the same array as a or b.
  const double x = a[1] * b[2] - a[2] * b[1];
  const double y = a[2] * b[0] - a[0] * b[2];
  const double z = a[0] * b[1] - a[1] * b[0];
  copia(saida, x, y, z);
}

void CameraAuxiliar::recalculaCentro()
{
  // One unit ahead of the eye, since frente has length 1.
  copia(centro, olho[0] + frente[0], olho[1] + frente[1], olho[2] + frente[2]);
}
