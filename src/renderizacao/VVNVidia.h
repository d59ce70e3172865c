// The hardware volume renderer. The primary and secondary byte volumes are packed into one
// three-byte-per-sample buffer (component 1 the primary byte, component 2 the secondary one),
// cut into overlapping bricks of 64 x 64 x 64 samples that hold each channel's codes in a
// buffer texture (Tijolo), and the current 1D or 2D table becomes one premultiplied 256 x 256
// RGBA texture indexed by (component 1, component 2). The volume is drawn as view-aligned
// slices at evenly spaced window depths, brick by brick back to front along each axis from the
// eye's side, blended with (GL_ONE, GL_ONE_MINUS_SRC_ALPHA); optional shading by a normal field
// takes the view direction as the light: colour = |N . L| times the table's colour. Bricks
// whose codes the table makes wholly transparent are not drawn.
//
// The table look-up and the shading run in one GLSL fragment shader (SombreadorVVNVidia). For speed each brick is
// drawn as one rectangle whose fragments walk the brick's slice depths along their pixel's
// line of sight and composite them, front to back inside the shader, which gives the picture
// of one blended quadrilateral per slice: the same sample points (the slice planes cut to the
// brick's drawn box, what its six clip planes keep), the same premultiplied arithmetic, and
// the same depth test against what the scene drew before, read from a copy of the depth
// buffer.
//
// Built, fed and drawn with the OpenGL context of its window current.
#ifndef VVNVIDIA_H
#define VVNVIDIA_H

#include "SombreadorVVNVidia.h"
#include "VisualizadorVolumetrico.h"

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <memory>

class Tijolo;

class VVNVidia : public VisualizadorVolumetrico {
public:
  static const int TAMANHO_TIJOLO = 64;
  static const int SOBREPOSICAO = 2;

  // Throws ExcecaoBase "<<VVNVidia>> Extensoes nao disponiveis." when the context lacks GLSL,
  // 3D textures or three texture units, or when the shader does not build.
  VVNVidia();
  ~VVNVidia() override;

  // Packs the volume into component canal (0 to 2) and reloads that channel's brick textures
  // (nothing reads component 0). New sizes reallocate the buffer (the other channel must be
  // given again) and drop the normals. A failed allocation leaves the renderer without a
  // volume.
  void setVolume(VolumeUChar* volume, int canal) override;
  void setNormais(int nx, int ny, int nz, const unsigned char* normais) override;
  // A null table is ignored.
  void setLut1D(Lut1D* lut) override;
  void setLut2D(Lut2D* lut) override;
  // About half the volume's diagonal in slices, or twice it; at least 2. Drawing corrects each
  // sample's opacity for the spacing of the slices, so that both modes show one brightness.
  void modoInterativo() override;
  void modoQualidade() override;
  void ligaIluminacao() override;
  void desligaIluminacao() override;
  bool iluminacaoLigada() override;
  // k 0 (primary) or 1 (secondary).
  void calculaNormais(int k) override;
  bool temNormais() override;
  void desenha() override;
  void setLimites(int x0, int x1, int y0, int y1, int z0, int z1) override;

  // Bricks along an axis of n samples and the padded size of that axis.
  static void divide(int n, int* numero, int* preenchido);
  // Start and extent of brick i of an axis of n samples.
  static void tijoloNoEixo(int n, int i, int* inicio, int* extensao);

  // The drawing order for the centre of projection olho, a homogeneous point (w = 0 for a
  // parallel view: the direction towards the viewer): back to front along each axis from the
  // eye's side, so that every brick comes before the bricks between it and the eye, whatever
  // the bricks' extents; ties in index order. Fills the per-brick distances (in bricks along
  // the three axes from the eye's brick) and the depth ranges along the unit direction D from E.
  void ordena(const double olho[4], const double E[3], const double D[3]);

  int getNumFatias() const { return numFatias; }
  int getNumTijolos() const { return numTijolos; }
  // The bricks that the last desenha drew: the others lay outside the viewport, crossed no
  // slice or held only codes that the table makes wholly transparent.
  int getTijolosDesenhados() const { return desenhados; }
  Tijolo* getTijolo(int i) const;
  int getOrdem(int i) const { return ordem[i]; }
  void getDimensoes(int* x, int* y, int* z) const;
  void getPreenchido(int* x, int* y, int* z) const;
  void getDivisao(int* x, int* y, int* z) const;
  // The packed buffer (px * py * pz byte triples) and the padded normals, or null.
  const unsigned char* getDados() const { return dados.get(); }
  const unsigned char* getNormais() const { return normais.get(); }
  // 256 x 256 RGBA texels, texel (i, j) at 4 * (i + 256 * j).
  const unsigned char* getTexelsTF() const { return texelsTF.get(); }
  GLuint getTexturaTF() const { return texturaTF; }
  Lut2D* getLut2D() const { return lut2D; }
  const int* getLimites() const { return limites; }

private:
  // What a rebuild of the bricks reloads.
  enum { PRIMARIO = 1, SECUNDARIO = 2, NORMAIS = 4 };
  void semVolume();
  bool alocaTijolos(int numero);
  // Places every brick and reloads the textures of the parts asked for (all of them when the
  // bricks are new).
  void reconstroiTijolos(int partes);
  // Loads channel canal's (1 or 2) code textures of every brick out of the packed buffer, the
  // blocks made on every core.
  void carregaCodigos(int canal);
  void carregaTF();
  // Filtering and wrapping of the 2D texture bound to the active unit.
  static void parametros2D(GLint filtro, GLint borda);
  // Whether the table gives every code of the brick no opacity at all.
  bool transparente(const Tijolo& t) const;
  // fator times the volume's diagonal, truncated, at least 2.
  int fatiasPorDiagonal(double fator) const;

  int limites[6];
  double cantos[3][8];
  int numFatias;
  int nx, ny, nz;
  std::unique_ptr<unsigned char[]> dados;
  std::unique_ptr<unsigned char[]> normais;
  int px, py, pz;
  int numTijolos;
  std::unique_ptr<Tijolo[]> tijolos;
  std::unique_ptr<double[]> tMinTijolo, tMaxTijolo, distanciaTijolo;
  std::unique_ptr<int[]> ordem;
  int cx, cy, cz;
  GLuint texturaTF;
  int larguraTF, alturaTF;
  std::unique_ptr<unsigned char[]> texelsTF;
  // The table's first row, one entry a word (red in the low byte), and its last entry again:
  // the shader's read when the secondary code does not matter.
  std::array<GLuint, 257> palavrasTF;
  // 257 x 257 counts: at (i, j) the texels with some opacity among those below i and j.
  std::unique_ptr<int[]> opacosTF;
  bool iluminacao;
  // Whether a secondary volume was packed since the buffer was allocated, and whether the
  // table's rows differ (the secondary code matters).
  bool temSecundario;
  bool tabelaDupla;

  // The shader's variants; and the copy of the scene's depth buffer.
  SombreadorVVNVidia sombreador;
  GLuint texturaProfundidade;
  int desenhados;
  // Whether the driver reads the bricks' code blocks in place (GL_AMD_pinned_memory).
  bool memoriaFixada;
};

#endif
