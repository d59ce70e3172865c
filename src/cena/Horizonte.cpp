#define GL_GLEXT_PROTOTYPES 1
#include "Horizonte.h"

#include "MarcaDoTexto.h"

#include "arquivo64.h"
#include "cabeNaMemoria.h"
#include "limitaInt.h"

#include "ExcecaoCargaObjetoPersistente.h"
#include "GravacaoArquivo.h"
#include "LocalidadeC.h"
#include "Lut1D.h"
#include "TextoPersistente.h"
#include "VolumeUChar.h"
#include "geraCurvasDeNivel.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

int64_t Horizonte::maximoNos = 0;

namespace {

const int MARCADO = -127;

// One "%s = %d" line; false when it does not give both.
// A key and its integer, read whole: a number beyond the int range is refused, not wrapped.
bool leChaveInteiro(FILE* f, char* chave, int* valor)
{
  long v = 0;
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
    long posicao = std::ftell(arquivo);
    char chave[TextoPersistente::TAMANHO_PALAVRA];
    int numero = 0;
    if (leChaveInteiro(arquivo, chave, &numero) && std::strcmp(chave, "numero_de_curvas") == 0) {
      float nivel;
      for (int k = 0; k < numero && std::fscanf(arquivo, "%f", &nivel) == 1; ++k)
        if (k < MAXIMO_CURVAS)
          niveis.push_back(nivel);
    } else {
      std::fseek(arquivo, posicao, SEEK_SET);
    }
  }
  if (!carregaCorpo(arquivo)) {
    liberaNos();
    throw ExcecaoCargaObjetoPersistente("Horizonte", "corpo");
  }
  atualizaFaixaTempo();
  atualizaMalha();
  atualizaVertices();
  // The levels' segments need the body's heights.
  for (size_t k = 0; k < niveis.size(); ++k)
    geraCurva(static_cast<int>(k), niveis[k]);
}

