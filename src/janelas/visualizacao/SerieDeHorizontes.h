// The view's horizons drawn from buffers its OpenGL context keeps from one frame to the next, so
// that a frame costs what changed since the one before, not what the scene holds: the horizons of
// a series (in the order given) are cut into blocks of neighbours that draw in the same setting
// (table, mode), a block's surfaces placed on the scene and joined in one vertex and one index
// buffer, drawn with one call. A block is known by what it was made from (each horizon, the number
// of its surface, its table, mode and place on the survey): a horizon whose nodes, mode,
// increments, time range, table or place changed, or that came, went or was hidden, makes its own
// block again and no other. The cuts fall after horizons picked by their identity, not by their
// rank, so that a horizon added or removed does not move the cuts of the blocks after it. A table's
// colours are its texture's (TexturasDeTabelas), bound at each draw: the buffers hold no colour of
// it.
//
// Drawn as Horizonte::desenhaEmSerie draws the same horizons, from the same surfaces
// (Horizonte::superficieDoModo), in the same setting. On the GUI thread, with the view's context
// current; the buffers belong to that context: another context current at a frame makes them all
// anew there (those of the first are left to it, which lets them go when it ends).
#ifndef SERIE_DE_HORIZONTES_H
#define SERIE_DE_HORIZONTES_H

#include "DesenhoDoHorizonte.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class Horizonte;
class Lut1D;

class SerieDeHorizontes {
public:
  SerieDeHorizontes();
  SerieDeHorizontes(const SerieDeHorizontes&) = delete;
  SerieDeHorizontes& operator=(const SerieDeHorizontes&) = delete;
  // Deletes the buffers when their context is current; otherwise leaves them to it.
  ~SerieDeHorizontes();

  // A frame: desenha for each series of horizons in it, between comecaQuadro and terminaQuadro,
  // which lets go of the blocks the frame did not draw.
  void comecaQuadro();
  void desenha(const std::vector<Horizonte*>& horizontes);
  void terminaQuadro();

  // The blocks kept, and those made since comecaQuadro.
  int getBlocos() const { return static_cast<int>(blocos.size()); }
  int getBlocosFeitos() const { return feitos; }

private:
  struct Chave;
  struct Bloco;
  struct Entrada;
  // The block of the entries, found among the kept ones or made.
  Bloco& bloco(const std::vector<Entrada>& entradas);
  static void desenhaBloco(const Bloco& bloco, DesenhoDoHorizonte::Serie& serie);
  void soltaTudo();

  std::unordered_multimap<uint64_t, std::unique_ptr<Bloco>> blocos;
  // The context the buffers belong to.
  void* contexto = nullptr;
  int feitos = 0;
};

#endif
