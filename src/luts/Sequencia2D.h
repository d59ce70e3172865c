// Two sample sequences of equal length taken as pairs (sample k of the first with sample k of
// the second): the primary volume on x and the secondary on y of the 2D transfer-function
// editor. It gives their joint histogram of byte codes, the least-squares line of the second's
// real values over the first's, and the perpendicular distances of the pairs from a line. The
// sequences are not owned.
//
// The long walks split the samples among the processor's cores: counts, extremes and distances
// come out as one walk in sample order gives them; the sums, in double, differ from that walk's
// at most in their last bits.
#ifndef SEQUENCIA2D_H
#define SEQUENCIA2D_H

#include <cstdint>

class Sequencia;

class Sequencia2D {
public:
  // Cells of the joint histogram: second code x 256 + first code.
  static const int CELULAS = 65536;

  // ExcecaoBase when the sizes differ.
  Sequencia2D(Sequencia* primeira, Sequencia* segunda);

  Sequencia* getPrimeira() const;
  Sequencia* getSegunda() const;
  // Clears the 65,536 counts, then adds 1 to cell second x 256 + first for every pair.
  void histograma2D(uint32_t* contagens);
  // Clears the 65,536 cells, then marks with 1 the cell of every pair.
  void mapaOcupacao(int* mapa);
  // The least-squares line y = a + b x through the real values (x the first's), by fit. The
  // sequences' exceptions (no reals) pass on.
  void regressaoLinear(float* a, float* b);
  // The signed perpendicular distance of (x, y) from y = a + b x.
  static float distanciaReta(float a, float b, float x, float y);
  // σ = sqrt(Σd² / (n - 1)), the spread of the pairs' distances from the line about zero, and
  // the largest |d|. With valores (one per pair) each distance is written in units of σ. Fewer
  // than two pairs give σ = 0; with σ = 0 the distances written are 0. The sequences'
  // exceptions pass on.
  void desvios(float a, float b, float* sigma, float* maior, float* valores = nullptr);

private:
  Sequencia* primeira;
  Sequencia* segunda;
};

#endif
