// A seed point for horizon tracking: one sample of the survey (inline, crossline, time) with a
// colour, drawn as a small lit cube. Object type SEMENTE; it has no grid outline, cannot be
// manipulated and meets no segment. All seeds share one size factor and one scale per axis.
#ifndef SEMENTE_H
#define SEMENTE_H

#include "Objeto.h"

#include <cstdio>

class Semente : public Objeto {
public:
  // Yellow, at the position, named after it.
  Semente(int inlineNum, int crossline, float tempo);
  // The Objeto lines, then "Posicao = %d %d %f" and "Cor = %f %f %f" (keys not compared). A
  // line that cannot be read throws ExcecaoCargaObjetoPersistente. The name is the one read.
  explicit Semente(FILE* arquivo);

  // Stores the position and renames the seed "(%d, %d, %.3f)".
  void setPosicao(int inlineNum, int crossline, float tempo);
  void getPosicao(int* inlineNum, int* crossline, float* tempo) const;
  void setCor(float r, float g, float b);
  void getCor(float* r, float* g, float* b) const;

  // The size factor of every seed; values below 1 are ignored.
  static void setTamanho(int valor);
  static int getTamanho();
  // The cube's scale along x (time), y (crossline) and z (inline): the grid's increments.
  static void setEscala(float x, float y, float z);
  static void getEscala(float* x, float* y, float* z);

  void imprime(FILE* arquivo) override;
  void desenha(OpcoesDesenho* opcoes) override;
  // 10 x tamanho on each side of the position, on every axis.
  void caixaEnvolvente(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin,
                       double* zmax) override;
  // Names (manipulatable id, SEMENTE) and the cube.
  void desenhaSelecao(OpcoesDesenho* opcoes) override;

private:
  void posiciona() const;
  void desenhaCubo() const;

  float cor[3];
  float meioLado;
  int inlineNum;
  int crossline;
  float tempo;

  static int tamanho;
  static float escala[3];
};

#endif
