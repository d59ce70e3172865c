/*
 * Fits two planes, map X and map Y over inline and crossline, from running sums alone, so no trace
 * is kept. acumula takes any position it is given, which makes posicao the filter to apply before
 * it. ajusta then solves the sums for the coefficients, and ponto evaluates them at a node.
 */
#include "AjusteCantos.h"

#include "CamposSegY.h"
#include "SegY.h"

#include <cmath>
#include <cstdint>
#include <limits>

const char* const AjusteCantos::SEM_POSICAO =
    "Nenhum traco vivo tem coordenadas X e Y que fixem o grid (tracos mortos\nou com coordenada nula): os cantos do "
    "grid ficam desconhecidos.";

namespace {

// The trace identification code of a dead trace.
const int TRACO_MORTO = 2;
const int32_t NULO = std::numeric_limits<int32_t>::min();

} // namespace

bool AjusteCantos::posicao(const SegY& leitor, const char* h, double* x, double* y)
{
  if (le16(h + CamposSegY::TR_IDENTIFICACAO) == TRACO_MORTO)
    return false;
  // The null is looked for in the raw words, before the reader turns them into coordinates; the
  // byte positions count from 1, hence the - 1.
  if (le32(h + leitor.getByteCoordX() - 1) == NULO || le32(h + leitor.getByteCoordY() - 1) == NULO)
    return false;
  *x = leitor.getCoordX(h);
  *y = leitor.getCoordY(h);
  return std::isfinite(*x) && std::isfinite(*y);
}

void AjusteCantos::acumula(int inlineNum, int crossline, double x, double y)
{
  // The first position becomes the origin, so it adds zero to every sum but n: inlines 1000 and
  // 1001 enter as 0 and 1.
  if (n == 0) {
    il0 = inlineNum;
    xl0 = crossline;
    x0 = x;
    y0 = y;
  }
  const long double i = static_cast<long double>(inlineNum - il0), j = static_cast<long double>(crossline - xl0);
  const long double u = static_cast<long double>(x) - x0, v = static_cast<long double>(y) - y0;
  ++n;
  si += i;
  sj += j;
  sii += i * i;
  sjj += j * j;
  sij += i * j;
  sx += u;
  sxi += u * i;
  sxj += u * j;
  sy += v;
  syi += v * i;
  syj += v * j;
}

int64_t AjusteCantos::getPosicoes() const { return n; }

bool AjusteCantos::ajusta(int inlineInicial, int inlineFinal, int crosslineInicial, int crosslineFinal)
{
  if (n == 0)
    return false;
  // Centred sums: the spread of the keys and their covariances with the coordinates.
  const long double m = static_cast<long double>(n);
  // Inline offsets 0, 1, 2 give si = 3, sii = 5 and cii = 5 - 9 / 3 = 2.
  const long double cii = sii - si * si / m, cjj = sjj - sj * sj / m, cij = sij - si * sj / m;
  const long double cxi = sxi - sx * si / m, cxj = sxj - sx * sj / m;
  const long double cyi = syi - sy * si / m, cyj = syj - sy * sj / m;
  // Whole keys that changed at all spread by half a line squared or more: below it is rounding.
  const bool variaIl = cii >= 0.5L, variaXl = cjj >= 0.5L;
  const long double det = cii * cjj - cij * cij;
  long double b = 0, c = 0, e = 0, f = 0;
  // The determinant is compared with cii * cjj, so the test does not depend on the survey's size.
  // Nodes (0,0), (1,1), (2,2) make all three spreads 2 and det 0, and are refused.
  if (variaIl && variaXl && det > 1e-9L * cii * cjj) {
    b = (cxi * cjj - cxj * cij) / det;
    c = (cxj * cii - cxi * cij) / det;
    e = (cyi * cjj - cyj * cij) / det;
    f = (cyj * cii - cyi * cij) / det;
  } else if (variaXl && !variaIl && inlineInicial == inlineFinal) {
    // b and e stay 0, as a grid of one inline never needs a slope across inlines.
    c = cxj / cjj;
    f = cyj / cjj;
  } else if (variaIl && !variaXl && crosslineInicial == crosslineFinal) {
    b = cxi / cii;
    e = cyi / cii;
  } else {
    // Positions on a line (or at one node) do not fix a grid that spreads off it.
    return false;
  }
  bx = static_cast<double>(b);
  cx = static_cast<double>(c);
  by = static_cast<double>(e);
  cy = static_cast<double>(f);
  // The plane passes through the mean of the offsets, which gives the constant term once the
  // slopes are known.
  ax = static_cast<double>((sx - b * si - c * sj) / m);
  ay = static_cast<double>((sy - e * si - f * sj) / m);
  return std::isfinite(ax) && std::isfinite(ay) && std::isfinite(bx) && std::isfinite(by) && std::isfinite(cx) &&
         std::isfinite(cy);
}

void AjusteCantos::ponto(int inlineNum, int crossline, double* x, double* y) const
{
  const double i = static_cast<double>(inlineNum - il0), j = static_cast<double>(crossline - xl0);
  *x = x0 + ax + bx * i + cx * j;
  *y = y0 + ay + by * i + cy * j;
}
