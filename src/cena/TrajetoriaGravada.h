// A well trajectory as the project keeps it inside its well's object file: the trajectory's name
// and its points, each with the five values the trajectory file gave (column 1, column 2, the
// vertical position, x and y), written exactly, so that a well opened again has the path it
// was saved with, whether or not the file it came from (local or remote) is still there.
//
// The block, one line each: "nome_da_trajetoria = \"%s\"", "numero_de_pontos = %d", then per
// point "ponto = c1 c2 z x y" (each number "%.17g": the double read back is the one written).
#ifndef TRAJETORIAGRAVADA_H
#define TRAJETORIAGRAVADA_H

#include "Trajetoria.h"

#include <cstdio>

class TrajetoriaGravada : public Trajetoria {
public:
  // Reads the block. A line that cannot be read, or a negative count, throws
  // ExcecaoCargaObjetoPersistente naming the line's key.
  explicit TrajetoriaGravada(FILE* arquivo);
  // Does nothing: the points are those saved.
  void recarrega() override;
  // Writes the block of any trajectory.
  static void escreve(FILE* arquivo, const Trajetoria& trajetoria);
};

#endif
