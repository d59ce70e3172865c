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
// The series of a frame are kept with their cuts: a series drawn again as it was (the same
// horizons in the same order) draws its kept blocks without looking at its horizons, but for the
// stretch between two cuts around each horizon that told of a change of its drawing since
// (Objeto::mudouDesenho, followed here through MudancasDoDesenho): a frame with nothing changed
// costs the blocks it draws, not the horizons in them.
//
// Drawn as Horizonte::desenhaEmSerie draws the same horizons, from the same surfaces
// (Horizonte::superficieDoModo), in the same setting. On the GUI thread, with the view's context
// current; the buffers belong to that context: another context current at a frame makes them all
// anew there (those of the first are left to it, which lets them go when it ends).
#ifndef SERIE_DE_HORIZONTES_H
#define SERIE_DE_HORIZONTES_H

#include "DesenhoDoHorizonte.h"
#include "MudancasDoDesenho.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class Horizonte;
class Lut1D;
class Objeto;

class SerieDeHorizontes {
public:
  SerieDeHorizontes();
  SerieDeHorizontes(const SerieDeHorizontes&) = delete;
  SerieDeHorizontes& operator=(const SerieDeHorizontes&) = delete;
  // Deletes the buffers when their context is current; otherwise leaves them to it.
  ~SerieDeHorizontes();

  // A frame: desenha for each series of horizons in it, between comecaQuadro and terminaQuadro,
  // which lets go of the blocks (and the series) the frame did not draw. The k-th series of a
  // frame is compared with the k-th one of the frame before.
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
  // The horizons from one cut to the next, the blocks they were drawn in, and whether one of them
  // changed since.
  struct Trecho {
    size_t inicio = 0, fim = 0;
    std::vector<Bloco*> blocos;
    bool mudou = true;
  };
  struct Serie {
    std::vector<Horizonte*> horizontes;
    std::vector<Trecho> trechos;
    // False once one of its horizons ended: another may hold its address by now.
    bool valida = true;
  };
  // The series kept as the k-th of the frame made anew for these horizons.
  void refazSerie(size_t k, const std::vector<Horizonte*>& horizontes);
  // The stretch's blocks found among the kept ones or made.
  void refazTrecho(const std::vector<Horizonte*>& horizontes, Trecho& trecho);
  // Every kept series forgotten (their horizons told to the next frame).
  void esqueceSeries();
  // The block of the entries, found among the kept ones or made.
  Bloco& bloco(const std::vector<Entrada>& entradas);
  static void desenhaBloco(const Bloco& bloco, DesenhoDoHorizonte::Serie& serie);
  void soltaTudo();

  std::unordered_multimap<uint64_t, std::unique_ptr<Bloco>> blocos;
  std::vector<Serie> series;
  // Where each horizon of the kept series is: its series and stretch.
  std::unordered_map<const Objeto*, std::pair<size_t, size_t>> onde;
  // The horizons of the kept series, followed for the changes of their drawings.
  MudancasDoDesenho mudancas;
  bool seguirDeNovo = false;
  // The series drawn so far in this frame.
  size_t seriesDoQuadro = 0;
  // The context the buffers belong to.
  void* contexto = nullptr;
  int feitos = 0;
};

#endif
