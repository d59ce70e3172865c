// The geometry of a regular SEG-Y file (one the program wrote and signed: every trace of one
// length, filling its grid in order without gaps), found without a scan from its private block
// and the headers of four traces: the first, the second (order and fast step), the last (the
// grid's far corner) and the ends of the first and last runs (the other corners).
#ifndef GEOMETRIAREGULARSEGY_H
#define GEOMETRIAREGULARSEGY_H

class GridVolumetrico;
class SegY;

class GeometriaRegularSegY {
public:
  // Reads the geometry of the reader's file, whose samples carry the attributes given, and
  // leaves the reader at its first trace. A trace it cannot read, or keys that do not run from
  // the first trace to the last, throw ExcecaoArquivoSegY.
  GeometriaRegularSegY(SegY* leitor, int atributosPorAmostra);

  // The block's value range.
  float getMenor() const { return menor; }
  float getMaior() const { return maior; }
  // Order 0: the inline is constant along a run; 1: the crossline. The directions of the slow
  // and fast keys along the file (1 increasing, -1 decreasing).
  int getOrdem() const { return ordem; }
  int getSentidoLento() const { return sentidoLento; }
  int getSentidoRapido() const { return sentidoRapido; }
  // The grid's limits (from the smallest key to the largest) into g.
  void aplicaLimites(GridVolumetrico& g) const;
  // The map coordinates of the ends of the first run (1, 2) and of the last run (3, 4), in the
  // file's order.
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0, x4 = 0.0, y4 = 0.0;

private:
  float menor = 0.0f, maior = 0.0f;
  int ordem = 0;
  int sentidoLento = 1, sentidoRapido = 1;
  int ilMenor = 0, ilMaior = 0, ilInc = 1;
  int xlMenor = 0, xlMaior = 0, xlInc = 1;
  float t0 = 0.0f, t1 = 0.0f, dt = 0.0f;
};

#endif
