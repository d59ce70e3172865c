// A small perspective camera for the secondary OpenGL canvases: a look-at frame, a uniform
// scale and an accumulated rotation, written into the projection and modelview matrices on
// request. The window's OpenGL context must be current when it applies or rotates.
#ifndef CAMERA_AUXILIAR_H
#define CAMERA_AUXILIAR_H

class CameraAuxiliar {
public:
  CameraAuxiliar();
  ~CameraAuxiliar();

  // Every field to its default; the aspect ratio is kept.
  void inicializa();
  // Loads the projection matrix and multiplies the view onto the current modelview matrix;
  // the matrix mode comes back as it was.
  void aplicaProjecao();
  // Composes a turn about (x, y, z) after the earlier ones; an axis shorter than 0.001 is
  // ignored. Leaves the modelview matrix holding the rotation.
  void rotaciona(double angulo, double x, double y, double z);

  void ampliaEscala(double fator);
  void reduzEscala(double fator);
  void setEscala(double e);
  double getEscala() const;
  void setAspecto(double a);
  void setPlanoProximo(double d);
  void setPlanoDistante(double d);
  double getPlanoDistante() const;

  // The eye; the centre follows it along the viewing direction.
  void setPosicao(double x, double y, double z);
  void getPosicao(double* x, double* y, double* z) const;
  // Moves the eye by a along the viewing direction, b to the side and c up.
  void desloca(double a, double b, double c);
  // Turns about the camera's up (degrees).
  void guinada(float angulo);
  void guinadaInversa(float angulo);
  // Tilts about the side axis (degrees).
  void arfagem(float angulo);
  void arfagemInversa(float angulo);

  const double* getMatrizRotacao() const;
  static void produtoVetorial(const double a[3], const double b[3], double saida[3]);

  // The frame, for the windows that show or save it.
  const double* getCentro() const { return centro; }
  const double* getFrente() const { return frente; }
  const double* getLado() const { return lado; }
  const double* getCima() const { return cima; }

private:
  void recalculaCentro();

  double olho[3];
  double centro[3];
  double cimaOlhar[3];
  double campoVisao;
  double aspecto;
  double proximo;
  double distante;
  double escala;
  double rotacao[16];
  double frente[3];
  double cima[3];
  double lado[3];
};

#endif
