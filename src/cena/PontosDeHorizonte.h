// A horizon as text files of points, one a line: "inline crossline height", or map "x y height"
// through a grid. Exported from a horizon's defined nodes and imported into a new horizon whose
// lattice the points give. It works through the horizon's public operations.
#ifndef PONTOSDEHORIZONTE_H
#define PONTOSDEHORIZONTE_H

#include <string>

class GridVolumetrico;
class Horizonte;

class PontosDeHorizonte {
public:
  // Makes a horizon on a grid with every node undefined; null when the lattice cannot be held.
  using Novo = Horizonte* (*)(const GridVolumetrico&);

  // See Horizonte::exportaInlineCrosslineZ, exportaXYZ, importaInlineCrosslineZ, importaXYZ.
  static bool exportaInlineCrosslineZ(Horizonte& h, const char* caminho, std::string* erro);
  static bool exportaXYZ(Horizonte& h, const GridVolumetrico* g, const char* caminho, std::string* erro);
  static Horizonte* importaInlineCrosslineZ(const char* caminho, Novo novo);
  static Horizonte* importaXYZ(const GridVolumetrico* g, const char* caminho, Novo novo);
};

#endif
