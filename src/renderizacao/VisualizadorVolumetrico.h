// A direct volume renderer: it is handed one or two byte volumes, a 1D or 2D colour/opacity
// table, optionally a normal field, and draws the volume into the current OpenGL context with
// the modelview and projection matrices current at that time.
//
// Positions are volume sample coordinates: sample (i, j, k) of a volume (x the fastest axis,
// time; y crossline; z inline) sits at the point (i, j, k).
//
// Normal fields hold one byte triple per sample, samples in volume order: byte 0 the z
// component, byte 1 y, byte 2 x, each v in [-1, 1] coded as (v + 1) / 2 * 255.
#ifndef VISUALIZADORVOLUMETRICO_H
#define VISUALIZADORVOLUMETRICO_H

class VolumeUChar;
class Lut1D;
class Lut2D;

class VisualizadorVolumetrico {
public:
  VisualizadorVolumetrico();
  VisualizadorVolumetrico(const VisualizadorVolumetrico&) = delete;
  VisualizadorVolumetrico& operator=(const VisualizadorVolumetrico&) = delete;
  virtual ~VisualizadorVolumetrico();

  // Channel 1 is the primary volume (first index of the table), 2 the secondary one (second
  // index of a 2D table). A null volume drops the renderer's volume data.
  virtual void setVolume(VolumeUChar* volume, int canal);
  virtual void setAuxiliar(int valor);
  // A normal field of nx * ny * nz samples; taken only when the sizes are the volume's.
  virtual void setNormais(int nx, int ny, int nz, const unsigned char* normais);
  // The last table set is the one drawn.
  virtual void setLut1D(Lut1D* lut);
  virtual void setLut2D(Lut2D* lut);
  // Speed while the user steers the view; quality once the interaction ends.
  virtual void modoInterativo();
  virtual void modoQualidade();
  // Shading by the normal field; switching on does nothing without normals.
  virtual void ligaIluminacao();
  virtual void desligaIluminacao();
  virtual bool iluminacaoLigada();
  // The normal field from the gradient of the renderer's own volume data.
  virtual void calculaNormais(int k);
  virtual bool temNormais();
  virtual void desenha() = 0;
  virtual void setLimites(int x0, int x1, int y0, int y1, int z0, int z1);

  VolumeUChar* getVolume() const { return volume; }
  int getAuxiliar() const { return auxiliar; }
  Lut1D* getLut1D() const { return lut1D; }
  int getAltaQualidade() const { return altaQualidade; }

protected:
  // Depth test GL_LESS; no blending, line smoothing, alpha test or lighting.
  static void preparaEstado();

  VolumeUChar* volume;
  int auxiliar;
  Lut1D* lut1D;
  Lut2D* lut2D;
  int altaQualidade;
};

#endif