Horizonte::Horizonte(const char* caminho) : Objeto(Item::HORIZONTE)
{
  inicia();
  FILE* f = std::fopen(caminho, "r");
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

void Horizonte::inicia()
{
  versao = 0;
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

void Horizonte::liberaNos()
{
  ++versao;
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

void Horizonte::liberaCurvas()
{
  for (CurvaDeNivel& c : curvas) {
    std::free(c.segmentos);
    c = CurvaDeNivel{0.0f, false, nullptr, 0, 0};
  }
}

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

void Horizonte::setMaximoNos(int64_t maximo)
{
  maximoNos = maximo;
}

bool Horizonte::alocaNos(int c, int l)
{
  if (c == colunas && l == linhas && atributos != nullptr)
    return true;
  liberaNos();
  if (c <= 0 || l <= 0)
    return false;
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
    liberaNos();
    return false;
  }
  // Every node undefined until a load, the tracker or the setters give it a height: a horizon
  // drawn or sampled before that must not read whatever the memory held (a stray height draws a
  // wedge across the view).
  std::fill(atributos, atributos + n, -1);
  std::fill(alturas, alturas + n, -1.0f);
  // Normals facing up until the mesh computes them, so that nodes between display nodes light
  // evenly.
  std::fill(normalZ, normalZ + n, 0.0f);
  std::fill(normalY, normalY + n, 0.0f);
  std::fill(normalX, normalX + n, -1.0f);
  std::fill(alturasVertices, alturasVertices + n, -1.0f);
  colunas = c;
  linhas = l;
  return true;
}

bool Horizonte::setGrid(const GridVolumetrico& g)
{
  grid.copia(g);
  return alocaNos(grid.getNumCrosslines(), grid.getNumInlines());
}

void Horizonte::indefineTodos()
{
  ++versao;
  const int64_t n = static_cast<int64_t>(linhas) * colunas;
  std::fill(atributos, atributos + n, -1);
  std::fill(alturas, alturas + n, -1.0f);
  std::fill(alturasVertices, alturasVertices + n, -1.0f);
}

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

float Horizonte::getAltura(int linha, int coluna) const
{
  return alturas[no(linha, coluna)];
}

void Horizonte::setAltura(int linha, int coluna, float altura)
{
  alturas[no(linha, coluna)] = altura;
  ++versao;
  if (linha > 0 && linha < linhas - 1 && coluna > 0 && coluna < colunas - 1)
    atualizaVerticesVizinhos(linha, coluna);
}

int Horizonte::getAtributo(int linha, int coluna) const
{
  return atributos[no(linha, coluna)];
}

void Horizonte::setAtributo(int linha, int coluna, int valor)
{
  atributos[no(linha, coluna)] = valor;
  ++versao;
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

void Horizonte::getLimitesAltura(float* minimo, float* maximo) const
{
  const int64_t n = static_cast<int64_t>(linhas) * colunas;
  if (n == 0) {
    *minimo = *maximo = 0;
    return;
  }
  *minimo = *std::min_element(alturas, alturas + n);
  *maximo = *std::max_element(alturas, alturas + n);
}

void Horizonte::setIncrementos(int i, int c)
{
  if (i == incrementoInline && c == incrementoCrossline)
    return;
  incrementoInline = i;
  incrementoCrossline = c;
  atualizaMalha();
}

void Horizonte::getIncrementos(int* i, int* c) const
{
  *i = incrementoInline;
  *c = incrementoCrossline;
}

void Horizonte::setVisualizacao(int modo)
{
  visualizacao = modo;
}

int Horizonte::getVisualizacao() const
{
  return visualizacao;
}

void Horizonte::setMostraCurvasDeNivel(int mostra)
{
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

void Horizonte::setNumeroDeAtributos(int numero)
{
  numeroDeAtributos = numero;
}

void Horizonte::setLut1D(Lut1D* l)
{
  lut = l;
}

Lut1D* Horizonte::getLut1D() const
{
  return lut;
}

VolumeUChar* Horizonte::getVolume() const
{
  return volume;
}

GridVolumetrico* Horizonte::getGrid()
{
  return &grid;
}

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
  if (k < 0 || k >= MAXIMO_CURVAS)
    return;
  std::free(curvas[k].segmentos);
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
  if (k < 0 || k >= MAXIMO_CURVAS)
    return;
  std::free(curvas[k].segmentos);
  curvas[k] = CurvaDeNivel{0.0f, false, nullptr, 0, 0};
}

void Horizonte::setNivelCurvaDeNivel(int k, float nivel)
{
  if (k >= 0 && k < MAXIMO_CURVAS)
    curvas[k].nivel = nivel;
}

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
  if (ativas > 0) {
    LocalidadeC c;
    TextoPersistente::escreveInteiro(arquivo, "numero_de_curvas", ativas);
    for (const CurvaDeNivel& curva : curvas)
      if (curva.ativa)
        std::fprintf(arquivo, "%f\n", curva.nivel);
  }
  gravaCorpo(arquivo);
}

bool Horizonte::marcaDoTexto(MarcaDoTexto& marca)
{
  marcaObjeto(marca);
  for (int v : {incrementoInline, incrementoCrossline, visualizacao, numeroDeAtributos, linhas, colunas})
    marca.valor(v);
  for (const CurvaDeNivel& curva : curvas)
    if (curva.ativa)
      marca.valor(curva.nivel);
  grid.marca(marca);
  const size_t nos = static_cast<size_t>(std::max(0, linhas)) * static_cast<size_t>(std::max(0, colunas));
  if (nos > 0) {
    marca.bytes(alturas, nos * sizeof *alturas);
    marca.bytes(atributos, nos * sizeof *atributos);
  }
  return true;
}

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
  grid.imprime(arquivo);
  std::fprintf(arquivo, "numero_de_atributos = %d\n", numeroDeAtributos);
  // Against the first time and the step as the grid block holds them (three decimals), in
  // double both ways: the height read back is the float nearest the written sample, which
  // writes the same text again.
  auto comoEscrito = [](float valor) {
    char texto[128];
    std::snprintf(texto, sizeof texto, "%.3f", valor);
    return static_cast<double>(TextoPersistente::realDoTexto(texto));
  };
  const double t0 = comoEscrito(grid.getTempoInicial()), dt = comoEscrito(grid.getTempoIncremento());
  for (int r = 0; r < linhas; ++r)
    for (int col = 0; col < colunas; ++col) {
      const int64_t i = no(r, col);
      if (atributos[i] < 0)
        continue;
      std::fprintf(arquivo, "%d %d %f", r, col, (static_cast<double>(alturas[i]) - t0) / dt);
      for (int k = 0; k < numeroDeAtributos; ++k)
        std::fprintf(arquivo, " %d", atributos[i]);
      std::fputc('\n', arquivo);
    }
}

bool Horizonte::carregaCorpo(FILE* arquivo)
{
  LocalidadeC c;
  if (!grid.carrega(arquivo))
    return false;
  if (!alocaNos(grid.getNumCrosslines(), grid.getNumInlines()))
    return false;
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
  while ((lidos = std::fscanf(arquivo, "%d %d %lf", &r, &col, &valor)) >= 1) {
    if (lidos < 3 || !dentro(r, col) || !atributosCabem)
      return false;
    const double altura = valor * dt + t0;
    // Beyond the float range the height is the infinity a float sum would have given.
    setAltura(r, col, altura > FLT_MAX ? HUGE_VALF : altura < -FLT_MAX ? -HUGE_VALF : static_cast<float>(altura));
    int atributo;
    for (int k = 0; k < numeroDeAtributos && std::fscanf(arquivo, " %d", &atributo) == 1; ++k)
      setAtributo(r, col, atributo);
    if (std::fscanf(arquivo, "\n") < 0)
      break;
  }
  return true;
}

bool Horizonte::exportaInlineCrosslineZ(const char* caminho, std::string* erro)
{
  return GravacaoArquivo::grava(caminho, [this](FILE* f) {
    LocalidadeC c;
    for (int r = 0; r < linhas; ++r)
      for (int col = 0; col < colunas; ++col)
        if (definido(r, col))
          // In 64 bits: an imported grid may have increments whose products leave the int range.
          std::fprintf(f, "%lld %lld %f\n",
                       grid.getInlineInicial() + static_cast<long long>(r) * grid.getInlineIncremento(),
                       grid.getCrosslineInicial() + static_cast<long long>(col) * grid.getCrosslineIncremento(),
                       alturas[no(r, col)]);
    return true;
  }, erro);
}

bool Horizonte::exportaXYZ(const GridVolumetrico* g, const char* caminho, std::string* erro)
{
  return GravacaoArquivo::grava(caminho, [this, g](FILE* f) {
    LocalidadeC c;
    for (int r = 0; r < linhas; ++r)
      for (int col = 0; col < colunas; ++col)
        if (definido(r, col)) {
          double x, y;
          g->getXY(limitaInt(grid.getInlineInicial() + static_cast<int64_t>(r) * grid.getInlineIncremento()),
                   limitaInt(grid.getCrosslineInicial() + static_cast<int64_t>(col) * grid.getCrosslineIncremento()),
                   &x, &y);
          std::fprintf(f, "%lf %lf %f\n", x, y, alturas[no(r, col)]);
        }
    return true;
  }, erro);
}

namespace {

// The ranges and steps of the points of an import.
struct Faixas {
  bool vazio = true;
  int inlineMin = 0, inlineMax = 0, crosslineMin = 0, crosslineMax = 0;
  float tempoMin = 0, tempoMax = 0;
  int64_t passoInline = INT_MAX, passoCrossline = INT_MAX;
  double passoTempo;
  bool temAnterior = false;
  int inlineAnterior = 0, crosslineAnterior = 0;
  float tempoAnterior = 0;

  explicit Faixas(double passoTempoInicial) : passoTempo(passoTempoInicial) {}

  // Widens the ranges and takes the differences from the previous point as steps when they
  // are positive (above minimoTempo for times) and smaller than the current ones.
  void acrescenta(int il, int xl, float t, double minimoTempo)
  {
    if (vazio) {
      inlineMin = inlineMax = il;
      crosslineMin = crosslineMax = xl;
      tempoMin = tempoMax = t;
      vazio = false;
    } else {
      inlineMin = std::min(inlineMin, il);
      inlineMax = std::max(inlineMax, il);
      crosslineMin = std::min(crosslineMin, xl);
      crosslineMax = std::max(crosslineMax, xl);
      tempoMin = std::min(tempoMin, t);
      tempoMax = std::max(tempoMax, t);
    }
    if (temAnterior) {
      const int64_t di = std::llabs(static_cast<int64_t>(il) - inlineAnterior);
      const int64_t dc = std::llabs(static_cast<int64_t>(xl) - crosslineAnterior);
      const double dt = std::fabs(static_cast<double>(t) - tempoAnterior);
      if (di > 0 && di < passoInline)
        passoInline = di;
      if (dc > 0 && dc < passoCrossline)
        passoCrossline = dc;
      if (dt > minimoTempo && dt < passoTempo)
        passoTempo = dt;
    }
    temAnterior = true;
    inlineAnterior = il;
    crosslineAnterior = xl;
    tempoAnterior = t;
  }

  GridVolumetrico grid() const
  {
    return GridVolumetrico(inlineMin, inlineMax, static_cast<int>(passoInline), crosslineMin, crosslineMax,
                           static_cast<int>(passoCrossline), tempoMin, tempoMax, static_cast<float>(passoTempo));
  }

  int linha(int il) const { return static_cast<int>((static_cast<int64_t>(il) - inlineMin) / passoInline); }
  int coluna(int xl) const { return static_cast<int>((static_cast<int64_t>(xl) - crosslineMin) / passoCrossline); }
};

bool dentroDoGrid(const GridVolumetrico* g, int il, int xl)
{
  const int i0 = std::min(g->getInlineInicial(), g->getInlineFinal());
  const int i1 = std::max(g->getInlineInicial(), g->getInlineFinal());
  const int c0 = std::min(g->getCrosslineInicial(), g->getCrosslineFinal());
  const int c1 = std::max(g->getCrosslineInicial(), g->getCrosslineFinal());
  return il >= i0 && il <= i1 && xl >= c0 && xl <= c1;
}

} // namespace

namespace {

// Reads the next point of an import file: 1 a point on the lattice, 0 a point to skip, -1 the
// end of the points.
using LeitorDePonto = std::function<int(FILE*, int*, int*, float*)>;

// Two passes over the points: the first finds the lattice, the second sets its nodes (attribute
// 127); the horizon is named after the path.
Horizonte* importa(const char* caminho, double passoTempo, double minimoTempo, const LeitorDePonto& le,
                   Horizonte* (*novo)(const GridVolumetrico&))
{
  FILE* f = std::fopen(caminho, "r");
  if (f == nullptr)
    return nullptr;
  LocalidadeC c;
  Faixas faixas(passoTempo);
  int il, xl, lido;
  float t;
  while ((lido = le(f, &il, &xl, &t)) >= 0)
    if (lido > 0)
      faixas.acrescenta(il, xl, t, minimoTempo);
  Horizonte* h = faixas.vazio ? nullptr : novo(faixas.grid());
  if (h != nullptr) {
    std::rewind(f);
    while ((lido = le(f, &il, &xl, &t)) >= 0)
      if (lido > 0) {
        const int r = faixas.linha(il), col = faixas.coluna(xl);
        h->setAltura(r, col, t);
        h->setAtributo(r, col, 127);
      }
    h->atualizaMalha();
    h->setNome(caminho);
  }
  std::fclose(f);
  return h;
}

} // namespace

Horizonte* Horizonte::importaInlineCrosslineZ(const char* caminho)
{
  auto le = [](FILE* f, int* il, int* xl, float* t) {
    float i, x;
    if (std::fscanf(f, "%f %f %f\n", &i, &x, t) != 3)
      return -1;
    *il = TextoPersistente::truncaInteiro(i);
    *xl = TextoPersistente::truncaInteiro(x);
    return 1;
  };
  return importa(caminho, 10000.0, 0.0, le, novoIndefinido);
}

Horizonte* Horizonte::importaXYZ(const GridVolumetrico* g, const char* caminho)
{
  auto le = [g](FILE* f, int* il, int* xl, float* t) {
    double x, y, z;
    if (std::fscanf(f, "%lf %lf %lf\n", &x, &y, &z) != 3)
      return -1;
    g->getInlineCrosslineMaisProximo(x, y, il, xl);
    *t = static_cast<float>(z);
    return dentroDoGrid(g, *il, *xl) ? 1 : 0;
  };
  return importa(caminho, 100000.0, 0.01, le, novoIndefinido);
}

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
  for (int k = 0; k <= numero; ++k) {
    const Horizonte* h = k < numero ? outros[k] : this;
    const int di = h->grid.getInlineIncremento(), dc = h->grid.getCrosslineIncremento();
    const int deslocLinha = di != 0 ? (h->grid.getInlineInicial() - g.getInlineInicial()) / di : 0;
    const int deslocColuna = dc != 0 ? (h->grid.getCrosslineInicial() - g.getCrosslineInicial()) / dc : 0;
    for (int r = 0; r < h->linhas; ++r)
      for (int col = 0; col < h->colunas; ++col)
        if (h->definido(r, col) && novo->dentro(r + deslocLinha, col + deslocColuna)) {
          novo->setAltura(r + deslocLinha, col + deslocColuna, h->getAltura(r, col));
          novo->setAtributo(r + deslocLinha, col + deslocColuna, h->getAtributo(r, col));
        }
  }
  return novo;
}

