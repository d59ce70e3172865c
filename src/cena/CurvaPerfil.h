// A well log drawn beside a 3D curve: sample i of the log at point i of the curve, pushed along
// the curve's direction of least spread by value / largest value x scale. Null samples break
// the line.
#ifndef CURVAPERFIL_H
#define CURVAPERFIL_H

class Curva3D;
class CurvaLas;

class CurvaPerfil {
public:
  // No curve, no log, scale 1, direction 0.
  CurvaPerfil();
  // Neither is owned; scale 10; the direction is the curve's fit.
  CurvaPerfil(Curva3D* curva, CurvaLas* perfil);
  virtual ~CurvaPerfil();

  // Red separate segments between consecutive non-null samples.
  void desenha();
  void getDirecao(double* x, double* y, double* z) const;
  double getEscala() const;
  // The scene point of sample i.
  void getPonto(int i, double* x, double* y, double* z) const;

private:
  Curva3D* curva;
  CurvaLas* perfil;
  double escala;
  double dx, dy, dz;
};

#endif
