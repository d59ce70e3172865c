/*
 * Keeps a surface over a survey grid as parallel arrays of one value per node: height, attribute,
 * normal and corner height. The nodes come from a text body, from setters or from other horizons
 * merged by compoe. The range of times, the normals and the corner heights are then derived from
 * them in separate passes, which have to run again after the heights change. Changes are told on
 * two sides: novaVersao and mudouDesenho for the drawing, nosAlterados and the Aviso objects for
 * the project text. An attribute below 0 marks a node as undefined, and such nodes are neither
 * saved nor counted in the range.
 */
#include "Horizonte.h"

#include "abreParaLeitura.h"
#include "MarcaDoTexto.h"
#include "MudancasDoTexto.h"

#include "arquivo64.h"
#include "cabeNaMemoria.h"

#include "DesenhoDoHorizonte.h"
#include "ExcecaoCargaObjetoPersistente.h"
#include "GravacaoArquivo.h"
#include "LocalidadeC.h"
#include "Lut1D.h"
#include "TextoPersistente.h"
#include "VolumeUChar.h"
#include "geraCurvasDeNivel.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

// 0 sets no ceiling: alocaNos compares the node count only with a positive value.
int64_t Horizonte::maximoNos = 0;

namespace {

// One counter serves all horizons, so a number drawn in marcaDoTexto is not given to two different
// node states, not even in two objects. The first number drawn is 1.
std::atomic<uint64_t> ultimaVersaoDosNos{0};

// One "%s = %d" line; false when it does not give both.
// A key and its integer, read whole: a number beyond the int range is refused, not wrapped.
bool leChaveInteiro(FILE* f, char* chave, int* valor)
{
  long v = 0;
  // chave needs room for 255 characters and the terminator. On failure valor keeps its old value,
  // but chave may already be overwritten and the stream has moved, so a caller that wants to try
  // something else must seek back itself.
  if (std::fscanf(f, "%255s = %ld\n", chave, &v) != 2 || v < INT_MIN || v > INT_MAX)
    return false;
  *valor = static_cast<int>(v);
  return true;
}

} // namespace

Horizonte::Horizonte() : Objeto(Item::HORIZONTE)
{
  inicia();
}

// Reads in the order imprime writes: the Objeto lines, the three integers, the optional levels,
// then the body. A new key has to be added at the same place in both.
Horizonte::Horizonte(FILE* arquivo, VolumeUChar* v, Lut1D* l) : Objeto(arquivo, Item::HORIZONTE)
{
  inicia();
  volume = v;
  lut = l;
  incrementoInline = TextoPersistente::leInteiro(arquivo, "Horizonte", "incremento_inline");
  incrementoCrossline = TextoPersistente::leInteiro(arquivo, "Horizonte", "incremento_crossline");
  visualizacao = TextoPersistente::leInteiro(arquivo, "Horizonte", "visualizacao");
  std::vector<float> niveis;
  {
    LocalidadeC c;
    // The block of levels is optional. The position is kept so that, when the next key turns out
    // to be another one, the stream returns to it and the body is read from its first line.
    long posicao = std::ftell(arquivo);
    char chave[TextoPersistente::TAMANHO_PALAVRA];
    int numero = 0;
    if (leChaveInteiro(arquivo, chave, &numero) && std::strcmp(chave, "numero_de_curvas") == 0) {
      float nivel;
      // Levels past MAXIMO_CURVAS are read and dropped: leaving them in the stream would put the
      // body's reader on a number instead of on the grid.
      for (int k = 0; k < numero && std::fscanf(arquivo, "%f", &nivel) == 1; ++k)
        if (k < MAXIMO_CURVAS)
          niveis.push_back(nivel);
    } else {
      std::fseek(arquivo, posicao, SEEK_SET);
    }
  }
  if (!carregaCorpo(arquivo)) {
    // The destructor does not run for an object whose constructor throws, so the arrays are freed
    // here. No slot holds segments yet.
    liberaNos();
    throw ExcecaoCargaObjetoPersistente("Horizonte", "corpo");
  }
  atualizaFaixaTempo();
  atualizaMalha();
  // setAltura refreshed only the corners around inner nodes during the load; this pass also covers
  // those that depend on border nodes.
  atualizaVertices();
  // The levels' segments need the body's heights.
  for (size_t k = 0; k < niveis.size(); ++k)
    geraCurva(static_cast<int>(k), niveis[k]);
}

// Reads a file that holds only the body, as salva writes it. Nothing is thrown: after a failure
// the horizon has no nodes, which the caller can tell from getLinhas() being 0.
Horizonte::Horizonte(const char* caminho) : Objeto(Item::HORIZONTE)
{
  inicia();
  FILE* f = abreStreamParaLeitura(caminho);
  if (f == nullptr)
    return;
  const bool lido = carregaCorpo(f);
  std::fclose(f);
  if (!lido) {
    liberaNos();
    return;
  }
  atualizaFaixaTempo();
  atualizaMalha();
  atualizaVertices();
}

Horizonte::~Horizonte()
{
  liberaNos();
  liberaCurvas();
}