// ---- volume sampling and the fill ----

bool Horizonte::setVolume(VolumeUChar* v)
{
  volume = v;
  if (v == nullptr)
    return false;
  const GridVolumetrico& V = *v->getGrid();
  const GridVolumetrico& H = grid;
  const int vi = V.getInlineIncremento(), vc = V.getCrosslineIncremento();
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
  const int passoLinha = H.getInlineIncremento() / vi, passoColuna = H.getCrosslineIncremento() / vc;
  const int baseLinha = (H.getInlineInicial() - V.getInlineInicial()) / vi;
  const int baseColuna = (H.getCrosslineInicial() - V.getCrosslineInicial()) / vc;
  const double t0 = V.getTempoInicial(), dt = V.getTempoIncremento();
  ++versao;
  for (int r = 0; r < linhas; ++r)
    for (int col = 0; col < colunas; ++col) {
      if (!definido(r, col))
        continue;
      const int64_t il = static_cast<int64_t>(r) * passoLinha + baseLinha;
      const int64_t xl = static_cast<int64_t>(col) * passoColuna + baseColuna;
      if (il < 0 || il >= nz || xl < 0 || xl >= ny)
        continue;
      const unsigned char* traco = bytes + (il * ny + xl) * nx;
      // The node's time as a sample index of the volume; outside, the first or last sample.
      const double s = dt != 0 ? (alturas[no(r, col)] - t0) / dt : 0;
      int valor;
      if (!(s > 0))
        valor = traco[0];
      else if (s >= nx - 1)
        valor = traco[nx - 1];
      else {
        const int k = static_cast<int>(s);
        const double w = s - k;
        valor = static_cast<int>((1 - w) * traco[k] + w * traco[k + 1]);
      }
      atributos[no(r, col)] = valor;
    }
  return true;
}

