// One straight piece of a polygonal slice: the vertical quad from map point a to map point b
// (x inline, y crossline, survey numbers) through the volume's whole time range, with a
// texture of the volume's byte codes, one row per trace along the piece and one texel per time
// sample (and one texel more repeating the last, so that the last sample is drawn whole). The
// codes become colours at drawing time through one palette shared by every piece
// (the GLSL colour-table helper of the slices), so a change of Lut1D needs no new texture.
//
// Corners (and their texture coordinates), as (inline, crossline, time): 0 = b at the first
// time, 1 = a at the first time, 2 = a at the last, 3 = b at the last. Pieces are built, drawn
// and deleted with the OpenGL context of their view current.
#ifndef SUBPOLIGONAL_H
#define SUBPOLIGONAL_H

#include "Ponto.h"

#include <GL/gl.h>
#include <cstdint>
#include <memory>

class Lut1D;
class PaletaGL;
class VolumeUChar;

class SubPoligonal {
public:
  // Zero values, no texture, no pixels.
  SubPoligonal();
  // The piece from a to b over the volume (the integer and the Lut1D are not kept). A texture
  // larger than the context allows, or pixels that cannot be held, throw
  // ExcecaoMemoriaInsuficiente.
  SubPoligonal(int, VolumeUChar* volume, Lut1D*, Ponto a, Ponto b);
  SubPoligonal(const SubPoligonal&) = delete;
  SubPoligonal& operator=(const SubPoligonal&) = delete;
  // Releases the texture.
  virtual ~SubPoligonal();

  // Rebuilds the piece over another volume between its stored end points.
  void recalcula(VolumeUChar* volume);
  // Loads the shared palette from the Lut1D (alpha forced to opaque); nothing for null.
  static void carregaPaleta(Lut1D* lut);
  // The shared palette (made on first use in the current context); null when the context has
  // no working shader. liberaPaleta destroys it, with its context current.
  static PaletaGL* getPaleta();
  static void liberaPaleta();

  void setTextura(GLuint textura);
  GLuint getTextura() const;
  int getLarguraTextura() const;
  int getAlturaTextura() const;
  int getTracos() const;
  const Ponto& getCanto(int k) const;
  const Ponto& getCoordenadaTextura(int k) const;

  // The trace index the texture takes for a fractional index along the piece (rows 2 .. L-1).
  static int indiceTraco(double f);

private:
  void constroi(VolumeUChar* volume, Ponto a, Ponto b);
  void calculaGeometria(Ponto a, Ponto b, VolumeUChar* volume);
  void calculaCoordenadasTextura(Ponto a, Ponto b, VolumeUChar* volume);
  void preencheTextura(Ponto a, Ponto b, VolumeUChar* volume);
  void criaTextura();
  void liberaTextura();

  double faixa;
  int altura;
  int largura;
  int tracos;
  std::unique_ptr<unsigned char[]> pixels;
  GLuint textura;
  Ponto coordTextura[4];
  Ponto cantos[4];
};

#endif