// Overwrites the pointers without freeing them, so it belongs to constructors alone, and must run
// before liberaNos or alocaNos reads them.
void Horizonte::inicia()
{
  versao = 0;
  nosAlterados();
  volume = nullptr;
  normalZ = normalY = normalX = nullptr;
  incrementoInline = incrementoCrossline = 1;
  visualizacao = 0;
  mostraCurvasDeNivel = true;
  numeroDeAtributos = 1;
  atributos = nullptr;
  alturas = alturasVertices = nullptr;
  colunas = linhas = 0;
  lut = nullptr;
  for (CurvaDeNivel& c : curvas)
    c = CurvaDeNivel{0.0f, false, nullptr, 0, 0};
  possuiGrid = true;
}

void Horizonte::nosAlterados()
{
  // A change on a process's thread may meet the snapshot's mark on the loop's: the flag is taken
  // and set in one step, so that a change made after the mark took the flag tells again.
  if (nosMudaram.exchange(true))
    return;
  // Reached only when the flag goes from false to true: ten thousand setAltura calls between two
  // marks make at most one notice here. marcaDoTexto lowers the flag again.
  MudancasDoTexto::avisa(this);
}

// Leaves null pointers and zero counts, so that a second call does no harm, dentro refuses every
// node and the loops over the nodes do nothing.
void Horizonte::liberaNos()
{
  novaVersao();
  nosAlterados();
  std::free(normalZ);
  std::free(normalY);
  std::free(normalX);
  std::free(atributos);
  std::free(alturas);
  std::free(alturasVertices);
  normalZ = normalY = normalX = nullptr;
  atributos = nullptr;
  alturas = alturasVertices = nullptr;
  colunas = linhas = 0;
}

// The slots own their segments, which are released with std::free because the horizon takes over
// the array geraCurvasDeNivel returns.
void Horizonte::liberaCurvas()
{
  for (CurvaDeNivel& c : curvas) {
    std::free(c.segmentos);
    c = CurvaDeNivel{0.0f, false, nullptr, 0, 0};
  }
}

// Used by the load. A null answer from the generator leaves the slot as it was, whereas
// criaCurvaDeNivel activates the slot first and keeps the level even without segments.
void Horizonte::geraCurva(int k, float nivel)
{
  if (k < 0 || k >= MAXIMO_CURVAS || alturas == nullptr)
    return;
  int numero = 0;
  float* segmentos = geraCurvasDeNivel(colunas, linhas, nivel, alturas, &numero, atributos);
  if (segmentos == nullptr)
    return;
  std::free(curvas[k].segmentos);
  curvas[k] = CurvaDeNivel{nivel, true, segmentos, numero, 0};
}

// Takes effect at the next allocation of any horizon; arrays already held are not measured again.
void Horizonte::setMaximoNos(int64_t maximo)
{
  maximoNos = maximo;
}

bool Horizonte::alocaNos(int c, int l)
{
  const MudancasDoTexto::Aviso aviso(this);
  // The same size keeps the arrays and their contents, so setGrid can move a horizon without
  // losing its heights. Whoever needs blank nodes calls indefineTodos afterwards, as carregaCorpo
  // does.
  if (c == colunas && l == linhas && atributos != nullptr)
    return true;
  // Freed before the new size is judged: the old and new arrays need not fit in memory together,
  // and a refused size leaves an empty horizon, not the former one.
  liberaNos();
  if (c <= 0 || l <= 0)
    return false;
  // Widened before the product: 50000 by 50000 nodes is 2,500,000,000, beyond a 32-bit int.
  const int64_t n = static_cast<int64_t>(c) * l;
  // Six arrays of one value per node.
  if ((maximoNos > 0 && n > maximoNos) || !cabeNaMemoria(static_cast<uint64_t>(n), 5 * sizeof(float) + sizeof(int)))
    return false;
  const size_t bytes = static_cast<size_t>(n) * sizeof(float);
  normalZ = static_cast<float*>(std::malloc(bytes));
  normalY = static_cast<float*>(std::malloc(bytes));
  normalX = static_cast<float*>(std::malloc(bytes));
  atributos = static_cast<int*>(std::malloc(static_cast<size_t>(n) * sizeof(int)));
  alturas = static_cast<float*>(std::malloc(bytes));
  alturasVertices = static_cast<float*>(std::malloc(bytes));
  if (!normalZ || !normalY || !normalX || !atributos || !alturas || !alturasVertices) {
    // Frees whichever of the six succeeded; std::free ignores the null ones.
    liberaNos();
    return false;
  }
  // Every node undefined until a load, the tracker or the setters give it a height: a horizon
  // drawn or sampled before that must not read whatever the memory held (a stray height draws a
  // wedge across the view).
  std::fill(atributos, atributos + n, -1);
  // The -1 matters by itself: calculaAlturaVertice leaves negative heights out of its averages
  // without looking at the attribute.
  std::fill(alturas, alturas + n, -1.0f);
  // Normals facing up until the mesh computes them, so that nodes between display nodes light
  // evenly.
  std::fill(normalZ, normalZ + n, 0.0f);
  std::fill(normalY, normalY + n, 0.0f);
  std::fill(normalX, normalX + n, -1.0f);
  std::fill(alturasVertices, alturasVertices + n, -1.0f);
  // The counts are set last. Until here they are the zeros of liberaNos, so no failure above
  // leaves a size without arrays behind it.
  colunas = c;
  linhas = l;
  return true;
}

// False when the lattice is empty or cannot be held; the grid has been replaced even then.
bool Horizonte::setGrid(const GridVolumetrico& g)
{
  const MudancasDoTexto::Aviso aviso(this);
  grid.copia(g);
  // Placed elsewhere on the survey even when the lattice keeps its size.
  mudouDesenho();
  return alocaNos(grid.getNumCrosslines(), grid.getNumInlines());
}

