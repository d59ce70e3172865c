// A 3D seismic survey grid: inline and crossline numbers (first, last, increment), sample times
// (first, last, increment) and the map coordinates of its four corners:
// P1 at (first inline, first crossline), P2 at (first inline, last crossline),
// P3 at (last inline, first crossline), P4 at (last inline, last crossline).
#ifndef GRIDVOLUMETRICO_H
#define GRIDVOLUMETRICO_H

#include <cstdio>

class MarcaDoTexto;

class GridVolumetrico {
public:
  // Every field 0, to be set by an assignment, a reading, setLimites and setCantos.
  GridVolumetrico();
  // Corners P1 (0, 0), P2 (1, 0), P3 (1, 1), P4 (0, 1).
  GridVolumetrico(int inlineInicial, int inlineFinal, int inlineIncremento, int crosslineInicial,
                  int crosslineFinal, int crosslineIncremento, float tempoInicial, float tempoFinal,
                  float tempoIncremento);
  GridVolumetrico(int inlineInicial, int inlineFinal, int inlineIncremento, int crosslineInicial,
                  int crosslineFinal, int crosslineIncremento, float tempoInicial, float tempoFinal,
                  float tempoIncremento, double p1x, double p1y, double p2x, double p2y, double p3x, double p3y,
                  double p4x, double p4y);
  GridVolumetrico(const GridVolumetrico& outro);
  GridVolumetrico& operator=(const GridVolumetrico& outro);
  virtual ~GridVolumetrico();

  // Copies the nine range values and the eight corner coordinates.
  void copia(const GridVolumetrico& outro);

  int getInlineInicial() const;
  int getInlineFinal() const;
  int getInlineIncremento() const;
  int getCrosslineInicial() const;
  int getCrosslineFinal() const;
  int getCrosslineIncremento() const;
  float getTempoInicial() const;
  float getTempoFinal() const;
  float getTempoIncremento() const;
  // Each stores its one value; the corners are not changed.
  void setInlineInicial(int valor);
  void setInlineFinal(int valor);
  void setCrosslineInicial(int valor);
  void setCrosslineFinal(int valor);
  void setTempoInicial(float valor);
  void setTempoFinal(float valor);

  // All range values at once: inline first, last, increment; crossline the same; time the same.
  void getLimites(int* inlineInicial, int* inlineFinal, int* inlineIncremento, int* crosslineInicial,
                  int* crosslineFinal, int* crosslineIncremento, float* tempoInicial, float* tempoFinal,
                  float* tempoIncremento) const;
  void setLimites(int inlineInicial, int inlineFinal, int inlineIncremento, int crosslineInicial,
                  int crosslineFinal, int crosslineIncremento, float tempoInicial, float tempoFinal,
                  float tempoIncremento);
  // First, last and increment of one axis as floats: 1 inline, 2 crossline, 3 time; any other
  // axis writes nothing.
  void getIntervalo(int eixo, float* inicial, float* final, float* incremento) const;
  // The corners in the order P1x, P1y, P2x, P2y, P3x, P3y, P4x, P4y.
  void getCantosGrid(double* p1x, double* p1y, double* p2x, double* p2y, double* p3x, double* p3y, double* p4x,
                     double* p4y) const;
  void setCantos(double p1x, double p1y, double p2x, double p2y, double p3x, double p3y, double p4x, double p4y);
  // The corners of the sub-range i1..i2 x j1..j2 by linear interpolation along the grid's edges;
  // the full range gives the grid's own corners unchanged.
  void getCantos(int i1, int i2, int j1, int j2, double* p1x, double* p1y, double* p2x, double* p2y, double* p3x,
                 double* p3y, double* p4x, double* p4y) const;

  // (last - first) / increment + 1; a zero increment counts one line (one time).
  int getNumInlines() const;
  int getNumCrosslines() const;
  int getNumTracos() const;
  int getNumTempos() const;

  // The thirteen-line text block ("inline_inicial = %d" ... "P4 = ( %lf , %lf )").
  void imprime(FILE* arquivo) const;
  // Reads the text block (keys not compared); a stream that ends early leaves the remaining
  // fields as they were and answers false.
  bool carrega(FILE* arquivo);
  // The text block in a file of its own; a file that cannot be created or opened is ignored
  // (false, the grid unchanged).
  bool grava(const char* caminho) const;
  // The file must hold the thirteen lines with their keys and whole numbers, and nothing else
  // but blank lines; otherwise (or when it does not open) false and the grid unchanged.
  bool carrega(const char* caminho);
  // The same rule over an open stream holding the file's bytes (left open).
  bool carregaArquivo(FILE* arquivo);
  // A description of the fields, into a caller's buffer of 1024 bytes.
  void getDescricao(char* descricao) const;

  // The closed ranges overlap on all three axes (increments play no part).
  bool intercepta(const GridVolumetrico& outro) const;
  // The other grid lies inside this one on a compatible sampling.
  bool contemSubGrid(const GridVolumetrico& outro) const;
  // The trace lies on a node of the grid.
  bool contemTraco(int inlineNum, int crosslineNum) const;
  // The trace and the time lie on nodes of the grid.
  bool contemPonto(int inlineNum, int crosslineNum, float tempo) const;
  // The common sub-grid of both grids (corners from this grid's), into resultado; false (the
  // result untouched) when they share no node on some axis.
  bool intersecao(const GridVolumetrico& outro, GridVolumetrico* resultado) const;

  // Map coordinates of a line intersection.
  void getXY(int inlineNum, int crosslineNum, double* x, double* y) const;
  // Fractional line numbers of a map point: the exact inverse of getXY, also on rotated and
  // non-orthogonal grids.
  void getInlineCrossline(double x, double y, double* inlineNum, double* crosslineNum) const;
  // The nearest whole line numbers (not snapped to the increments).
  void getInlineCrosslineMaisProximo(double x, double y, int* inlineNum, int* crosslineNum) const;

  // What imprime writes from, into the mark.
  void marca(MarcaDoTexto& m) const;

protected:
  int inline_inicial;
  int inline_final;
  int inline_incremento;
  int crossline_inicial;
  int crossline_final;
  int crossline_incremento;
  float tempo_inicial;
  float tempo_final;
  float tempo_incremento;
  double p1x, p1y;
  double p2x, p2y;
  double p3x, p3y;
  double p4x, p4y;
};

#endif
