// A colour mark of a transfer function: the entry at which its colour is reached, and the
// colour (0.0 to 1.0 in a 1D table, 0.0 to 255.0 in a 2D one). The colours between marks are
// interpolated linearly.
#ifndef MARCACOR_H
#define MARCACOR_H

struct MarcaCor {
  int indice;
  float r, g, b;
};

#endif