// Normals are left as they are. Without nodes the count is 0 and the fills touch nothing.
void Horizonte::indefineTodos()
{
  novaVersao();
  const int64_t n = static_cast<int64_t>(linhas) * colunas;
  std::fill(atributos, atributos + n, -1);
  std::fill(alturas, alturas + n, -1.0f);
  std::fill(alturasVertices, alturasVertices + n, -1.0f);
}

// The caller owns the result and deletes it; null when the nodes of g cannot be allocated.
Horizonte* Horizonte::novoIndefinido(const GridVolumetrico& g)
{
  Horizonte* h = new Horizonte();
  if (!h->setGrid(g)) {
    delete h;
    return nullptr;
  }
  h->indefineTodos();
  return h;
}

bool Horizonte::dentro(int linha, int coluna) const
{
  return linha >= 0 && linha < linhas && coluna >= 0 && coluna < colunas;
}

// Nothing here tests the indices or the presence of nodes. Callers ask dentro first, as
// carregaCorpo and compoe do, and the same holds for the other node getters and setters.
float Horizonte::getAltura(int linha, int coluna) const
{
  return alturas[no(linha, coluna)];
}

// Changes the height alone. The attribute, the normals, the time range and the level curves stay
// as they were, so a batch of edits is followed by atualizaMalha and atualizaFaixaTempo with the
// list of nodes.
void Horizonte::setAltura(int linha, int coluna, float altura)
{
  alturas[no(linha, coluna)] = altura;
  novaVersao();
  nosAlterados();
  // On a border node the corner heights are left to atualizaVertices. With 10 rows and 10 columns,
  // rows and columns 1 to 8 refresh at once.
  if (linha > 0 && linha < linhas - 1 && coluna > 0 && coluna < colunas - 1)
    atualizaVerticesVizinhos(linha, coluna);
}

int Horizonte::getAtributo(int linha, int coluna) const
{
  return atributos[no(linha, coluna)];
}

// A value below 0 undefines the node: gravaCorpo then skips it and faixaDasAlturas ignores its
// height.
void Horizonte::setAtributo(int linha, int coluna, int valor)
{
  atributos[no(linha, coluna)] = valor;
  novaVersao();
  nosAlterados();
}

float Horizonte::getAlturaVertice(int linha, int coluna) const
{
  return alturasVertices[no(linha, coluna)];
}

void Horizonte::getNormal(int linha, int coluna, float* nx, float* ny, float* nz) const
{
  *nx = normalX[no(linha, coluna)];
  *ny = normalY[no(linha, coluna)];
  *nz = normalZ[no(linha, coluna)];
}

int Horizonte::getLinhas() const
{
  return linhas;
}

int Horizonte::getColunas() const
{
  return colunas;
}

// Takes every node, undefined ones included, so a single height of -1 makes the minimum -1.
// faixaDasAlturas is the one that looks at defined nodes only.
void Horizonte::getLimitesAltura(float* minimo, float* maximo) const
{
  const int64_t n = static_cast<int64_t>(linhas) * colunas;
  // min_element over an empty range returns its end, which must not be read.
  if (n == 0) {
    *minimo = *maximo = 0;
    return;
  }
  *minimo = *std::min_element(alturas, alturas + n);
  *maximo = *std::max_element(alturas, alturas + n);
}

void Horizonte::setIncrementos(int i, int c)
{
  const MudancasDoTexto::Aviso aviso(this);
  if (i == incrementoInline && c == incrementoCrossline)
    return;
  incrementoInline = i;
  incrementoCrossline = c;
  // calculaNormal takes its differences across these increments, and only the display nodes they
  // select get a normal, so the old normals no longer fit.
  atualizaMalha();
  mudouDesenho();
}

void Horizonte::getIncrementos(int* i, int* c) const
{
  *i = incrementoInline;
  *c = incrementoCrossline;
}

// The mode is not checked here: superficieDoModo answers with an empty surface for anything but 0
// and 1.
void Horizonte::setVisualizacao(int modo)
{
  const MudancasDoTexto::Aviso aviso(this);
  visualizacao = modo;
  mudouDesenho();
}

int Horizonte::getVisualizacao() const
{
  return visualizacao;
}

// The flag is not written by imprime, so a horizon read back starts with its curves shown, as
// inicia sets it.
void Horizonte::setMostraCurvasDeNivel(int mostra)
{
  const MudancasDoTexto::Aviso aviso(this);
  mostraCurvasDeNivel = mostra != 0;
}

bool Horizonte::getMostraCurvasDeNivel() const
{
  return mostraCurvasDeNivel;
}

int Horizonte::getNumeroDeAtributos() const
{
  return numeroDeAtributos;
}

// Each node holds one attribute whatever this number is; gravaCorpo repeats it. With 3, a node of
// attribute 5 ends its line in "5 5 5".
void Horizonte::setNumeroDeAtributos(int numero)
{
  const MudancasDoTexto::Aviso aviso(this);
  numeroDeAtributos = numero;
}

void Horizonte::setLut1D(Lut1D* l)
{
  const MudancasDoTexto::Aviso aviso(this, true);
  // Only the pointer is kept. The horizon deletes neither its table nor its volume, so both must
  // outlive its use of them.
  lut = l;
  mudouDesenho();
}

Lut1D* Horizonte::getLut1D() const
{
  return lut;
}

