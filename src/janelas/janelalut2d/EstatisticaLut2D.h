// The two volumes behind the table and what the editor computes from them: the primary and
// secondary volumes chosen through the owner (used only while they are still among the
// project's volumes) with copies of their quantisers, the pair's joint histogram (stored in
// the table as its log) and regression line (stored as its end points in codes), and the
// table's colourings: by the marks of axis 1, or by the AVO rule, each cell by its quadrant
// and its distance from the line in standard deviations.
#ifndef ESTATISTICA_LUT2D_H
#define ESTATISTICA_LUT2D_H

#include "ParteDaJanelaLut2D.h"

#include <memory>

class Quantizador;
class Sequencia2D;
class VolumeUChar;

class EstatisticaLut2D : public ParteDaJanelaLut2D {
public:
  explicit EstatisticaLut2D(JanelaLut2D& janela);
  ~EstatisticaLut2D() override;

  // kind 1 primary, 2 secondary.
  void escolheVolume(int tipo);
  void aplicaCor1D();
  // True when the table was coloured; false (with a message) when it could not be.
  bool calculaAVO();
  // Forgets the volumes that left the project, with what was computed from them.
  void verificaVolumes();
  // The volumes' values at codes i (primary) and j (secondary); 0 without the volume.
  double valorPrimario(int i) const;
  double valorSecundario(int j) const;

private:
  VolumeUChar* volumePrimario;
  VolumeUChar* volumeSecundario;
  std::weak_ptr<bool> vidaPrimario, vidaSecundario; // whether they still exist
  std::unique_ptr<Quantizador> quantPrimario;
  std::unique_ptr<Quantizador> quantSecundario;
  Sequencia2D* sequencias;
  float a, b;
  int xIni, yIni, xFim, yFim;
};

#endif
