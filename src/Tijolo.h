// One brick of the texture volume renderer: an axis-aligned block of the volume held as one 3D
// texture of packed sample bytes (and optionally one of normals), its place in the volume, the
// part of it that it draws and the six clip planes that cut what is drawn through it.
//
// The drawn box, in volume coordinates, is [x0 + 0.5, x0 + sx - 1.5] along x (likewise y, z):
// neighbouring bricks overlap by two samples, so their drawn boxes meet exactly and linear
// filtering never reads across a brick border inside them. Textures are loaded, bound and
// deleted with the renderer's OpenGL context current.
#ifndef TIJOLO_H
#define TIJOLO_H

#include <GL/gl.h>

class Tijolo {
public:
  Tijolo();
  Tijolo(const Tijolo&) = delete;
  Tijolo& operator=(const Tijolo&) = delete;
  // Deletes the textures that were made.
  virtual ~Tijolo();

  void setOrigem(double x0, double y0, double z0);
  void getOrigem(double* x0, double* y0, double* z0) const;
  void setTamanho(int sx, int sy, int sz);
  void getTamanho(int* sx, int* sy, int* sz) const;

  // Loads the data texture (GL_RGB8, largura x altura x profundidade, texture unit 0) out of
  // dados; the caller has set the unpack row length, image height and skips that cut the
  // brick's block out of a larger buffer. The drawn box follows the brick's extent.
  void carregaTextura(int largura, int altura, int profundidade, const unsigned char* dados);
  // Loads the normals texture (unit 1) of the same size out of normais; unit 0 stays active.
  void carregaNormais(const unsigned char* normais);
  void ligaNormais();
  void desligaNormais();
  bool getUsaNormais() const { return usaNormais; }

  // The smallest and largest (q - E) . D over the drawn box's corners q, D a unit direction.
  void getIntervalo(const double E[3], const double D[3], double* tMin, double* tMax) const;
  // Distance from E to the brick's middle sample (x0 + sx / 2, ...; integer halves).
  void getDistancia(const double E[3], double* d) const;
  void getTamanhoTextura(int* largura, int* altura, int* profundidade) const;
  // Corner k of the drawn box in volume coordinates: bit 2 of k chooses along x, bit 1 along
  // y, bit 0 along z.
  void getCanto(int k, double* x, double* y, double* z) const;
  // The smallest and largest primary and secondary codes among the brick's samples (what its
  // drawn box can read), kept by the renderer when it loads the brick: min1, max1, min2, max2.
  void setFaixa(const int faixa[4]);
  const int* getFaixa() const { return faixa; }
  GLuint getTexturaDados() const { return texturaDados; }
  GLuint getTexturaNormais() const { return texturaNormais; }

  // Binds the data texture on unit 0 and, when normals are in use, the normals texture on unit
  // 1 (which then stays the active unit); sets and enables clip planes 0 to 5, in the current
  // modelview, to the drawn box.
  void ativa();

private:
  void recalculaCantos();
  static void carrega3D(GLenum unidade, GLuint* nome, int largura, int altura, int profundidade,
                        const unsigned char* bytes);

  int tamanho[3];
  double origem[3];
  double cantos[3][8];
  int tamanhoTextura[3];
  const unsigned char* dados;
  GLuint texturaDados;
  const unsigned char* normais;
  GLuint texturaNormais;
  bool usaNormais;
  int faixa[4];
};

#endif
