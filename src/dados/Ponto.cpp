/*
 * Componentwise arithmetic on points taken and returned by value, with normaliza building on
 * norma.
 */
#include "Ponto.h"

#include <cmath>

Ponto Ponto::produtoVetorial(Ponto a, Ponto b)
{
  return Ponto(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float Ponto::norma(Ponto p)
{
  return static_cast<float>(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z));
}

Ponto Ponto::soma(Ponto a, Ponto b)
{
  return Ponto(a.x + b.x, a.y + b.y, a.z + b.z);
}

Ponto Ponto::subtrai(Ponto a, Ponto b)
{
  return Ponto(a.x - b.x, a.y - b.y, a.z - b.z);
}

Ponto Ponto::escala(float s, Ponto p)
{
  return Ponto(s * p.x, s * p.y, s * p.z);
}

Ponto Ponto::normaliza(Ponto p)
{
  const float n = norma(p);
  // The test is on the rounded float length, so a vector too short for single precision also comes
  // back unchanged.
  if (n == 0.0f)
    return p;
  return Ponto(p.x / n, p.y / n, p.z / n, p.selecionado);
}