VolumeUChar* Horizonte::getVolume() const
{
  return volume;
}

// The change is announced when the pointer is handed out, before the caller alters anything. The
// node arrays do not follow a change in the number of lines made through it; setGrid is the way to
// do that.
GridVolumetrico* Horizonte::getGrid()
{
  const MudancasDoTexto::Aviso aviso(this);
  // The caller may move the horizon on the survey.
  mudouDesenho();
  return &grid;
}

const GridVolumetrico* Horizonte::getGrid() const
{
  return &grid;
}

// An empty slot also answers true, with ativa false and null segments. The segments still belong
// to the horizon and last until the slot is created again or removed.
bool Horizonte::getCurvaDeNivel(int k, float* nivel, bool* ativa, int* numero, const float** segmentos) const
{
  if (k < 0 || k >= MAXIMO_CURVAS)
    return false;
  *nivel = curvas[k].nivel;
  *ativa = curvas[k].ativa;
  *numero = curvas[k].numero;
  *segmentos = curvas[k].segmentos;
  return true;
}

void Horizonte::criaCurvaDeNivel(int k, float nivel)
{
  const MudancasDoTexto::Aviso aviso(this);
  if (k < 0 || k >= MAXIMO_CURVAS)
    return;
  std::free(curvas[k].segmentos);
  // The slot is active and selected from here on, with or without segments, so a level asked for
  // before there are nodes is still written by imprime.
  curvas[k] = CurvaDeNivel{nivel, true, nullptr, 0, 1};
  if (alturas == nullptr)
    return;
  int numero = 0;
  float* segmentos = geraCurvasDeNivel(colunas, linhas, nivel, alturas, &numero, atributos);
  if (segmentos != nullptr) {
    curvas[k].segmentos = segmentos;
    curvas[k].numero = numero;
  }
}

void Horizonte::removeCurvaDeNivel(int k)
{
  const MudancasDoTexto::Aviso aviso(this);
  if (k < 0 || k >= MAXIMO_CURVAS)
    return;
  std::free(curvas[k].segmentos);
  // The other slots keep their indices, so a gap may remain among the active ones.
  curvas[k] = CurvaDeNivel{0.0f, false, nullptr, 0, 0};
}

void Horizonte::setNivelCurvaDeNivel(int k, float nivel)
{
  const MudancasDoTexto::Aviso aviso(this);
  if (k >= 0 && k < MAXIMO_CURVAS)
    curvas[k].nivel = nivel;
}

// No notice to the text: the selection is not among the values written.
void Horizonte::setCurvaDeNivelSelecionada(int k, bool selecionada)
{
  if (k >= 0 && k < MAXIMO_CURVAS)
    curvas[k].cor = selecionada ? 1 : 0;
}

bool Horizonte::getCurvaDeNivelSelecionada(int k) const
{
  return k >= 0 && k < MAXIMO_CURVAS && curvas[k].cor == 1;
}

// ---- text and files ----

void Horizonte::imprime(FILE* arquivo)
{
  Objeto::imprime(arquivo);
  TextoPersistente::escreveInteiro(arquivo, "incremento_inline", incrementoInline);
  TextoPersistente::escreveInteiro(arquivo, "incremento_crossline", incrementoCrossline);
  TextoPersistente::escreveInteiro(arquivo, "visualizacao", visualizacao);
  // Every active level, wherever it stands among the slots.
  int ativas = 0;
  for (const CurvaDeNivel& curva : curvas)
    ativas += curva.ativa ? 1 : 0;
  // Without active levels the whole block is left out, and the constructor steps back when it
  // misses the key. The levels are packed: those in slots 0 and 3 are read back into 0 and 1.
  if (ativas > 0) {
    LocalidadeC c;
    TextoPersistente::escreveInteiro(arquivo, "numero_de_curvas", ativas);
    for (const CurvaDeNivel& curva : curvas)
      if (curva.ativa)
        std::fprintf(arquivo, "%f\n", curva.nivel);
  }
  gravaCorpo(arquivo);
}

// Has to cover what imprime and gravaCorpo write: a written value left out of the mark could
// change without the mark showing it.
bool Horizonte::marcaDoTexto(MarcaDoTexto& marca)
{
  marcaObjeto(marca);
  for (int v : {incrementoInline, incrementoCrossline, visualizacao, numeroDeAtributos, linhas, colunas})
    marca.valor(v);
  for (const CurvaDeNivel& curva : curvas)
    if (curva.ativa)
      marca.valor(curva.nivel);
  grid.marca(marca);
  // The nodes by the number of their state, not by their bytes: a snapshot of a large horizon
  // left as it was costs nothing of its size.
  if (nosMudaram.exchange(false))
    versaoDosNos = ultimaVersaoDosNos.fetch_add(1, std::memory_order_relaxed) + 1;
  marca.valor(versaoDosNos);
  return true;
}

// Writes the body alone, without name, increments, visualisation or levels; the constructor that
// takes a path reads it back.
bool Horizonte::salva(const char* caminho, std::string* erro)
{
  return GravacaoArquivo::grava(caminho, [this](FILE* f) {
    gravaCorpo(f);
    return true;
  }, erro);
}

