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
  // One line per defined node: "inline crossline height", or map "x y height" through the grid
  // given. Written whole or not at all (GravacaoArquivo): false, with the reason in erro when
  // given, when the file could not be written; the old file is then unchanged.
  static bool exportaInlineCrosslineZ(Horizonte& h, const char* caminho, std::string* erro = nullptr);
  static bool exportaXYZ(Horizonte& h, const GridVolumetrico* g, const char* caminho, std::string* erro = nullptr);
  // A new horizon from "inline crossline height" lines, or from map "x y height" lines placed on
  // the grid given (points off it are skipped); null when the file does not open, holds no usable
  // point, or its lattice cannot be allocated. Its name is the path.
  static Horizonte* importaInlineCrosslineZ(const char* caminho);
  static Horizonte* importaXYZ(const GridVolumetrico* g, const char* caminho);
};

#endif