void Horizonte::editaNo(int coluna, int r)
{
  const int linha = linhas - r;
  if (!dentro(linha, coluna) || definido(linha, coluna))
    return;
  atributos[no(linha, coluna)] = MARCADO;
  ++versao;
  int rMin = linha, rMax = linha, cMin = coluna, cMax = coluna;
  const int vizinhos[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
  for (bool marcou = true; marcou;) {
    marcou = false;
    const int r0 = rMin, r1 = rMax, c0 = cMin, c1 = cMax;
    for (int i = r0; i <= r1; ++i)
      for (int j = c0; j <= c1; ++j) {
        if (atributos[no(i, j)] != MARCADO)
          continue;
        for (const auto& d : vizinhos) {
          const int vi = i + d[0], vj = j + d[1];
          if (!dentro(vi, vj))
            continue;
          int& a = atributos[no(vi, vj)];
          if (a >= 0 || a == MARCADO)
            continue;
          a = MARCADO;
          marcou = true;
          // Nodes on the lattice's outermost rows and columns are marked but not visited.
          if (vi > 0 && vi < linhas - 1 && vj > 0 && vj < colunas - 1) {
            rMin = std::min(rMin, vi);
            rMax = std::max(rMax, vi);
            cMin = std::min(cMin, vj);
            cMax = std::max(cMax, vj);
          }
        }
      }
  }
  // Heights from the nodes that were defined before the fill: filled nodes stay marked here.
  std::vector<char> preenchido(static_cast<size_t>(rMax - rMin + 1) * (cMax - cMin + 1), 0);
  std::vector<float> novas(preenchido.size(), 0.0f);
  for (int j = cMin; j <= cMax; ++j)
    for (int i = rMin; i <= rMax; ++i) {
      if (atributos[no(i, j)] != MARCADO)
        continue;
      double soma = 0, pesos = 0;
      for (const auto& d : vizinhos) {
        int vi = i + d[0], vj = j + d[1], distancia = 1;
        while (dentro(vi, vj) && atributos[no(vi, vj)] == MARCADO) {
          vi += d[0];
          vj += d[1];
          ++distancia;
        }
        if (dentro(vi, vj) && atributos[no(vi, vj)] >= 0) {
          const double peso = 1.0 / (static_cast<double>(distancia) * distancia);
          soma += peso * alturas[no(vi, vj)];
          pesos += peso;
        }
      }
      if (pesos > 0) {
        const size_t k = static_cast<size_t>(i - rMin) * (cMax - cMin + 1) + (j - cMin);
        preenchido[k] = 1;
        novas[k] = static_cast<float>(soma / pesos);
      }
    }
  for (int j = cMin; j <= cMax; ++j)
    for (int i = rMin; i <= rMax; ++i) {
      const size_t k = static_cast<size_t>(i - rMin) * (cMax - cMin + 1) + (j - cMin);
      if (preenchido[k])
        setAltura(i, j, novas[k]);
    }
  // Attributes: sampled from the volume, the horizon's lattice taken as the volume's.
  int nx = 0, ny = 0, nz = 0;
  const unsigned char* bytes = nullptr;
  if (volume != nullptr) {
    volume->getDimensoes(&nx, &ny, &nz);
    bytes = volume->getAmostras();
  }
  const double t0 = grid.getTempoInicial(), dt = grid.getTempoIncremento();
  for (int j = cMin; j <= cMax; ++j)
    for (int i = rMin; i <= rMax; ++i) {
      const size_t k = static_cast<size_t>(i - rMin) * (cMax - cMin + 1) + (j - cMin);
      if (!preenchido[k])
        continue;
      int valor = 127;
      if (bytes != nullptr && i < nz && j < ny && nx > 0) {
        const double s = dt != 0 ? std::floor((alturas[no(i, j)] - t0) / dt + 0.5) : 0;
        const int64_t amostra = s < 0 ? 0 : s > nx - 1 ? nx - 1 : static_cast<int64_t>(s);
        valor = bytes[(static_cast<int64_t>(i) * ny + j) * nx + amostra];
      }
      atributos[no(i, j)] = valor;
    }
  // Nodes left without a height, and border nodes marked but not visited, become undefined
  // again.
  for (int i = std::max(0, rMin - 1); i <= std::min(linhas - 1, rMax + 1); ++i)
    for (int j = std::max(0, cMin - 1); j <= std::min(colunas - 1, cMax + 1); ++j)
      if (atributos[no(i, j)] == MARCADO)
        atributos[no(i, j)] = -1;
  for (int i = rMin; i <= rMax; ++i)
    for (int j = cMin; j <= cMax; ++j)
      calculaNormal(i, j);
}

// ---- the mesh ----

void Horizonte::calculaNormal(int linha, int coluna)
{
  if (!definido(linha, coluna))
    return;
  const float h = alturas[no(linha, coluna)];
  const int di = std::max(1, incrementoInline), dc = std::max(1, incrementoCrossline);
  auto altura = [&](int i, int j, bool existe) { return existe && definido(i, j) ? alturas[no(i, j)] : h; };
  const float esquerda = altura(linha, coluna - dc, coluna >= dc);
  const float direita = altura(linha, coluna + dc, coluna < colunas - dc);
  const float gc = (direita - esquerda) / (2.0f * dc);
  const float anterior = altura(linha - di, coluna, linha >= di);
  const float seguinte = altura(linha + di, coluna, linha < linhas - di);
  const float gr = (seguinte - anterior) / (2.0f * di);
  const float s = std::sqrt(gr * gr + gc * gc + 1.0f);
  normalZ[no(linha, coluna)] = gr / s;
  normalY[no(linha, coluna)] = gc / s;
  normalX[no(linha, coluna)] = -1.0f / s;
  ++versao;
}

void Horizonte::calculaAlturaVertice(int linha, int coluna)
{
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
  alturasVertices[no(linha, coluna)] = n > 0 ? soma / n : -1.0f;
  ++versao;
}

void Horizonte::atualizaVerticesVizinhos(int linha, int coluna)
{
  calculaAlturaVertice(linha, coluna);
  calculaAlturaVertice(linha + 1, coluna);
  calculaAlturaVertice(linha, coluna + 1);
  calculaAlturaVertice(linha + 1, coluna + 1);
}

void Horizonte::atualizaMalha()
{
  const int di = std::max(1, incrementoInline), dc = std::max(1, incrementoCrossline);
  incrementoInlineMalha = di;
  incrementoCrosslineMalha = dc;
  for (int r = 0; r < linhas; r += di)
    for (int c = 0; c < colunas; c += dc)
      calculaNormal(r, c);
}

void Horizonte::atualizaMalha(const std::vector<std::pair<int, int>>& nos)
{
  const int di = std::max(1, incrementoInline), dc = std::max(1, incrementoCrossline);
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
    recalcula(n.first, n.second);
    recalcula(n.first - di, n.second);
    recalcula(n.first + di, n.second);
    recalcula(n.first, n.second - dc);
    recalcula(n.first, n.second + dc);
  }
}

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

