// One axis of the survey grid as the scene shows it: node k (a line or a sample) sits at
// primeiro + k * incremento, the line's own number or the sample's time, and its cell, the
// stretch drawn in the node's colour, is one increment wide and centred on it. A slice's picture
// therefore reaches half a cell beyond its first and last nodes, so that the edge cells are as
// whole as the others; a point of the scene names the node of the cell it falls in; an object
// placed at a node (a well, a seed, a probe's face) stands on its cell's centre. The slices, the
// read-out's pick and the objects on the grid all place nodes through this one mapping.
#ifndef EIXODENOS_H
#define EIXODENOS_H

class GridVolumetrico;

class EixoDeNos {
public:
  // numero nodes from primeiro, incremento apart; an increment of 0 is a single node.
  EixoDeNos(double primeiro, double incremento, int numero);
  // The grid's inline, crossline and time axes.
  static EixoDeNos inlines(const GridVolumetrico& grid);
  static EixoDeNos crosslines(const GridVolumetrico& grid);
  static EixoDeNos tempos(const GridVolumetrico& grid);

  // The scene position of node k (a fraction gives the place between two nodes).
  double posicao(double k) const;
  // The node whose cell holds v, not kept inside the axis (a point before the first cell names
  // node -1); a single node's axis always names node 0.
  int indice(double v) const;
  // The position of that node.
  double noMaisProximo(double v) const;
  // The outer edges of the first and of the last cell: half a cell before node 0 and half a cell
  // past the last node.
  double inicioDasCelulas() const;
  double fimDasCelulas() const;
  int getNumero() const;

private:
  double primeiro;
  double incremento;
  int numero;
};

#endif