void Horizonte::gravaCorpo(FILE* arquivo)
{
  LocalidadeC c;
  // The time range a load leaves (atualizaFaixaTempo: the defined nodes' heights, 0 to 0 without
  // one), whatever range the horizon was given before its nodes: a horizon read back then writes
  // the text it was read from, the heights counted from the same start.
  GridVolumetrico escrito(grid);
  {
    float minimo = 0, maximo = 0;
    faixaDasAlturas(&minimo, &maximo);
    // A height beyond the float range has no start to count from: the range is left as it is.
    if (std::isfinite(minimo) && std::isfinite(maximo)) {
      escrito.setTempoInicial(minimo);
      escrito.setTempoFinal(maximo);
    }
  }
  escrito.imprime(arquivo);
  std::fprintf(arquivo, "numero_de_atributos = %d\n", numeroDeAtributos);
  // Against the first time and the step as the grid block holds them (three decimals), in
  // double both ways: the height read back is the float nearest the written sample, which
  // writes the same text again.
  auto comoEscrito = [](float valor) {
    char texto[128];
    std::snprintf(texto, sizeof texto, "%.3f", valor);
    return static_cast<double>(TextoPersistente::realDoTexto(texto));
  };
  // A height is written as a sample index: with a first time of 1000, a step of 4 and a height of
  // 1010 the line holds 2.500000, and carregaCorpo gets back 2.5 * 4 + 1000 = 1010.
  const double t0 = comoEscrito(escrito.getTempoInicial()), dt = comoEscrito(escrito.getTempoIncremento());
  for (int r = 0; r < linhas; ++r)
    for (int col = 0; col < colunas; ++col) {
      const int64_t i = no(r, col);
      // Undefined nodes have no line; the load marks every node undefined first, so they come back
      // as such.
      if (atributos[i] < 0)
        continue;
      std::fprintf(arquivo, "%d %d %f", r, col, (static_cast<double>(alturas[i]) - t0) / dt);
      for (int k = 0; k < numeroDeAtributos; ++k)
        std::fprintf(arquivo, " %d", atributos[i]);
      std::fputc('\n', arquivo);
    }
}

// On false some nodes may already be filled in. Both constructors that call it then drop them all
// with liberaNos.
bool Horizonte::carregaCorpo(FILE* arquivo)
{
  const MudancasDoTexto::Aviso aviso(this);
  LocalidadeC c;
  if (!grid.carrega(arquivo))
    return false;
  if (!alocaNos(grid.getNumCrosslines(), grid.getNumInlines()))
    return false;
  // alocaNos keeps old contents when the size is unchanged, and nodes without a line in the file
  // would otherwise retain them.
  indefineTodos();
  char chave[TextoPersistente::TAMANHO_PALAVRA];
  if (!leChaveInteiro(arquivo, chave, &numeroDeAtributos) || numeroDeAtributos < 0)
    return false;
  // Every node line holds its attributes (two bytes each at least): a count the rest of the file
  // cannot hold is refused at the first node, before any save loops over it.
  const bool atributosCabem = numeroDeAtributos <= bytesRestantes(arquivo) / 2;
  const double t0 = grid.getTempoInicial(), dt = grid.getTempoIncremento();
  int r, col;
  double valor;
  int lidos;
  // In a project text other objects may follow: a word where a row number should be gives 0 and
  // ends the body normally, as does the end of the file. One or two numbers enter the loop and are
  // refused as a broken line.
  while ((lidos = std::fscanf(arquivo, "%d %d %lf", &r, &col, &valor)) >= 1) {
    if (lidos < 3 || !dentro(r, col) || !atributosCabem)
      return false;
    const double altura = valor * dt + t0;
    // Beyond the float range the height is the infinity a float sum would have given.
    setAltura(r, col, altura > FLT_MAX ? HUGE_VALF : altura < -FLT_MAX ? -HUGE_VALF : static_cast<float>(altura));
    int atributo;
    // Each value overwrites the one before, so the last attribute on the line is the one kept.
    for (int k = 0; k < numeroDeAtributos && std::fscanf(arquivo, " %d", &atributo) == 1; ++k)
      setAtributo(r, col, atributo);
    if (std::fscanf(arquivo, "\n") < 0)
      break;
  }
  return true;
}

