// The drawing of a horizon in the 3D view: the two surface forms (0 by value, 1 by height) as
// vertex and index arrays, rebuilt when the nodes, the increments or the time range changed
// since they were made, the selection names, and the contour lines. The horizon owns its drawing
// and hands it all it reads: the drawing knows no horizon.
#ifndef DESENHODOHORIZONTE_H
#define DESENHODOHORIZONTE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class GridVolumetrico;
class Lut1D;

class DesenhoDoHorizonte {
public:
  // The horizon's per-node arrays (node (r, c) is element r * colunas + c), read only, and the
  // count of their changes; then what the surface is drawn with: the display increments, the
  // lattice's grid, the colour table (null: none) and the mode (0 by value, 1 by height).
  struct Nos {
    const float* alturas;
    const float* alturasVertices;
    const int* atributos;
    const float* normalX;
    const float* normalY;
    const float* normalZ;
    int linhas, colunas;
    uint64_t versao;
    int incrementoInline, incrementoCrossline;
    const GridVolumetrico* grid;
    Lut1D* lut;
    int visualizacao;
  };
  // An active contour entry: its level, its segments (x column, y row, two points each) and
  // whether it is the selected one.
  struct Curva {
    float nivel;
    int numero;
    const float* segmentos;
    bool selecionada;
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
  void desenhaNaSerie(const Nos& nos, Serie& serie);
  // The series' setting for a surface with the table (or none) and, where alfa, the alpha test of
  // form 0's colours; only what differs from the series' last is set. The view's kept horizons
  // draw in the same series.
  static void ajustaTabela(Serie& serie, Lut1D* lut);
  static void ajustaAlfa(Serie& serie, bool alfa);
  static void fechaSerie(const Serie& serie);
  // See Horizonte::desenhaSelecao (the horizon's view id and kind are the names) and
  // desenhaCurvasDeNivel.
  void desenhaSelecao(const Nos& nos, unsigned int id, unsigned int tipo);
  static void desenhaCurvasDeNivel(const std::vector<Curva>& curvas);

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
  Superficie superficie(int forma, const Nos& nos);

private:
  struct MalhaGL;
  const MalhaGL& malha(int forma, const Nos& nos);
  void desenhaMalha(int forma, const Nos& nos, bool comNormais, bool texturizado);
  // Pushes the modelview matrix and maps the lattice onto the scene.
  static void empilhaReticulado(const GridVolumetrico& grid);

  std::unique_ptr<MalhaGL> malhas[2];
};

#endif
