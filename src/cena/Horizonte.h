// A horizon: a time (or depth) at each node of a regular inline x crossline lattice (the
// object's own grid), with an integer attribute per node: negative marks the node undefined,
// otherwise it is the byte code sampled from a volume (127 from the importers). Drawn as a lit
// mesh coloured through a Lut1D by value (mode 0) or by height (mode 1), thinned by display
// increments; picked but never dragged. Scene axes: x time, y crossline number, z inline number.
//
// Node (r, c) is element r * columns + c of every per-node array; row r is inline first + r *
// inline increment, column c crossline first + c * crossline increment.
//
// The class holds the lattice, its contours and its mesh. Its drawing (DesenhoDoHorizonte) is a
// room of its own that the horizon owns and hands what it reads; its text files of points
// (PontosDeHorizonte) and the fill of a hole (PreenchimentoDeHorizonte) stand above it and reach
// it through its public operations.
#ifndef HORIZONTE_H
#define HORIZONTE_H

#include "DesenhoDoHorizonte.h"
#include "Objeto.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Lut1D;
class VolumeUChar;

class Horizonte : public Objeto {
public:
  // Entries of the contour table.
  static const int MAXIMO_CURVAS = 64;

  // No volume, no Lut1D, no nodes; increments 1, mode 0, contours shown, one attribute.
  Horizonte();
  // The Objeto lines, the horizon keys, the optional contour levels and the body of a project
  // text. A line or a body that does not read throws ExcecaoCargaObjetoPersistente.
  Horizonte(FILE* arquivo, VolumeUChar* volume, Lut1D* lut);
  // A ".hzn" file; a file that does not open or whose body does not read leaves the horizon
  // without nodes.
  explicit Horizonte(const char* caminho);
  Horizonte(const Horizonte&) = delete;
  Horizonte& operator=(const Horizonte&) = delete;
  ~Horizonte() override;

  // The Objeto lines, "incremento_inline", "incremento_crossline", "visualizacao", the
  // contour levels when the table holds any ("numero_de_curvas = %d" and one level a line), then
  // the body.
  void imprime(FILE* arquivo) override;
  // Every value imprime writes from: the small ones as memory, the nodes' heights and attributes
  // by the number of their state (versaoDosNos), which no other state of any horizon has.
  bool marcaDoTexto(MarcaDoTexto& marca) override;
  // Writes the body into a ".hzn" file, whole or not at all (GravacaoArquivo): false, with the
  // reason in erro when given, when it could not be written; the old file is then unchanged.
  bool salva(const char* caminho, std::string* erro = nullptr);
  // The body: the grid block, "numero_de_atributos = %d", and one line per defined node:
  // row, column, the height as a sample index of the grid's time axis, and the attribute
  // numero_de_atributos times.
  void gravaCorpo(FILE* arquivo);
  // Reads a body. False when the grid block is cut short, the lattice cannot be allocated, or
  // a node line names a node off the lattice or gives fewer than three numbers.
  bool carregaCorpo(FILE* arquivo);
  // A new horizon holding this one and the others on one lattice; later ones overwrite
  // earlier ones and this one overwrites all. Null when their line increments differ or the
  // lattice cannot be allocated.
  Horizonte* compoe(Horizonte** outros, int numero);

  // Copies the grid and allocates its lattice (see alocaNos).
  bool setGrid(const GridVolumetrico& g);
  // A horizon on the grid with every node undefined; null when the lattice cannot be held.
  static Horizonte* novoIndefinido(const GridVolumetrico& g);
  // Allocates the per-node arrays (kept when both counts are the current ones); false, with no
  // arrays, when they cannot be held. A new lattice has every node undefined (attribute -1,
  // height -1).
  bool alocaNos(int colunas, int linhas);
  // Limits the node count of every lattice from now on (0: only the memory does); for tests
  // and fuzzing.
  static void setMaximoNos(int64_t maximo);

  float getAltura(int linha, int coluna) const;
  // Also refreshes the vertex heights around an interior node.
  void setAltura(int linha, int coluna, float altura);
  int getAtributo(int linha, int coluna) const;
  void setAtributo(int linha, int coluna, int valor);
  float getAlturaVertice(int linha, int coluna) const;
  // Normal (x, y, z) of a node.
  void getNormal(int linha, int coluna, float* nx, float* ny, float* nz) const;
  int getLinhas() const;
  int getColunas() const;
  void getLimitesAltura(float* minimo, float* maximo) const;
  void setIncrementos(int incrementoInline, int incrementoCrossline);
  void getIncrementos(int* incrementoInline, int* incrementoCrossline) const;
  void setVisualizacao(int modo);
  int getVisualizacao() const;
  void setMostraCurvasDeNivel(int mostra);
  bool getMostraCurvasDeNivel() const;
  int getNumeroDeAtributos() const;
  void setNumeroDeAtributos(int numero);
  void setLut1D(Lut1D* lut);
  Lut1D* getLut1D() const;
  // Samples the volume at every defined node into the attributes, linearly between the two
  // samples around the node's time (the first or last sample outside the volume's times).
  // False, with the attributes unchanged, for a null volume or one that does not contain the
  // horizon on a compatible sampling; the volume is kept in every case.
  bool setVolume(VolumeUChar* v);
  VolumeUChar* getVolume() const;
  // The grid to change (the horizon's text may change with it); the const form only reads it,
  // as a drawing does at every frame.
  GridVolumetrico* getGrid();
  const GridVolumetrico* getGrid() const;
  // Contour entry k: level, active, segment count and segments (x column, y row); false for an
  // entry outside the table.
  bool getCurvaDeNivel(int k, float* nivel, bool* ativa, int* numero, const float** segmentos) const;
  // Entry k (0 to 63; other indices do nothing) takes the level, active and selected, with the
  // segments of the level over the nodes.
  void criaCurvaDeNivel(int k, float nivel);
  // Entry k becomes free: inactive, level 0, no segments, not selected.
  void removeCurvaDeNivel(int k);
  // Only the level of entry k changes: its segments stay until the entry is made again.
  void setNivelCurvaDeNivel(int k, float nivel);
  // The selected entry is drawn in red.
  void setCurvaDeNivelSelecionada(int k, bool selecionada);
  bool getCurvaDeNivelSelecionada(int k) const;

