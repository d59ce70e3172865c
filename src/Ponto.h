// A point or vector in up to three dimensions with a selection flag (polygon vertices of the
// editors, points of the polygonal slices). A plain value; the vector operations read only x,
// y and z and take their operands by value.
#ifndef PONTO_H
#define PONTO_H

class Ponto {
public:
  // x, y and z 0; the creator sets the flag.
  Ponto() = default;
  Ponto(double x, double y, double z) : x(x), y(y), z(z) {}

  // a x b.
  static Ponto produtoVetorial(Ponto a, Ponto b);
  // The length, computed in double and answered in single precision.
  static float norma(Ponto p);
  static Ponto soma(Ponto a, Ponto b);
  static Ponto subtrai(Ponto a, Ponto b);
  static Ponto escala(float s, Ponto p);
  // p divided by its (single-precision) length, keeping p's flag; p unchanged when the length
  // is 0.
  static Ponto normaliza(Ponto p);

  unsigned char selecionado = 0;
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

#endif
