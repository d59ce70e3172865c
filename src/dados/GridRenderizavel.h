// Draws the outline of a survey sub-grid as the twelve edges of its inline x crossline x time
// box and, on request, labels the box's silhouette on the screen with tick marks, numbers and
// axis names. Scene axes: x time, y crossline number, z inline number. A short-lived value:
// build it, set the grid, the colours and the option, draw, discard.
#ifndef GRIDRENDERIZAVEL_H
#define GRIDRENDERIZAVEL_H

#include "GridVolumetrico.h"

class GridRenderizavel : public GridVolumetrico {
public:
  // The colours and the label option are set before drawing (setCores, setOpcaoRotulos).
  GridRenderizavel();
  GridRenderizavel(int inlineInicial, int inlineFinal, int inlineIncremento, int crosslineInicial,
                   int crosslineFinal, int crosslineIncremento, float tempoInicial, float tempoFinal,
                   float tempoIncremento);
  GridRenderizavel(int inlineInicial, int inlineFinal, int inlineIncremento, int crosslineInicial,
                   int crosslineFinal, int crosslineIncremento, float tempoInicial, float tempoFinal,
                   float tempoIncremento, double p1x, double p1y, double p2x, double p2y, double p3x, double p3y,
                   double p4x, double p4y);
  ~GridRenderizavel() override;

  // Copies the nine range values and the four corner points.
  void setGrid(GridVolumetrico grid);
  // 0 for a black background, 1 for a white one, any other value red tones.
  void setCores(int esquema);
  // Whether the axis names are drawn beside the silhouette's edges.
  void setOpcaoRotulos(bool opcao);

  // The twelve edges in the current OpenGL context.
  void desenha();
  // The silhouette's labels; largura and altura are the view's size in pixels, nomeEixo the
  // name of the time axis (at most 23 characters are used).
  void desenhaRotulos(int largura, int altura, const char* nomeEixo);

  // The eight box corners: 0..3 at the first time, 4..7 at the last, each four in the order
  // (first crossline, first inline), (first crossline, last inline), (last crossline, last
  // inline), (last crossline, first inline).
  void cantos(double x[8], double y[8], double z[8]) const;
  // The box corners without repeats when a range is a single value: 8 for a box, 4 for a plane,
  // 2 for a line, 1 for a point.
  void cantosDistintos(double x[8], double y[8], double z[8], int* numero) const;
  // Convex hull of points by gift wrapping, counter-clockwise from the lowest point; indices
  // holds room for n entries.
  static void envoltoria(const double sx[], const double sy[], int n, int indices[], int* numero);

private:
  bool opcaoRotulos;
  double corNumeros[3];
  double corNomes[3];
  double corContorno[3];
};

#endif