  // "Nome: ...\nLut1D: ...\nVolume: ...\n..." with the increments, sizes and mode.
  void getDescricao(char* descricao) override;
  void caixaEnvolvente(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin,
                       double* zmax) override;
  // The grid's time range becomes that of the defined nodes (0 and 0 without one).
  void atualizaFaixaTempo();
  // The same range when, since the last atualizaFaixaTempo, only the given nodes (row, column)
  // changed and none became undefined; substituidas holds the heights those of them that were
  // defined had before. Every node is read again when one of those heights was at an end of the
  // range (it may have been the only one there) or when the range had no node.
  void atualizaFaixaTempo(const std::vector<std::pair<int, int>>& nos, const std::vector<float>& substituidas);
  void desenha(OpcoesDesenho* opcoes) override;
  // The horizons drawn one after another, each as desenha draws it, in one setting of the context
  // made for them all: a view of thousands of horizons spends its frame on them, not on turning
  // the setting to and fro between them. The setting is left as desenha leaves it.
  static void desenhaEmSerie(const std::vector<Horizonte*>& horizontes, OpcoesDesenho* opcoes);
  // The surface desenha draws in the current mode (DesenhoDoHorizonte::superficie), in the
  // lattice's coordinates; an empty one (geracao 0) without nodes or in a mode that draws none.
  DesenhoDoHorizonte::Superficie superficieDoModo();
  // Names (manipulatable id, HORIZONTE) and the mode-1 strips; the matrices and the matrix
  // mode are left as they were.
  void desenhaSelecao(OpcoesDesenho* opcoes) override;
  // The active contour entries as lines at their level (width 4, unlit; red for colour flag 1,
  // black otherwise).
  void desenhaCurvasDeNivel();

  void calculaNormal(int linha, int coluna);
  void calculaAlturaVertice(int linha, int coluna);
  void atualizaVerticesVizinhos(int linha, int coluna);
  // Normals at every display node.
  void atualizaMalha();
  // Normals at the display nodes whose normal reads one of the given nodes (row, column): the
  // same normals as atualizaMalha when only those nodes changed since the last rebuild of
  // either form. A change of the increments since then makes it atualizaMalha.
  void atualizaMalha(const std::vector<std::pair<int, int>>& nos);
  // Normals at every interior node.
  void atualizaNormais();
  // Vertex heights of every row and column from 1.
  void atualizaVertices();

private:
  // The defined nodes' lowest and highest heights (0 and 0 without one); whether there was one.
  bool faixaDasAlturas(float* minimo, float* maximo) const;
  struct CurvaDeNivel {
    float nivel;
    bool ativa;
    float* segmentos;
    int numero;
    int cor;
  };

  void inicia();
  void liberaNos();
  void liberaCurvas();
  void indefineTodos();
  // Contour segments of a level into entry k.
  void geraCurva(int k, float nivel);
  bool dentro(int linha, int coluna) const;
  int64_t no(int linha, int coluna) const { return static_cast<int64_t>(linha) * colunas + coluna; }
  bool definido(int linha, int coluna) const { return atributos[no(linha, coluna)] >= 0; }

  VolumeUChar* volume;
  float* normalZ;
  float* normalY;
  float* normalX;
  int incrementoInline, incrementoCrossline;
  int visualizacao;
  bool mostraCurvasDeNivel;
  int numeroDeAtributos;
  int* atributos;
  float* alturas;
  float* alturasVertices;
  int colunas, linhas;
  Lut1D* lut;
  CurvaDeNivel curvas[MAXIMO_CURVAS];
  // Counts the changes of the nodes, normals and vertex heights.
  uint64_t versao;
  // One more change of them, told to the drawings that keep the surface.
  void novaVersao()
  {
    ++versao;
    mudouDesenho();
  }
  // The heights and attributes (what the text writes of the nodes) are known to the mark by a
  // number of their state, drawn once they changed (at the next mark, so that a load or an edit of
  // a million nodes draws one) from a sequence every horizon shares: a text kept for one state is
  // never taken for another, not even a new horizon's at the address of one deleted.
  uint64_t versaoDosNos = 0;
  std::atomic<bool> nosMudaram{true};
  // The nodes changed: told once (MudancasDoTexto) until the next mark takes their new state.
  void nosAlterados();
  // The surface's vertex and index arrays, made at the first drawing.
  std::unique_ptr<DesenhoDoHorizonte> desenho;
  // The per-node arrays as the drawing reads them.
  DesenhoDoHorizonte::Nos nosDoDesenho() const;
  // Whether the last atualizaFaixaTempo found a defined node.
  bool faixaComNos = false;
  // The increments of the last rebuild of the normals (0 before the first).
  int incrementoInlineMalha = 0, incrementoCrosslineMalha = 0;

  static int64_t maximoNos;
};

#endif