// Builds a horizon over the smallest lattice that covers this one and the others, with the finest
// time step among them. Null when the line increments differ, since rows and columns could not
// then be matched by a plain shift, or when the nodes do not fit in memory.
Horizonte* Horizonte::compoe(Horizonte** outros, int numero)
{
  GridVolumetrico g(grid);
  for (int k = 0; k < numero; ++k) {
    const GridVolumetrico& o = outros[k]->grid;
    if (o.getCrosslineIncremento() != g.getCrosslineIncremento() ||
        o.getInlineIncremento() != g.getInlineIncremento())
      return nullptr;
    g.setInlineInicial(std::min(g.getInlineInicial(), o.getInlineInicial()));
    g.setInlineFinal(std::max(g.getInlineFinal(), o.getInlineFinal()));
    g.setCrosslineInicial(std::min(g.getCrosslineInicial(), o.getCrosslineInicial()));
    g.setCrosslineFinal(std::max(g.getCrosslineFinal(), o.getCrosslineFinal()));
    g.setTempoInicial(std::min(g.getTempoInicial(), o.getTempoInicial()));
    g.setTempoFinal(std::max(g.getTempoFinal(), o.getTempoFinal()));
    if (o.getTempoIncremento() < g.getTempoIncremento())
      g.setLimites(g.getInlineInicial(), g.getInlineFinal(), g.getInlineIncremento(), g.getCrosslineInicial(),
                   g.getCrosslineFinal(), g.getCrosslineIncremento(), g.getTempoInicial(), g.getTempoFinal(),
                   o.getTempoIncremento());
  }
  Horizonte* novo = novoIndefinido(g);
  if (novo == nullptr)
    return nullptr;
  // The extra turn, k equal to numero, copies this horizon last: where several define the same
  // node its values win, and among the others the later one does.
  for (int k = 0; k <= numero; ++k) {
    const Horizonte* h = k < numero ? outros[k] : this;
    const int di = h->grid.getInlineIncremento(), dc = h->grid.getCrosslineIncremento();
    // Rows to shift by: a horizon starting at inline 100 in a union starting at 80, with increment
    // 10, has its row 0 at row 2.
    const int deslocLinha = di != 0 ? (h->grid.getInlineInicial() - g.getInlineInicial()) / di : 0;
    const int deslocColuna = dc != 0 ? (h->grid.getCrosslineInicial() - g.getCrosslineInicial()) / dc : 0;
    for (int r = 0; r < h->linhas; ++r)
      for (int col = 0; col < h->colunas; ++col)
        if (h->definido(r, col) && novo->dentro(r + deslocLinha, col + deslocColuna)) {
          novo->setAltura(r + deslocLinha, col + deslocColuna, h->getAltura(r, col));
          novo->setAtributo(r + deslocLinha, col + deslocColuna, h->getAtributo(r, col));
        }
  }
  // The caller owns it. Normals and time range have not been computed from the copied heights;
  // atualizaMalha, atualizaVertices and atualizaFaixaTempo do that.
  return novo;
}

// ---- volume sampling and the fill ----

bool Horizonte::setVolume(VolumeUChar* v)
{
  const MudancasDoTexto::Aviso aviso(this, true);
  // Kept even when false is returned below; in that case the attributes are left untouched.
  volume = v;
  if (v == nullptr)
    return false;
  const GridVolumetrico& V = *v->getGrid();
  const GridVolumetrico& H = grid;
  const int vi = V.getInlineIncremento(), vc = V.getCrosslineIncremento();
  // The horizon must lie inside the volume and each of its lines must fall on a line of the
  // volume: an increment of 10 suits a volume's 5 but not its 4. The zero tests stand before the
  // remainders, which would divide by zero.
  if (H.getInlineInicial() < V.getInlineInicial() || H.getCrosslineInicial() < V.getCrosslineInicial() ||
      H.getTempoInicial() < V.getTempoInicial() || H.getInlineFinal() > V.getInlineFinal() ||
      H.getCrosslineFinal() > V.getCrosslineFinal() || H.getTempoFinal() > V.getTempoFinal() || vi == 0 ||
      vc == 0 || H.getInlineIncremento() % vi != 0 || H.getCrosslineIncremento() % vc != 0)
    return false;
  const unsigned char* bytes = v->getAmostras();
  int nx, ny, nz;
  v->getDimensoes(&nx, &ny, &nz);
  if (bytes == nullptr || nx <= 0)
    return false;
  // With the volume starting at inline 100 by 5 and the horizon at 110 by 10, the step is 2 and
  // the base 2. Row 3, inline 140, reads volume row 3 * 2 + 2 = 8, and 100 + 8 * 5 is 140.
  const int passoLinha = H.getInlineIncremento() / vi, passoColuna = H.getCrosslineIncremento() / vc;
  const int baseLinha = (H.getInlineInicial() - V.getInlineInicial()) / vi;
  const int baseColuna = (H.getCrosslineInicial() - V.getCrosslineInicial()) / vc;
  const double t0 = V.getTempoInicial(), dt = V.getTempoIncremento();
  novaVersao();
  for (int r = 0; r < linhas; ++r)
    for (int col = 0; col < colunas; ++col) {
      if (!definido(r, col))
        continue;
      const int64_t il = static_cast<int64_t>(r) * passoLinha + baseLinha;
      const int64_t xl = static_cast<int64_t>(col) * passoColuna + baseColuna;
      // The test above compared the grids; this one holds the indices to the real dimensions of
      // the sample array.
      if (il < 0 || il >= nz || xl < 0 || xl >= ny)
        continue;
      // Samples of a trace are contiguous, nx of them; traces run by crossline within an inline.
      const unsigned char* traco = bytes + (il * ny + xl) * nx;
      // The node's time as a sample index of the volume; outside, the first or last sample.
      const double s = dt != 0 ? (alturas[no(r, col)] - t0) / dt : 0;
      int valor;
      // Written as a negation so that a NaN also ends here and does not reach the conversion to
      // int.
      if (!(s > 0))
        valor = traco[0];
      else if (s >= nx - 1)
        valor = traco[nx - 1];
      else {
        // The branch above guarantees that k + 1 is still inside the trace. At s = 2.25 between
        // codes 100 and 140 the result is 0.75 * 100 + 0.25 * 140 = 110; fractions are cut, not
        // rounded.
        const int k = static_cast<int>(s);
        const double w = s - k;
        valor = static_cast<int>((1 - w) * traco[k] + w * traco[k + 1]);
      }
      atributos[no(r, col)] = valor;
    }
  // Attributes were stored directly, so the change is told once for the whole fill.
  nosAlterados();
  return true;
}

// ---- the mesh ----