void Horizonte::atualizaFaixaTempo()
{
  bool algum = false;
  float minimo = 0, maximo = 0;
  const int64_t n = static_cast<int64_t>(linhas) * colunas;
  for (int64_t i = 0; i < n; ++i)
    if (atributos[i] >= 0) {
      if (!algum || alturas[i] < minimo)
        minimo = alturas[i];
      if (!algum || alturas[i] > maximo)
        maximo = alturas[i];
      algum = true;
    }
  grid.setTempoInicial(minimo);
  grid.setTempoFinal(maximo);
  faixaComNos = algum;
}

void Horizonte::atualizaFaixaTempo(const std::vector<std::pair<int, int>>& nos, const std::vector<float>& substituidas)
{
  float minimo = grid.getTempoInicial(), maximo = grid.getTempoFinal();
  bool inteira = !faixaComNos;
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
}

void Horizonte::getDescricao(char* descricao)
{
  std::snprintf(descricao, Item::TAMANHO_DESCRICAO,
                "Nome: %s\nLut1D: %s\nVolume: %s\nIncremento inline: %d\nIncremento crossline: %d\n"
                "Dimensões (xline x inline): %dx%d\nVisualização: %s\n",
                getNome(), lut ? lut->getNome() : "indefinido", volume ? volume->getNome() : "indefinido",
                incrementoInline, incrementoCrossline, colunas, linhas, visualizacao != 0 ? "Altura" : "Valor");
}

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

