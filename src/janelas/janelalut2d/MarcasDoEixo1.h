// The colour marks of axis 1, edited in the strip along the bottom of the canvas: a right press
// on a mark removes it, elsewhere it asks for a colour and adds a mark there; the table's colours
// follow the marks. A table coloured by the AVO rule keeps its marks.
#ifndef MARCAS_DO_EIXO1_H
#define MARCAS_DO_EIXO1_H

#include "ParteDaJanelaLut2D.h"

class MarcasDoEixo1 : public ParteDaJanelaLut2D {
public:
  explicit MarcasDoEixo1(JanelaLut2D& janela);

  // A right press at canvas point (x, yb), y from the bottom: only one in the strip of axis 1
  // changes the marks, then the table is recoloured, redrawn and reported.
  void pressiona(int x, int yb);

private:
  // The first axis-1 mark closer than 3 codes to k, or -1.
  int procuraMarca(int k);
  void removeMarca(int posicao);
  // The mark goes after the last mark whose index is below its own.
  void adicionaMarca(int k, unsigned char r, unsigned char g, unsigned char b);
};

#endif
