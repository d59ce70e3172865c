// The virtual trackball: window points projected onto a unit sphere centred in a window, so
// that a mouse drag becomes a rotation. A value object: its centre and radius, in pixels.
#ifndef ESFERAVIRTUAL_H
#define ESFERAVIRTUAL_H

class EsferaVirtual {
public:
  // Centre (0, 0), radius 1.
  EsferaVirtual();
  EsferaVirtual(double centroX, double centroY, double raio);

  void setCentro(double x, double y);
  void setRaio(double r);

  // The sphere point under the window point (x, y), window y growing downwards and sphere y
  // upwards: x and y are replaced by the point's x and y, z receives its height. A point
  // outside the rim goes to the rim (z 0). A radius of 0 or less gives (0, 0, 1) everywhere.
  void projeta(double& x, double& y, double& z) const;
  // The rotation that takes the sphere point under (x1, y1) to the one under (x2, y2): the
  // cross product of the two (not normalised) and twice the angle between them, in degrees.
  void rotacao(double x1, double y1, double x2, double y2, double& eixoX, double& eixoY, double& eixoZ,
               double& angulo) const;

private:
  double centroX;
  double centroY;
  double raio;
};

#endif
