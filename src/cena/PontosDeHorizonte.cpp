/*
 * Writes a horizon's defined nodes to a text file, one node a line, and builds a new horizon from
 * such a file. The exports walk rows and columns and differ in the first two numbers: inline and
 * crossline, or the map position a grid gives for them. Both imports share importa, which takes a
 * reader function for the line format and goes through the stream twice: Faixas first gathers
 * ranges and steps, then turns the points of the second pass into rows and columns. The reader has
 * to return the same points on both passes.
 */
#include "PontosDeHorizonte.h"

#include "abreParaLeitura.h"
#include "GravacaoArquivo.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "LocalidadeC.h"
#include "TextoPersistente.h"
#include "limitaInt.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>

bool PontosDeHorizonte::exportaInlineCrosslineZ(Horizonte& h, const char* caminho, std::string* erro)
{
  return GravacaoArquivo::grava(caminho, [&h](FILE* f) {
    const GridVolumetrico& grid = *h.getGrid();
    // The decimal separator of fprintf follows the current locale, so this guard has to live until
    // the last point is written.
    LocalidadeC c;
    for (int r = 0; r < h.getLinhas(); ++r)
      for (int col = 0; col < h.getColunas(); ++col)
        if (h.getAtributo(r, col) >= 0)
          // In 64 bits: an imported grid may have increments whose products leave the int range.
          std::fprintf(f, "%lld %lld %f\n",
                       grid.getInlineInicial() + static_cast<long long>(r) * grid.getInlineIncremento(),
                       grid.getCrosslineInicial() + static_cast<long long>(col) * grid.getCrosslineIncremento(),
                       h.getAltura(r, col));
    return true;
  }, erro);
}

bool PontosDeHorizonte::exportaXYZ(Horizonte& h, const GridVolumetrico* g, const char* caminho, std::string* erro)
{
  return GravacaoArquivo::grava(caminho, [&h, g](FILE* f) {
    const GridVolumetrico& grid = *h.getGrid();
    LocalidadeC c;
    for (int r = 0; r < h.getLinhas(); ++r)
      for (int col = 0; col < h.getColunas(); ++col)
        if (h.getAtributo(r, col) >= 0) {
          double x, y;
          // The products are formed in 64 bits, so that they cannot overflow before limitaInt
          // handles them. Two grids are at work: the line numbers come from the horizon's own
          // grid, the map position from g.
          g->getXY(limitaInt(grid.getInlineInicial() + static_cast<int64_t>(r) * grid.getInlineIncremento()),
                   limitaInt(grid.getCrosslineInicial() + static_cast<int64_t>(col) * grid.getCrosslineIncremento()),
                   &x, &y);
          std::fprintf(f, "%lf %lf %f\n", x, y, h.getAltura(r, col));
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
  // INT_MAX stands for no step found. It stays when a coordinate is the same in the whole file;
  // the offsets are then 0 and linha or coluna gives 0.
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
      // The step is the smallest change between consecutive points, not between sorted values:
      // inlines 100, 100, 102, 106 give changes 0, 2 and 4, so the step is 2.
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

  // Offset divided by step: with minimum 100 and step 2, inline 106 is row 3. The division drops
  // the remainder, so a point between two nodes goes to the lower one.
  int linha(int il) const { return static_cast<int>((static_cast<int64_t>(il) - inlineMin) / passoInline); }
  int coluna(int xl) const { return static_cast<int>((static_cast<int64_t>(xl) - crosslineMin) / passoCrossline); }
};

bool dentroDoGrid(const GridVolumetrico* g, int il, int xl)
{
  // The ends are sorted first because a grid may be numbered downwards, with its initial value
  // above its final one.
  const int i0 = std::min(g->getInlineInicial(), g->getInlineFinal());
  const int i1 = std::max(g->getInlineInicial(), g->getInlineFinal());
  const int c0 = std::min(g->getCrosslineInicial(), g->getCrosslineFinal());
  const int c1 = std::max(g->getCrosslineInicial(), g->getCrosslineFinal());
  return il >= i0 && il <= i1 && xl >= c0 && xl <= c1;
}


// Reads the next point of an import file: 1 a point on the lattice, 0 a point to skip, -1 the
// end of the points.
using LeitorDePonto = std::function<int(FILE*, int*, int*, float*)>;

// Two passes over the points: the first finds the lattice, the second sets its nodes (attribute
// 127); the horizon is named after the path.
Horizonte* importa(const char* caminho, double passoTempo, double minimoTempo, const LeitorDePonto& le)
{
  FILE* f = abreStreamParaLeitura(caminho);
  if (f == nullptr)
    return nullptr;
  LocalidadeC c;
  Faixas faixas(passoTempo);
  int il, xl, lido;
  float t;
  while ((lido = le(f, &il, &xl, &t)) >= 0)
    if (lido > 0)
      faixas.acrescenta(il, xl, t, minimoTempo);
  Horizonte* h = faixas.vazio ? nullptr : Horizonte::novoIndefinido(faixas.grid());
  if (h != nullptr) {
    std::rewind(f);
    while ((lido = le(f, &il, &xl, &t)) >= 0)
      if (lido > 0) {
        const int r = faixas.linha(il), col = faixas.coluna(xl);
        // When two points fall on one node, the later line replaces the earlier.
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

Horizonte* PontosDeHorizonte::importaInlineCrosslineZ(const char* caminho)
{
  auto le = [](FILE* f, int* il, int* xl, float* t) {
    float i, x;
    // A line without three numbers ends the reading just as the end of the file does; points after
    // it are not read. Inline and crossline are scanned as reals, so "1200.00" is accepted too.
    if (std::fscanf(f, "%f %f %f\n", &i, &x, t) != 3)
      return -1;
    *il = TextoPersistente::truncaInteiro(i);
    *xl = TextoPersistente::truncaInteiro(x);
    return 1;
  };
  return importa(caminho, 10000.0, 0.0, le);
}

Horizonte* PontosDeHorizonte::importaXYZ(const GridVolumetrico* g, const char* caminho)
{
  auto le = [g](FILE* f, int* il, int* xl, float* t) {
    double x, y, z;
    if (std::fscanf(f, "%lf %lf %lf\n", &x, &y, &z) != 3)
      return -1;
    g->getInlineCrosslineMaisProximo(x, y, il, xl);
    *t = static_cast<float>(z);
    // Off the grid the answer is 0, which skips this point and lets the reading continue.
    return dentroDoGrid(g, *il, *xl) ? 1 : 0;
  };
  // Time changes up to 0.01 are ignored when looking for the step, and 100000 remains the step if
  // none qualifies.
  return importa(caminho, 100000.0, 0.01, le);
}
