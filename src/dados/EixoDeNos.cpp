/*
 * Converts between node indices and scene positions on one grid axis, from three values copied out
 * of the grid.
 */
#include "EixoDeNos.h"

#include "GridVolumetrico.h"

#include <climits>
#include <cmath>

EixoDeNos::EixoDeNos(double primeiro, double incremento, int numero)
    : primeiro(primeiro), incremento(incremento), numero(numero)
{
}

EixoDeNos EixoDeNos::inlines(const GridVolumetrico& g)
{
  return EixoDeNos(g.getInlineInicial(), g.getInlineIncremento(), g.getNumInlines());
}

EixoDeNos EixoDeNos::crosslines(const GridVolumetrico& g)
{
  return EixoDeNos(g.getCrosslineInicial(), g.getCrosslineIncremento(), g.getNumCrosslines());
}

EixoDeNos EixoDeNos::tempos(const GridVolumetrico& g)
{
  return EixoDeNos(g.getTempoInicial(), g.getTempoIncremento(), g.getNumTempos());
}

double EixoDeNos::posicao(double k) const
{
  return primeiro + k * incremento;
}

int EixoDeNos::indice(double v) const
{
  if (incremento == 0)
    return 0;
  // Adding 0.5 before the floor picks the nearest node, a tie going to the higher index: with
  // primeiro 100 and incremento 2, 103 gives 2 and 102.9 gives 1.
  const double k = std::floor((v - primeiro) / incremento + 0.5);
  // Negated so that a NaN is caught too (it answers INT_MIN); converting it or an out-of-range
  // double to int is undefined.
  if (!(k > INT_MIN && k < INT_MAX))
    return k > 0 ? INT_MAX : INT_MIN;
  return static_cast<int>(k);
}

double EixoDeNos::noMaisProximo(double v) const
{
  if (incremento == 0)
    return primeiro;
  return std::floor((v - primeiro) / incremento + 0.5) * incremento + primeiro;
}

double EixoDeNos::inicioDasCelulas() const
{
  return posicao(-0.5);
}

double EixoDeNos::fimDasCelulas() const
{
  return posicao(numero - 0.5);
}

int EixoDeNos::getNumero() const
{
  return numero;
}
