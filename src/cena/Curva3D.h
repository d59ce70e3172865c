// A polyline of n scene points (x time, y crossline, z inline), filled directly by its owner,
// with the fit of its direction of least spread.
#ifndef CURVA3D_H
#define CURVA3D_H

class Curva3D {
public:
  Curva3D();
  explicit Curva3D(unsigned n);
  Curva3D(const Curva3D&) = delete;
  Curva3D& operator=(const Curva3D&) = delete;
  virtual ~Curva3D();

  // Reallocates the three arrays (contents lost) unless n is the current size.
  void setTamanho(unsigned n);
  unsigned getTamanho() const;

  // The centre (the mean point) and the unit eigenvector of the smallest eigenvalue of the
  // points' covariance. Without points, or when the eigenvalues do not converge, the direction
  // is 0 (and without points the centre too).
  void ajustaDirecao(double* dx, double* dy, double* dz, double* cx, double* cy, double* cz) const;

  double* x;
  double* y;
  double* z;

private:
  unsigned n;
};

#endif
