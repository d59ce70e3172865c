// The map position of a survey's nodes, fitted by least squares to the traces that carry one:
// x = a + b·inline + c·crossline (and y the same). A dead trace (identification code 2) or a
// trace whose X or Y holds the null value of its field (-2147483648, what many writers leave in
// the traces they did not shoot) carries no position: it takes no part in the fit, so that a
// survey's corners never come from the null value. The plane needs three positions not on a
// line; a grid of one inline (or one crossline) needs only two crosslines (inlines) along it.
#ifndef AJUSTECANTOS_H
#define AJUSTECANTOS_H

#include <cstdint>

class SegY;

class AjusteCantos {
public:
  // The trace's map position as the reader reads it; false when the trace carries none.
  static bool posicao(const SegY& leitor, const char* header, double* x, double* y);

  // One trace's position at its keys.
  void acumula(int inlineNum, int crossline, double x, double y);
  // The positions taken.
  int64_t getPosicoes() const;

  // Fits the plane for a grid spanning those lines; false (nothing fitted) when the positions
  // do not fix it.
  bool ajusta(int inlineInicial, int inlineFinal, int crosslineInicial, int crosslineFinal);
  // The fitted map position of a node (after ajusta answered true).
  void ponto(int inlineNum, int crossline, double* x, double* y) const;

  // The text that tells the user, where no position could be fitted, that the corners are
  // unknown.
  static const char* const SEM_POSICAO;

private:
  int64_t n = 0;
  // Keys and coordinates are taken from the first position, so that the sums stay small.
  int64_t il0 = 0, xl0 = 0;
  double x0 = 0.0, y0 = 0.0;
  long double si = 0, sj = 0, sii = 0, sjj = 0, sij = 0;
  long double sx = 0, sxi = 0, sxj = 0, sy = 0, syi = 0, syj = 0;
  // x = ax + bx·(il - il0) + cx·(xl - xl0) + x0, the same for y.
  double ax = 0, bx = 0, cx = 0, ay = 0, by = 0, cy = 0;
};

#endif
