// A slice: one inline, crossline or time plane of a byte volume, drawn as a single quad whose
// texels are the volume's byte codes coloured through a Lut1D. Scene axes: x time, y crossline
// number, z inline number. Each texel is the cell of one node, centred on the node's position
// (EixoDeNos), so the quad reaches half a cell beyond the first and last nodes. The image is padded to powers of two and the texture coordinates cut
// the padding off; the padding next to the last column and row repeats them, so that the last
// line and sample are drawn as whole as the first.
//
// Two drawing paths: 0, the colour-table path (the codes in a luminance texture looked up in the
// table by a shader, PaletaGL), chosen when the context offers GLSL; 1, the generic path, which
// converts the codes through the pixel maps at every draw. Slices are built, drawn and deleted
// with the OpenGL context of their view current.
#ifndef FATIA_H
#define FATIA_H

#include "Objeto.h"
#include "PaletaGL.h"

#include <GL/gl.h>

#include <cstdio>
#include <memory>

class Lut1D;
class VolumeUChar;

class Fatia : public Objeto {
public:
  enum { INLINE = 0, CROSSLINE = 1, TEMPO = 2 };

  // No volumes, no Lut1D, no image, texture 0; the drawing path is chosen.
  Fatia();
  // The plane posicao (clamped into the volume) of the orientation; image, texture and geometry
  // are built at once. ExcecaoMemoriaInsuficiente when the image cannot be held.
  Fatia(VolumeUChar* volume, Lut1D* lut, int tipo, int posicao);
  // The Objeto lines and the slice keys of a project text, then as above. A "tipo" that is not
  // one of the three words, or a missing "posicao", throws ExcecaoCargaObjetoPersistente.
  Fatia(FILE* arquivo, VolumeUChar* volume, Lut1D* lut);
  Fatia(const Fatia&) = delete;
  Fatia& operator=(const Fatia&) = delete;
  // Frees the image and releases the texture (the context that made it current).
  ~Fatia() override;

  // The slice keys ("tipo = INLINE|CROSSLINE|TEMPO", "posicao = %d"), without touching OpenGL.
  static void leChaves(FILE* arquivo, int* tipo, int* posicao);
  // Forces the drawing path of the slices built from now on: 0 or 1; -1 chooses by the context.
  static void forcaCaminho(int caminho);

  void imprime(FILE* arquivo) override;
  // Every value imprime writes from.
  bool marcaDoTexto(MarcaDoTexto& marca) override;
  // "Volume: %s\n%s_%d\nLut1D: %s\n".
  void getDescricao(char* descricao) override;
  void desenha(OpcoesDesenho* opcoes) override;
  // The segment meets the plane within the slice: the point snapped to the volume's grid nodes
  // and the parameter t. A segment parallel to the plane misses.
  bool interceptaSegmento(double x0, double y0, double z0, double x1, double y1, double z1, double* x, double* y,
                          double* z, double* t) override;
  void caixaEnvolvente(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin,
                       double* zmax) override;
  // Names (manipulatable id, FATIA) and the quad.
  void desenhaSelecao(OpcoesDesenho* opcoes) override;

  // Moves the plane along its own axis by whole increments (toward zero); always true.
  bool translate(double dx, double dy, double dz) override;
  bool setBox(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax) override;
  void getBox(double* xmin, double* ymin, double* zmin, double* xmax, double* ymax, double* zmax) override;
  // Mode 0 along the slice's own axis only.
  bool accepts(int mode, bool x, bool y, bool z) override;

  VolumeUChar* getVolume() const;
  // The volume shown (a compared one, or its own); its own again once a compared volume has been
  // deleted.
  VolumeUChar* getVolumeExibido() const;
  Lut1D* getLut1D() const;
  int getTipo() const;
  int getPosicao() const;
  // The drawing path in use (0 or 1).
  int getCaminho() const;
  void setLut1D(Lut1D* lut);
  // Another volume of the same counts fills the image; the quad keeps its place.
  void setVolumeExibido(VolumeUChar* volume);
  // Moves the plane; clamped into the volume; nothing is rebuilt for the current position.
  void setPosicao(int n);

  // Image size and texture size (powers of two), and the image bytes (rows texture-width long;
  // the column and the row past the image repeat its last ones).
  void getTamanhoImagem(int* largura, int* altura) const;
  void getTamanhoTextura(int* largura, int* altura) const;
  const unsigned char* getImagem() const;
  // The OpenGL texture name (0 before the texture exists).
  GLuint getTextura() const;
  // Texture coordinate (s, t) and scene point of corner k (0 to 3).
  void getCanto(int k, double* s, double* t, double* x, double* y, double* z) const;
  void getNormal(double* nx, double* ny, double* nz) const;

  void alocaImagem();
  void preencheImagem();
  void criaTextura();
  void atualizaTextura();
  void calculaGeometria();
  void atualizaGrid();

private:
  void escolheCaminho();
  void constroi(int posicaoPedida);
  // The position clamped into the volume along the slice's axis.
  int limita(int n) const;
  void desenhaQuad() const;

  VolumeUChar* volume;
  VolumeUChar* volumeExibido;
  // Tells whether a compared volume still exists: a slice outlives the volumes it is compared with.
  std::weak_ptr<bool> vidaExibido;
  Lut1D* lut;
  int tipo;
  int caminho;
  int larguraImagem, alturaImagem;
  int posicao;
  int larguraTextura, alturaTextura;
  GLuint textura;
  std::unique_ptr<unsigned char[]> imagem;
  double coordTextura[4][2];
  double cantos[4][3];
  int inlineMin, inlineMax, crosslineMin, crosslineMax;
  float tempoMin, tempoMax;
  double normal[3];
  std::unique_ptr<PaletaGL> paleta;

  static int caminhoForcado;
};

#endif
