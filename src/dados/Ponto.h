// A point or vector of up to three dimensions with a selection flag: the vertices of the 2D
// transfer function's polygons, the points of the horizon editor, the vertices and directions
// of polygonal slices. A plain value, copied freely. Lists of points are TVector<Ponto>.
//
// The vector operations read only x, y and z and give a new point whose flag is clear, except
// normaliza, which keeps the flag of its operand.
#ifndef PONTO_H
#define PONTO_H

struct Ponto {
  // Whether the user picked the point (a polygon vertex to move or delete).
  unsigned char selecionado;
  double x, y, z;

  // The origin, not selected.
  Ponto() : selecionado(0), x(0.0), y(0.0), z(0.0) {}
  Ponto(double x_, double y_, double z_ = 0.0, unsigned char selecionado_ = 0)
      : selecionado(selecionado_), x(x_), y(y_), z(z_)
  {
  }

  // a x b.
  static Ponto produtoVetorial(Ponto a, Ponto b);
  // The length, computed in double precision and given in single precision.
  static float norma(Ponto p);
  static Ponto soma(Ponto a, Ponto b);
  // a - b.
  static Ponto subtrai(Ponto a, Ponto b);
  // s times p.
  static Ponto escala(float s, Ponto p);
  // p divided by its single-precision length, p itself when that length is 0; the flag stays.
  static Ponto normaliza(Ponto p);
};

#endif
