/*
 * Formats text in two passes, one to measure and one to write, and turns axis values into sample
 * indices, snapping a near-whole quotient before any truncation.
 */
#include "textoFormatado.h"

#include "TextoPersistente.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

std::string textoFormatado(const char* formato, ...)
{
  va_list a;
  va_start(a, formato);
  // Measuring consumes the first list, so writing needs its own copy.
  va_list b;
  va_copy(b, a);
  const int n = std::vsnprintf(nullptr, 0, formato, a);
  va_end(a);
  std::string texto(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0)
    std::vsnprintf(&texto[0], texto.size() + 1, formato, b);
  va_end(b);
  return texto;
}

bool indiceNaAmostra(double valor, double inicial, double incremento, int* indice)
{
  if (incremento == 0)
    return false;
  const double k = (valor - inicial) / incremento;
  const double inteiro = std::round(k);
  // Written as a negation so that a NaN quotient is refused too.
  if (!(std::fabs(k - inteiro) <= 1e-4))
    return false;
  *indice = TextoPersistente::truncaInteiro(inteiro);
  return true;
}

int indiceTruncado(double valor, double inicial, double incremento)
{
  int k;
  if (indiceNaAmostra(valor, inicial, incremento, &k))
    return k;
  return incremento == 0 ? 0 : TextoPersistente::truncaInteiro((valor - inicial) / incremento);
}
