// A box-shaped window into one byte volume: six limits (first and last inline, crossline and
// time sample, 0-based indices along the volume's own axes) whose six faces are drawn as slices
// of the volume clipped to the box, inside a thin outline. Object type PROBE. The limits may lie
// partly or wholly outside the volume; the faces always sit at the limits clamped into it.
// Scene axes: x time, y crossline, z inline, in survey units.
#ifndef PROBE_H
#define PROBE_H

#include "Objeto.h"

#include <cstdio>

class Fatia;
class Lut1D;
class VolumeUChar;

class Probe : public Objeto {
public:
  enum { INLINE_INICIAL = 0, INLINE_FINAL, CROSSLINE_INICIAL, CROSSLINE_FINAL, TEMPO_INICIAL, TEMPO_FINAL };
  // The faces, in the order they are kept (and deleted).
  enum { FACE_INLINE_INICIAL = 0, FACE_INLINE_FINAL, FACE_CROSSLINE_INICIAL, FACE_CROSSLINE_FINAL,
         FACE_TEMPO_INICIAL, FACE_TEMPO_FINAL };

  // Orders the pairs, stores the limits and creates the faces at the clamped limits. Built with
  // the volume's OpenGL context current (the faces are slices).
  Probe(VolumeUChar* volume, Lut1D* lut, int inlineInicial, int inlineFinal, int crosslineInicial,
        int crosslineFinal, int tempoInicial, int tempoFinal);
  // The Objeto lines, then the six limit lines. A limit line that does not match throws
  // ExcecaoCargaObjetoPersistente naming "Probe" and the key. The limits are kept as read.
  Probe(FILE* arquivo, VolumeUChar* volume, Lut1D* lut);
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;
  ~Probe() override;

  // Only the limit lines (after the Objeto lines), without touching OpenGL.
  static void leLimites(FILE* arquivo, int limites[6]);

  void getLimites(int* inlineInicial, int* inlineFinal, int* crosslineInicial, int* crosslineFinal,
                  int* tempoInicial, int* tempoFinal) const;
  void setLimites(int inlineInicial, int inlineFinal, int crosslineInicial, int crosslineFinal, int tempoInicial,
                  int tempoFinal);
  // In survey units.
  void getLimitesReais(double* inlineInicial, double* inlineFinal, double* crosslineInicial,
                       double* crosslineFinal, double* tempoInicial, double* tempoFinal) const;
  // Survey units, each converted to the nearest sample index.
  void setLimitesReais(double inlineInicial, double inlineFinal, double crosslineInicial, double crosslineFinal,
                       double tempoInicial, double tempoFinal);
  // The whole volume.
  void maximizaLimites();
  // Moves the faces to the limits clamped into the volume (when the box overlaps it).
  void atualizaFaces();
  // True when the box overlaps the volume on all three axes.
  bool isDentro() const;

  void setLut1D(Lut1D* lut);
  Lut1D* getLut1D() const;
  VolumeUChar* getVolume() const;
  Fatia* getFace(int k) const;

  void imprime(FILE* arquivo) override;
  // Every value imprime writes from.
  bool marcaDoTexto(MarcaDoTexto& marca) override;
  void getDescricao(char* descricao) override;
  void desenha(OpcoesDesenho* opcoes) override;
  // The nearest face hit inside the box; false when none.
  bool interceptaSegmento(double x0, double y0, double z0, double x1, double y1, double z1, double* x, double* y,
                          double* z, double* t) override;
  // From the stored limits, sample to sample.
  void caixaEnvolvente(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin,
                       double* zmax) override;
  // Names (manipulatable id, PROBE, face 1 to 6) and the box's faces.
  void desenhaSelecao(OpcoesDesenho* opcoes) override;

  // Moves the box by whole survey units (each delta rounded down).
  bool translate(double dx, double dy, double dz) override;
  bool setBox(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax) override;
  void getBox(double* xmin, double* ymin, double* zmin, double* xmax, double* ymax, double* zmax) override;
  // Modes 0, 1 and 2 on any axis.
  bool accepts(int mode, bool x, bool y, bool z) override;

private:
  void criaFaces(Lut1D* lut);
  static void ordenaLimites(int* inicial, int* final);
  void definePlanosDeCorte() const;
  void desenhaFaces();
  void desenhaCaixa(OpcoesDesenho* opcoes);
  void centroTamanho(double centro[3], double tamanho[3]);

  VolumeUChar* volume;
  Fatia* faces[6];
  int limites[6];
  bool dentro;
};

#endif
