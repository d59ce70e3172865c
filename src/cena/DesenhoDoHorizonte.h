// The drawing of a horizon in the 3D view: the two surface forms (0 by value, 1 by height) as
// vertex and index arrays, rebuilt when the nodes, the increments or the time range changed
// since they were made, the selection names, and the contour lines. It reads the horizon's
// per-node arrays as the horizon hands them, and the rest through its public operations.
#ifndef DESENHODOHORIZONTE_H
#define DESENHODOHORIZONTE_H

#include <cstddef>
#include <cstdint>
#include <memory>

class Horizonte;

class DesenhoDoHorizonte {
public:
  // The horizon's per-node arrays (node (r, c) is element r * colunas + c), read only, and the
  // count of their changes.
  struct Nos {
    const float* alturas;
    const float* alturasVertices;
    const int* atributos;
    const float* normalX;
    const float* normalY;
    const float* normalZ;
    int linhas, colunas;
    uint64_t versao;
  };

  DesenhoDoHorizonte();
  DesenhoDoHorizonte(const DesenhoDoHorizonte&) = delete;
  DesenhoDoHorizonte& operator=(const DesenhoDoHorizonte&) = delete;
  ~DesenhoDoHorizonte();

  // What the context holds while horizons draw one after another: the parts of the setting that
  // differ from one horizon to the next (1 on, 0 off), -1 while not yet set, and whether a table's
  // texture was bound.
  struct Serie {
    int textura = -1;
    int alfa = -1;
    bool vinculada = false;
  };

  // Horizonte::desenhaEmSerie (desenha is a series of one): the setting every horizon draws in,
  // made once; each horizon (one with nodes) drawn in it, only what differs from the one before
  // set; the setting undone at the end.
  static void abreSerie();
  void desenhaNaSerie(Horizonte& h, const Nos& nos, Serie& serie);
  static void fechaSerie(const Serie& serie);
  // See Horizonte::desenhaSelecao and desenhaCurvasDeNivel.
  void desenhaSelecao(Horizonte& h, const Nos& nos);
  static void desenhaCurvasDeNivel(const Horizonte& h);

  // A form's surface as desenhaNaSerie draws it, for a drawing that keeps it in buffers of its
  // own: vertices (height, column, row), normals, colours (RGBA, form 0 only: null in form 1),
  // 1D texture coordinates, and the quads' indices into them; made again when it changed, and then
  // numbered anew (geracao: a number no surface of any horizon had before, never 0).
  struct Superficie {
    const float* vertices = nullptr;
    const float* normais = nullptr;
    const float* cores = nullptr;
    const float* coords = nullptr;
    const unsigned* indices = nullptr;
    size_t numeroDeVertices = 0, numeroDeIndices = 0;
    uint64_t geracao = 0;
  };
  Superficie superficie(int forma, Horizonte& h, const Nos& nos);

private:
  struct MalhaGL;
  const MalhaGL& malha(int forma, Horizonte& h, const Nos& nos);
  void desenhaMalha(int forma, Horizonte& h, const Nos& nos, bool comNormais, bool texturizado);
  // Pushes the modelview matrix and maps the lattice onto the scene.
  static void empilhaReticulado(Horizonte& h);

  std::unique_ptr<MalhaGL> malhas[2];
};

#endif