void Horizonte::calculaNormal(int linha, int coluna)
{
  if (!definido(linha, coluna))
    return;
  // Stands in for a neighbour that is undefined or off the lattice, which flattens the slope on
  // that side. In the lambda, existe is tested first, so no index outside the arrays is read.
  const float h = alturas[no(linha, coluna)];
  const int di = std::max(1, incrementoInline), dc = std::max(1, incrementoCrossline);
  auto altura = [&](int i, int j, bool existe) { return existe && definido(i, j) ? alturas[no(i, j)] : h; };
  const float esquerda = altura(linha, coluna - dc, coluna >= dc);
  const float direita = altura(linha, coluna + dc, coluna < colunas - dc);
  // Central difference per node, not per metre. With 100 on the left, 104 on the right, dc 1 and
  // no slope along the rows, gc is 2 and s is the root of 5, giving normalY 0.894 and normalX
  // -0.447, a vector of length 1.
  const float gc = (direita - esquerda) / (2.0f * dc);
  const float anterior = altura(linha - di, coluna, linha >= di);
  const float seguinte = altura(linha + di, coluna, linha < linhas - di);
  const float gr = (seguinte - anterior) / (2.0f * di);
  const float s = std::sqrt(gr * gr + gc * gc + 1.0f);
  normalZ[no(linha, coluna)] = gr / s;
  normalY[no(linha, coluna)] = gc / s;
  normalX[no(linha, coluna)] = -1.0f / s;
  novaVersao();
}

void Horizonte::calculaAlturaVertice(int linha, int coluna)
{
  // Vertex (linha, coluna) is the corner between that node and the ones before it by row, by
  // column and by both. Row 0 and column 0 have no such corner and keep their -1.
  if (linha < 1 || coluna < 1 || linha >= linhas || coluna >= colunas)
    return;
  const float h[4] = {alturas[no(linha, coluna)], alturas[no(linha - 1, coluna - 1)],
                      alturas[no(linha, coluna - 1)], alturas[no(linha - 1, coluna)]};
  float soma = 0;
  int n = 0;
  for (float v : h)
    if (v >= 0) {
      soma += v;
      ++n;
    }
  // The mean of the known heights only: 100, 104 and two undefined nodes give 102. With none known
  // the corner is -1.
  alturasVertices[no(linha, coluna)] = n > 0 ? soma / n : -1.0f;
  novaVersao();
}

void Horizonte::atualizaVerticesVizinhos(int linha, int coluna)
{
  // A node is a corner neighbour of these four vertices and no others; those beyond the lattice
  // are turned away by the callee.
  calculaAlturaVertice(linha, coluna);
  calculaAlturaVertice(linha + 1, coluna);
  calculaAlturaVertice(linha, coluna + 1);
  calculaAlturaVertice(linha + 1, coluna + 1);
}

void Horizonte::atualizaMalha()
{
  // At least 1: an increment of 0 read from a text would keep the loops below from advancing.
  const int di = std::max(1, incrementoInline), dc = std::max(1, incrementoCrossline);
  // Remembered so that the partial update can tell whether the normals belong to the current
  // display lattice.
  incrementoInlineMalha = di;
  incrementoCrosslineMalha = dc;
  for (int r = 0; r < linhas; r += di)
    for (int c = 0; c < colunas; c += dc)
      calculaNormal(r, c);
}

void Horizonte::atualizaMalha(const std::vector<std::pair<int, int>>& nos)
{
  const int di = std::max(1, incrementoInline), dc = std::max(1, incrementoCrossline);
  // With other increments a different set of nodes is displayed, and patching a few would leave
  // the rest with stale normals.
  if (di != incrementoInlineMalha || dc != incrementoCrosslineMalha) {
    atualizaMalha();
    return;
  }
  // The normal at a display node reads the node and those di rows or dc columns away.
  auto recalcula = [&](int r, int c) {
    if (r >= 0 && r < linhas && c >= 0 && c < colunas && r % di == 0 && c % dc == 0)
      calculaNormal(r, c);
  };
  for (const auto& n : nos) {
    // With both increments 2, a change at (4, 6) renews (4, 6), (2, 6), (6, 6), (4, 4) and (4, 8),
    // while one at (5, 6) renews nothing, since no display node reads an odd row.
    recalcula(n.first, n.second);
    recalcula(n.first - di, n.second);
    recalcula(n.first + di, n.second);
    recalcula(n.first, n.second - dc);
    recalcula(n.first, n.second + dc);
  }
}

// Goes through every inner node, not only the display ones, though the differences still span the
// increments. Border nodes are left alone.
void Horizonte::atualizaNormais()
{
  for (int r = 1; r < linhas - 1; ++r)
    for (int c = 1; c < colunas - 1; ++c)
      calculaNormal(r, c);
}

void Horizonte::atualizaVertices()
{
  for (int r = 1; r < linhas; ++r)
    for (int c = 1; c < colunas; ++c)
      calculaAlturaVertice(r, c);
}

bool Horizonte::faixaDasAlturas(float* minimo, float* maximo) const
{
  // The first defined node sets both ends whatever its height; otherwise the initial 0 would
  // remain as the minimum of positive heights.
  bool algum = false;
  *minimo = *maximo = 0;
  const int64_t n = static_cast<int64_t>(linhas) * colunas;
  for (int64_t i = 0; i < n; ++i)
    if (atributos[i] >= 0) {
      if (!algum || alturas[i] < *minimo)
        *minimo = alturas[i];
      if (!algum || alturas[i] > *maximo)
        *maximo = alturas[i];
      algum = true;
    }
  return algum;
}

