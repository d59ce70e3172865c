// The software volume renderer: in quality mode it casts one ray per viewport pixel through the
// volume on the processor, composites the classified samples front to back and draws one point
// per pixel; in interactive mode it draws the volume's bounding box as a yellow wire frame. It
// reads the volumes' own byte buffers in place and keeps the table as four float tables.
#ifndef VVRAYCAST_H
#define VVRAYCAST_H

#include "VisualizadorVolumetrico.h"

#include <memory>

class VVRayCast : public VisualizadorVolumetrico {
public:
  // The grey ramp i / 255 in all four tables, no volume.
  VVRayCast();
  ~VVRayCast() override;

  // Channels 1 to 3. Channel 1 sets the sizes: a volume of new sizes drops channels 2 and 3
  // and the normals. A channel-2 or channel-3 volume of other sizes than channel 1's is
  // refused. A null volume clears the channel and drops the normals.
  void setVolume(VolumeUChar* volume, int canal) override;
  void setNormais(int nx, int ny, int nz, const unsigned char* normais) override;
  void setLut1D(Lut1D* lut) override;
  // Only while channel 2 holds a volume.
  void setLut2D(Lut2D* lut) override;
  void ligaIluminacao() override;
  void desligaIluminacao() override;
  bool iluminacaoLigada() override;
  // k 0 to 2: the normals of channel k + 1.
  void calculaNormais(int k) override;
  bool temNormais() override;
  void desenha() override;

  // The colour of the ray from near to far (volume coordinates) over the background fundo, the
  // unit view vector v used for shading: false when the ray misses the volume box.
  bool lancaRaio(const double near[3], const double far[3], const double fundo[3], const double v[3],
                 double cor[3]) const;

private:
  void recalculaCantos();
  void liberaNormais();
  bool mesmasDimensoes(VolumeUChar* v) const;
  // Trilinear sample of a byte plane at p (inside the box).
  double amostra(const unsigned char* plano, const double p[3]) const;

  double cantos[3][8];
  std::unique_ptr<float[]> rTF, gTF, bTF, aTF;
  bool tf1D;
  bool tf2D;
  const unsigned char* canais[3];
  std::unique_ptr<unsigned char[]> normalX, normalY, normalZ;
  int nx, ny, nz;
  bool iluminacao;
  bool comNormais;
};

#endif
