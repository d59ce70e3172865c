/*
 * Keeps a picked point of the volume as a small coloured cube and handles its text form, its
 * drawing and its selection. Position and colour belong to each object, while size and scale are
 * static and so shared by every seed. Drawing and selection go through the same placement and cube
 * code, so what is picked matches what is seen. The file constructor reads back the lines that
 * imprime writes, in the same order.
 */
#include "Semente.h"

#include "ExcecaoCargaObjetoPersistente.h"
#include "LocalidadeC.h"
#include "MudancasDoTexto.h"
#include "TextoPersistente.h"

#include <GL/gl.h>

#include <string>

// Whole-number factor on the cube's side, kept at 1 or more by setTamanho.
int Semente::tamanho = 1;
float Semente::escala[3] = {1.0f, 1.0f, 1.0f};

// Goes through setPosicao so that the name is formed together with the coordinates.
Semente::Semente(int inlineNum, int crossline, float tempo)
    : Objeto(SEMENTE), cor{1.0f, 1.0f, 0.0f}, meioLado(0.5f), inlineNum(0), crossline(0), tempo(0)
{
  setPosicao(inlineNum, crossline, tempo);
}

Semente::Semente(FILE* arquivo)
    : Objeto(arquivo, SEMENTE), cor{1.0f, 1.0f, 0.0f}, meioLado(0.5f), inlineNum(0), crossline(0), tempo(0)
{
  LocalidadeC c;
  // The key words are read with a width, so a long key cannot overrun the buffer.
  char chave[TextoPersistente::TAMANHO_PALAVRA];
  // The key word is consumed but not compared, so the order of the lines decides what each one
  // means. The count of 4 includes the key.
  if (std::fscanf(arquivo, " %255s = %d %d %f", chave, &inlineNum, &crossline, &tempo) != 4)
    throw ExcecaoCargaObjetoPersistente("Semente", "Posicao");
  if (std::fscanf(arquivo, " %255s = %f %f %f", chave, &cor[0], &cor[1], &cor[2]) != 4)
    throw ExcecaoCargaObjetoPersistente("Semente", "Cor");
  // The rest of the colour line, so the next reader starts on a line of its own.
  int ch;
  while ((ch = std::fgetc(arquivo)) != EOF && ch != '\n') {
  }
}

void Semente::setPosicao(int i, int c, float t)
{
  // Lives until the return, so it spans the new coordinates and the new name.
  const MudancasDoTexto::Aviso aviso(this, true);
  inlineNum = i;
  crossline = c;
  tempo = t;
  LocalidadeC loc;
  // The first call only measures. "(10, 20, 1.500)" gives 15, and the buffer gets 16 with the
  // terminator; a negative result counts as 0.
  const int n = std::snprintf(nullptr, 0, "(%d, %d, %.3f)", i, c, static_cast<double>(t));
  std::string nome(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
  std::snprintf(&nome[0], nome.size(), "(%d, %d, %.3f)", i, c, static_cast<double>(t));
  setNome(nome.c_str());
}

void Semente::getPosicao(int* i, int* c, float* t) const
{
  *i = inlineNum;
  *c = crossline;
  *t = tempo;
}

void Semente::setCor(float r, float g, float b)
{
  const MudancasDoTexto::Aviso aviso(this, true);
  cor[0] = r;
  cor[1] = g;
  cor[2] = b;
}

void Semente::getCor(float* r, float* g, float* b) const
{
  *r = cor[0];
  *g = cor[1];
  *b = cor[2];
}

void Semente::setTamanho(int valor)
{
  // Values below 1 are ignored and the former size stays.
  if (valor >= 1)
    tamanho = valor;
}

int Semente::getTamanho()
{
  return tamanho;
}

void Semente::setEscala(float x, float y, float z)
{
  escala[0] = x;
  escala[1] = y;
  escala[2] = z;
}

void Semente::getEscala(float* x, float* y, float* z)
{
  *x = escala[0];
  *y = escala[1];
  *z = escala[2];
}

void Semente::imprime(FILE* arquivo)
{
  // The base lines come first because the file constructor hands the file to Objeto before reading
  // its own two.
  Objeto::imprime(arquivo);
  LocalidadeC c;
  std::fprintf(arquivo, "Posicao = %d %d %f\n", inlineNum, crossline, static_cast<double>(tempo));
  // Three decimals are kept, so 0.12345 is read back as 0.123.
  std::fprintf(arquivo, "Cor = %.3f %.3f %.3f\n", static_cast<double>(cor[0]), static_cast<double>(cor[1]),
               static_cast<double>(cor[2]));
}

void Semente::caixaEnvolvente(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax)
{
  // Wider than the cube and independent of escala: with tamanho 2 and tempo 100, x runs from 80 to
  // 120, while at scale 1 the cube covers 99 to 101.
  const int h = 10 * tamanho;
  *xmin = tempo - h;
  *xmax = tempo + h;
  *ymin = crossline - h;
  *ymax = crossline + h;
  *zmin = inlineNum - h;
  *zmax = inlineNum + h;
}

void Semente::posiciona() const
{
  // Scene axes are (tempo, crossline, inline). The translation precedes the scaling so that the
  // scale acts on the cube alone and not on its position.
  glTranslatef(tempo, static_cast<float>(crossline), static_cast<float>(inlineNum));
  glScaled(static_cast<double>(tamanho) * escala[0], static_cast<double>(tamanho) * escala[1],
           static_cast<double>(tamanho) * escala[2]);
}

void Semente::desenhaCubo() const
{
  const float h = meioLado;
  // Each face: its normal, then its four corners.
  static const float faces[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
  // Signs to be multiplied by h; signed char is spelled out because plain char may be unsigned.
  static const signed char cantos[6][4][3] = {
      {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}}, {{-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}},
      {{-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}}, {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
      {{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}}, {{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}}};
  glBegin(GL_QUADS);
  for (int f = 0; f < 6; ++f) {
    glNormal3f(faces[f][0], faces[f][1], faces[f][2]);
    for (int v = 0; v < 4; ++v)
      glVertex3f(cantos[f][v][0] * h, cantos[f][v][1] * h, cantos[f][v][2] * h);
  }
  glEnd();
}

void Semente::desenha(OpcoesDesenho*)
{
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  // posiciona scales the normals too, so they must be brought back to unit length for the
  // lighting.
  glEnable(GL_NORMALIZE);
  // Chosen before the enable, so that glColor3f feeds only the ambient and diffuse material.
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  glColor3f(cor[0], cor[1], cor[2]);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  posiciona();
  desenhaCubo();
  glPopMatrix();
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_LIGHTING);
  glDisable(GL_NORMALIZE);
}

void Semente::desenhaSelecao(OpcoesDesenho*)
{
  // Saves the matrix mode, which is restored last, after glPopMatrix has acted on the modelview
  // stack.
  glPushAttrib(GL_TRANSFORM_BIT);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  posiciona();
  // A hit reports the object's id, then the type; both names must be popped again to leave the
  // stack balanced.
  glPushName(static_cast<GLuint>(ScnManipulatable::getId()));
  glPushName(SEMENTE);
  desenhaCubo();
  glPopMatrix();
  glPopName();
  glPopName();
  glPopAttrib();
}
