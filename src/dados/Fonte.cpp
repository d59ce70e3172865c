/*
 * Draws and measures text from glyph and metric tables indexed by byte, so each byte of a string
 * counts as one character. The placing methods set the raster position, and escreve then moves it
 * along glyph by glyph. The extra spacing is static, shared by all text.
 */
#include "Fonte.h"

#include <GL/gl.h>

namespace {
#include "FonteGlifos.inc"
}

int Fonte::bytesGlifo = Fonte::calculaBytesDoGlifo();
float Fonte::espacamento = 0.0f;

Fonte::~Fonte() = default;

int Fonte::calculaBytesDoGlifo()
{
  // Each row is rounded up to whole bytes: a width of 9 would take 2.
  return ((LARGURA_GLIFO + 7) / 8) * ALTURA_GLIFO;
}

int Fonte::getBytesGlifo()
{
  return bytesGlifo;
}

void Fonte::setEspacamento(float valor)
{
  espacamento = valor;
}

float Fonte::getEspacamento()
{
  return espacamento;
}

const unsigned char* Fonte::getGlifo(unsigned char codigo)
{
  return glifos[codigo];
}

void Fonte::getMetricas(unsigned char codigo, int* avanco, int* menorLinha, int* maiorLinha)
{
  *avanco = metricas[codigo][0];
  *menorLinha = metricas[codigo][1];
  *maiorLinha = metricas[codigo][2];
}

int Fonte::escreve(const char* texto)
{
  glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, ALTURA_GLIFO);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, LARGURA_GLIFO);
  // Glyph rows are packed to the byte; the default alignment of 4 would make OpenGL skip padding
  // that is not there. These settings stay in force after the call.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_IMAGES, 0);
  int n = 0;
  for (const char* p = texto; *p != '\0'; ++p, ++n) {
    unsigned char c = static_cast<unsigned char>(*p);
    glBitmap(LARGURA_GLIFO, ALTURA_GLIFO, 0.0f, 0.0f, static_cast<float>(metricas[c][0]) + espacamento, 0.0f,
             glifos[c]);
  }
  return n;
}

int Fonte::escreve3D(double x, double y, double z, const char* texto)
{
  // The current matrices transform this point; if it is clipped, the raster position is invalid
  // and glBitmap draws nothing.
  glRasterPos3d(x, y, z);
  return escreve(texto);
}

int Fonte::escreve2D(double x, double y, const char* texto)
{
  glRasterPos2d(x, y);
  return escreve(texto);
}

int Fonte::dimensoes(const char* texto, int* largura, int* altura)
{
  int l = 0, a = 0, n = 0;
  int passo = static_cast<int>(espacamento);
  for (const char* p = texto; *p != '\0'; ++p, ++n) {
    unsigned char c = static_cast<unsigned char>(*p);
    l += passo + metricas[c][0];
    int h = metricas[c][2] - metricas[c][1];
    if (h > a)
      a = h;
  }
  *largura = l;
  *altura = a;
  return n;
}