struct Horizonte::MalhaGL {
  bool valida = false;
  uint64_t versao = 0;
  int incrementoInline = 0, incrementoCrossline = 0;
  float tempoInicial = 0, tempoFinal = 0;
  std::vector<float> vertices, normais, cores, coords;
  std::vector<GLuint> indices;
};

const Horizonte::MalhaGL& Horizonte::malha(int forma)
{
  if (!malhas[forma])
    malhas[forma].reset(new MalhaGL());
  MalhaGL& m = *malhas[forma];
  const int di = std::max(1, incrementoInline), dc = std::max(1, incrementoCrossline);
  const float t0 = grid.getTempoInicial(), t1 = grid.getTempoFinal();
  if (m.valida && m.versao == versao && m.incrementoInline == di && m.incrementoCrossline == dc &&
      (forma == 0 || (m.tempoInicial == t0 && m.tempoFinal == t1)))
    return m;
  m.valida = true;
  m.versao = versao;
  m.incrementoInline = di;
  m.incrementoCrossline = dc;
  m.tempoInicial = t0;
  m.tempoFinal = t1;
  m.vertices.clear();
  m.normais.clear();
  m.cores.clear();
  m.coords.clear();
  m.indices.clear();
  // One vertex per display node: rows 1, 1 + di, ... and columns 1, 1 + dc, ...
  const int nr = linhas > 1 ? (linhas - 1 + di - 1) / di : 0;
  const int nc = colunas > 1 ? (colunas - 1 + dc - 1) / dc : 0;
  const size_t n = static_cast<size_t>(nr) * nc;
  m.vertices.reserve(3 * n);
  m.normais.reserve(3 * n);
  m.coords.reserve(n);
  if (forma == 0)
    m.cores.reserve(4 * n);
  // A flat horizon maps every height to the table's first entry.
  const float f = t1 != t0 ? 0.99f / (t1 - t0) : 0.0f;
  auto acrescenta = [&m](float altura, int r, int c, float alfa, float coord, int64_t i, const Horizonte& h) {
    m.vertices.insert(m.vertices.end(), {altura, float(c), float(r)});
    m.normais.insert(m.normais.end(), {h.normalX[i], h.normalY[i], h.normalZ[i]});
    m.coords.push_back(coord);
    if (alfa >= 0)
      m.cores.insert(m.cores.end(), {1.0f, 1.0f, 1.0f, alfa});
  };
  for (int r = 1; r < linhas; r += di)
    for (int c = 1; c < colunas; c += dc) {
      const int64_t i = no(r, c);
      if (forma == 0) {
        const bool def = atributos[i] >= 0;
        acrescenta(def ? alturas[i] : 0.0f, r, c, def ? 1.0f : 0.0f, def ? atributos[i] / 255.0f : 0.5f, i, *this);
      } else {
        const float v = alturasVertices[i];
        acrescenta(v, r, c, -1.0f, (v - t0) * f, i, *this);
      }
    }
  auto indice = [&](int r, int c) { return static_cast<GLuint>(((r - 1) / di) * nc + (c - 1) / dc); };
  for (int r = 1; r < linhas - di; r += di)
    for (int c = 1; c < colunas - dc; c += dc) {
      if (forma == 0) {
        // The corners in order; an undefined corner becomes a transparent vertex of its own at
        // the mean height of the defined ones.
        const int cantos[4][2] = {{r, c}, {r, c + dc}, {r + di, c + dc}, {r + di, c}};
        float soma = 0;
        int definidos = 0;
        for (const auto& k : cantos)
          if (definido(k[0], k[1])) {
            soma += alturas[no(k[0], k[1])];
            ++definidos;
          }
        if (definidos == 0)
          continue;
        for (const auto& k : cantos) {
          if (definido(k[0], k[1])) {
            m.indices.push_back(indice(k[0], k[1]));
          } else {
            m.indices.push_back(static_cast<GLuint>(m.coords.size()));
            acrescenta(soma / definidos, k[0], k[1], 0.0f, 0.5f, no(k[0], k[1]), *this);
          }
        }
      } else {
        // The cells of the height strips: a defined node whose four vertex heights exist.
        if (!definido(r, c) || alturasVertices[no(r, c)] == -1.0f || alturasVertices[no(r + di, c)] == -1.0f ||
            alturasVertices[no(r, c + dc)] == -1.0f || alturasVertices[no(r + di, c + dc)] == -1.0f)
          continue;
        m.indices.insert(m.indices.end(), {indice(r, c), indice(r + di, c), indice(r + di, c + dc), indice(r, c + dc)});
      }
    }
  return m;
}

