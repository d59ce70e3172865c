// The path of a directional well as a table of points: the well's name and, per point, two
// columns (column 1 the measured depth along the hole, which the well matches its logs
// against), the vertical position z (the scene's time axis units, always positive) and the map
// coordinates x and y.
#ifndef TRAJETORIA_H
#define TRAJETORIA_H

#include <string>
#include <vector>

class Trajetoria {
public:
  Trajetoria();
  Trajetoria(const Trajetoria&) = delete;
  Trajetoria& operator=(const Trajetoria&) = delete;
  virtual ~Trajetoria();

  virtual const char* getNome() const;
  virtual int getNumeroPontos() const;
  // Values of point i (0 <= i < getNumeroPontos(), not checked).
  virtual double getColuna1(int i) const;
  virtual double getColuna2(int i) const;
  virtual double getZ(int i) const;
  virtual double getX(int i) const;
  virtual double getY(int i) const;
  // Reads the table again from its source.
  virtual void recarrega() = 0;

protected:
  std::string nome;
  std::vector<double> coluna1, coluna2, z, x, y;
};

#endif
