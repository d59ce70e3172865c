// A rectangular region of a 2D transfer function, between corners (x1, y1) and (x2, y2) kept
// in order. Its trapezoid profile runs along y over the rows Y1 to Y2 and is the same in every
// column X1 to X2 (the corners truncated). It is picked on a band 3 units either side of its
// outline, resized from a corner and moved from anywhere else on that band.
//
// Text form after the region's lines: "x1 y1 x2 y2" and "height fraction" ("%f").
#ifndef RETANGULO_H
#define RETANGULO_H

#include "Regiao.h"

class Retangulo : public Regiao {
public:
  // N1 = N2 = 0, corners 0, height and fraction unset.
  Retangulo();
  // The corners put in order, height and fraction 1.0.
  Retangulo(int n1, int n2, double x1, double y1, double x2, double y2);
  // The text form after the type line. Corners 0 and height and fraction unset unless their
  // lines read (and the corners are finite and within reach of a table); the corners are put in
  // order once both lines read.
  explicit Retangulo(FILE* arquivo);

  bool imprime(FILE* arquivo) override;
  // True when the other region is a rectangle holding both corners, or not a rectangle.
  bool estaDentro(Regiao* outra) override;
  bool contem(double x, double y) override;
  // Near a corner.
  bool pertoDaBorda(double x, double y) override;
  bool desenha() override;
  bool iniciaArraste(double x, double y) override;
  bool arrasta(double x, double y) override;
  bool terminaArraste(double x, double y) override;
  void aplicaOpacidade(OpacidadeDaTabela* tabela) override;
  void multiplicaOpacidade(OpacidadeDaTabela* tabela) override;
  bool teclado(int tecla) override;

  // Stores the corners and puts them in order.
  void setCantos(double x1, double y1, double x2, double y2);
  void ordenaCantos();
  double getXMin() const;
  double getXMax() const;
  double getYMin() const;
  double getYMax() const;
  // The outline between two corners in any order, in world coordinates.
  void desenhaContorno(double xa, double ya, double xb, double yb);
  // The corner opposite the one grabbed at (x, y): false when (x, y) is near no corner.
  bool cantoFixo(double x, double y, double* fixoX, double* fixoY) const;

private:
  void pinta(OpacidadeDaTabela* tabela, bool multiplica);
  void desenhaDeslocado(double dx, double dy);
  // Resizing: the point clamped to the table, the band from the fixed corner to the last point
  // erased, and the point kept as the last.
  void apagaElastico(double* x, double* y);

  double x1, y1, x2, y2;
};

#endif