void Horizonte::desenhaMalha(int forma, bool comNormais, bool texturizado)
{
  const MalhaGL& m = malha(forma);
  if (m.indices.empty())
    return;
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, m.vertices.data());
  if (comNormais) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, m.normais.data());
  }
  if (forma == 0 && comNormais) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, 0, m.cores.data());
  }
  if (texturizado) {
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(1, GL_FLOAT, 0, m.coords.data());
  }
  glDrawElements(GL_QUADS, static_cast<GLsizei>(m.indices.size()), GL_UNSIGNED_INT, m.indices.data());
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

void Horizonte::empilhaReticulado()
{
  // A vertex (height, column, row) lands on the scene point (height, crossline, inline).
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glTranslated(0, grid.getCrosslineInicial(), grid.getInlineInicial());
  glScaled(1, grid.getCrosslineIncremento(), grid.getInlineIncremento());
}

void Horizonte::desenha(OpcoesDesenho*)
{
  if (atributos == nullptr)
    return;
  const bool texturizado = lut != nullptr;
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_TEXTURE_2D);
  if (texturizado)
    glEnable(GL_TEXTURE_1D);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_NORMALIZE);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glColor4f(1, 1, 1, 1);
  if (texturizado)
    lut->carregaTextura1D();
  empilhaReticulado();
  if (visualizacao == 0) {
    glAlphaFunc(GL_GREATER, 0.5f);
    glEnable(GL_ALPHA_TEST);
    desenhaMalha(0, true, texturizado);
    glDisable(GL_ALPHA_TEST);
  } else if (visualizacao == 1) {
    desenhaMalha(1, true, texturizado);
  }
  glPopMatrix();
  glDisable(GL_TEXTURE_1D);
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_LIGHTING);
  glDisable(GL_NORMALIZE);
}

void Horizonte::desenhaSelecao(OpcoesDesenho*)
{
  if (atributos == nullptr)
    return;
  glPushAttrib(GL_TRANSFORM_BIT);
  empilhaReticulado();
  glPushName(static_cast<GLuint>(ScnManipulatable::getId()));
  glPushName(static_cast<GLuint>(getTipo()));
  desenhaMalha(1, false, false);
  glPopName();
  glPopName();
  glPopMatrix();
  glPopAttrib();
}

void Horizonte::desenhaCurvasDeNivel()
{
  glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_1D);
  glDisable(GL_TEXTURE_2D);
  glLineWidth(4);
  for (const CurvaDeNivel& c : curvas) {
    if (!c.ativa || c.segmentos == nullptr)
      continue;
    if (c.cor == 1)
      glColor3f(1, 0, 0);
    else
      glColor3f(0, 0, 0);
    glBegin(GL_LINES);
    for (int s = 0; s < c.numero; ++s) {
      const float* p = c.segmentos + 4 * s;
      glVertex3f(c.nivel, p[0], p[1]);
      glVertex3f(c.nivel, p[2], p[3]);
    }
    glEnd();
  }
  glPopAttrib();
}