void Horizonte::atualizaFaixaTempo()
{
  const MudancasDoTexto::Aviso aviso(this);
  float minimo = 0, maximo = 0;
  // Records whether the range came from real nodes: the 0 to 0 left without any must not be
  // widened later as if it were one.
  faixaComNos = faixaDasAlturas(&minimo, &maximo);
  grid.setTempoInicial(minimo);
  grid.setTempoFinal(maximo);
  // The colours by height follow the range.
  mudouDesenho();
}

// Updates the range from the changed nodes alone. substituidas holds the heights they had before
// the change; without them a shrinking range would go unnoticed.
void Horizonte::atualizaFaixaTempo(const std::vector<std::pair<int, int>>& nos, const std::vector<float>& substituidas)
{
  const MudancasDoTexto::Aviso aviso(this);
  float minimo = grid.getTempoInicial(), maximo = grid.getTempoFinal();
  bool inteira = !faixaComNos;
  // A height that stood at an end may have been the only one there, so all nodes are scanned
  // again. With a range of 1000 to 1200, replacing 1200 forces the scan, while replacing 1100 can
  // only widen the range.
  for (float a : substituidas)
    inteira = inteira || a <= minimo || a >= maximo;
  if (inteira) {
    atualizaFaixaTempo();
    return;
  }
  for (const auto& n : nos)
    if (definido(n.first, n.second)) {
      const float a = alturas[no(n.first, n.second)];
      minimo = std::min(minimo, a);
      maximo = std::max(maximo, a);
    }
  grid.setTempoInicial(minimo);
  grid.setTempoFinal(maximo);
  // The colours by height follow the range.
  mudouDesenho();
}

void Horizonte::getDescricao(char* descricao)
{
  // The caller's buffer must hold Item::TAMANHO_DESCRICAO characters; a longer text is cut there.
  std::snprintf(descricao, Item::TAMANHO_DESCRICAO,
                "Nome: %s\nLut1D: %s\nVolume: %s\nIncremento inline: %d\nIncremento crossline: %d\n"
                "Dimensões (xline x inline): %dx%d\nVisualização: %s\n",
                getNome(), lut ? lut->getNome() : "indefinido", volume ? volume->getNome() : "indefinido",
                incrementoInline, incrementoCrossline, colunas, linhas, visualizacao != 0 ? "Altura" : "Valor");
}

// The time sides come from the grid, so edited heights show in the box only after
// atualizaFaixaTempo.
void Horizonte::caixaEnvolvente(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax)
{
  *xmin = grid.getTempoInicial();
  *xmax = grid.getTempoFinal();
  *ymin = grid.getCrosslineInicial();
  *ymax = grid.getCrosslineFinal();
  *zmin = grid.getInlineInicial();
  *zmax = grid.getInlineFinal();
}

// ---- drawing ----

void Horizonte::desenha(OpcoesDesenho* opcoes)
{
  desenhaEmSerie({this}, opcoes);
}

void Horizonte::desenhaEmSerie(const std::vector<Horizonte*>& horizontes, OpcoesDesenho*)
{
  DesenhoDoHorizonte::Serie serie;
  bool aberta = false;
  for (Horizonte* h : horizontes) {
    // A horizon without nodes draws nothing and leaves the context alone.
    if (h->atributos == nullptr)
      continue;
    // Opened at the first horizon that has nodes and closed only if opened, so a list of empty
    // ones makes no drawing call. serie is passed from one horizon to the next and finally to
    // fechaSerie.
    if (!aberta)
      DesenhoDoHorizonte::abreSerie();
    aberta = true;
    if (!h->desenho)
      h->desenho.reset(new DesenhoDoHorizonte());
    h->desenho->desenhaNaSerie(h->nosDoDesenho(), serie);
  }
  if (aberta)
    DesenhoDoHorizonte::fechaSerie(serie);
}

DesenhoDoHorizonte::Superficie Horizonte::superficieDoModo()
{
  if (atributos == nullptr || (visualizacao != 0 && visualizacao != 1))
    return {};
  if (!desenho)
    desenho.reset(new DesenhoDoHorizonte());
  return desenho->superficie(visualizacao, nosDoDesenho());
}

void Horizonte::desenhaSelecao(OpcoesDesenho*)
{
  if (!desenho)
    desenho.reset(new DesenhoDoHorizonte());
  desenho->desenhaSelecao(nosDoDesenho(), static_cast<unsigned int>(ScnManipulatable::getId()),
                          static_cast<unsigned int>(getTipo()));
}

// Refers to the horizon's own arrays and grid, so it is built anew for each use: a kept one would
// outlive its arrays once alocaNos or liberaNos frees them. The order of the values must match the
// fields of Nos.
DesenhoDoHorizonte::Nos Horizonte::nosDoDesenho() const
{
  return {alturas, alturasVertices, atributos, normalX, normalY, normalZ, linhas, colunas, versao,
          incrementoInline, incrementoCrossline, &grid, lut, visualizacao};
}

void Horizonte::desenhaCurvasDeNivel()
{
  std::vector<DesenhoDoHorizonte::Curva> ativas;
  // A level created before there were nodes is active but has nothing to draw.
  for (const CurvaDeNivel& c : curvas)
    if (c.ativa && c.segmentos != nullptr)
      ativas.push_back({c.nivel, c.numero, c.segmentos, c.cor == 1});
  DesenhoDoHorizonte::desenhaCurvasDeNivel(ativas);
}
