// One brick of the texture volume renderer: an axis-aligned block of the volume held as buffer
// textures of its codes (the primary and, once there is one, the secondary) and optionally a 3D
// texture of normals, its place in the volume, the part of it that it draws and the six clip
// planes that cut what is drawn through it.
//
// The drawn box, in volume coordinates, is [x0 + 0.5, x0 + sx - 1.5] along x (likewise y, z):
// neighbouring bricks overlap by two samples, so their drawn boxes meet exactly and the linear
// interpolation never reads across a brick border inside them. Textures are loaded, bound and
// deleted with the renderer's OpenGL context current; the blocks they are loaded from may be
// made on any thread.
#ifndef TIJOLO_H
#define TIJOLO_H

#include <GL/gl.h>

#include <cstddef>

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

  // A code texture is a buffer texture of normalised bytes (GL_RGBA8: a shader reads code / 255)
  // whose texel x + largura (y + altura z) holds the codes of the four samples (x, y, z),
  // (x + 1, y, z), (x, y + 1, z) and (x + 1, y + 1, z) of the brick, its last column and row
  // repeated past its edge: a sample point's eight neighbours are two fetches, each one a plain
  // offset into the buffer. montaCodigos fills
  // such a largura x altura x profundidade block (4 bytes a texel) out of the codes from
  // primeiro (the brick's first sample; strides along x, y and z in bytes), reading nothing past
  // the block; answers in faixa the smallest and largest code of the block. Touches no OpenGL
  // state: any thread.
  static void montaCodigos(const unsigned char* primeiro, size_t passoX, size_t passoY, size_t passoZ, int largura,
                           int altura, int profundidade, unsigned char* bloco, int faixa[2]);
  // The brick's own memory for channel canal's (1 or 2) block of largura x altura x profundidade
  // texels, kept for the brick's life and made anew only for another size; null when it cannot
  // be had (the channel's texture then reads nothing once loaded). Touches no OpenGL state:
  // any thread, one at a time for a brick. The caller makes sure that no drawing still reads
  // the memory before it writes there, and loads the texture before the next drawing.
  unsigned char* blocoCodigos(int canal, int largura, int altura, int profundidade);
  // Loads the primary code texture (bound on texture unit 0 by ligaTexturas) out of the block
  // in blocoCodigos(1, ...), the brick's extent in size, and keeps its size as the brick's
  // texture size; the drawn box follows the brick's extent. With fixado the driver reads the
  // block where it lies (GL_AMD_pinned_memory), so that loading copies nothing; otherwise the
  // block is copied into the buffer.
  void carregaTextura(int largura, int altura, int profundidade, bool fixado);
  // Loads the secondary code texture (unit 4) of the same size out of blocoCodigos(2, ...).
  void carregaSecundario(bool fixado);
  // Loads the normals texture (GL_RGB8, filtered; unit 1) of the same size out of normais; the
  // caller has set the unpack row length, image height and skips that cut the brick's block
  // out of a larger buffer. Unit 0 stays active.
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
  GLuint getTexturaSecundario() const { return texturaSecundario; }
  // The buffers that hold the code textures' texels.
  GLuint getBufferDados() const { return bufferDados; }
  GLuint getBufferSecundario() const { return bufferSecundario; }
  GLuint getTexturaNormais() const { return texturaNormais; }

  // Binds the primary code texture on unit 0, the secondary one on unit 4 when asked for and
  // made (both GL_TEXTURE_BUFFER), and, when normals are in use, the normals texture on unit 1;
  // unit 0 stays active.
  void ligaTexturas(bool secundario);
  // Binds the textures as ligaTexturas(false) does, but leaves unit 1 active when it bound the
  // normals; sets and enables clip planes 0 to 5, in the current modelview, to the drawn box.
  void ativa();

private:
  void recalculaCantos();
  // Loads the normals' 3D texture as a new image or, when it already has that size, in place.
  static void carrega3D(GLuint* nome, int largura, int altura, int profundidade, const unsigned char* bytes);
  // Loads a code texture's buffer out of the channel's block and ties the texture to it.
  void carregaCodigos(int canal, bool fixado);

  int tamanho[3];
  double origem[3];
  double cantos[3][8];
  int tamanhoTextura[3];
  GLuint texturaDados, bufferDados;
  GLuint texturaSecundario, bufferSecundario;
  // Each channel's block (page-aligned, from std::aligned_alloc), its size in bytes, and the
  // block that the buffer holds where it lies (null when the buffer holds a copy).
  unsigned char* blocos[2];
  size_t bytesBloco[2];
  unsigned char* fixados[2];
  const unsigned char* normais;
  GLuint texturaNormais;
  bool usaNormais;
  int faixa[4];
};

#endif
