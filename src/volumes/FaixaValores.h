// The range of a volume's sample values as the user sees it: the smallest and largest finite
// value, with the samples that are not numbers (NaN) and the infinite ones counted apart, so
// that one such sample neither hides the range nor makes it infinite. Ranges of parts of a
// volume (threads, traces) are joined in any order and give the same result.
#ifndef FAIXAVALORES_H
#define FAIXAVALORES_H

#include <cstddef>
#include <cstdint>

class FaixaValores {
public:
  // n values into the range and the counts.
  void acumula(const float* valores, size_t n);
  // n 4-byte floats of the other byte order (each word's bytes reversed), at any alignment: as
  // acumula on the words reversed.
  void acumulaInvertidos(const void* palavras, size_t n);
  void acumula(float valor);
  // Another range (of other samples) joined to this one.
  void junta(const FaixaValores& outra);

  // Some finite value was seen; getMenor and getMaior are then its range (a zero of either sign
  // is given as +0), otherwise FLT_MAX and -FLT_MAX.
  bool temFinitos() const;
  float getMenor() const;
  float getMaior() const;
  int64_t getNaN() const;
  int64_t getMaisInfinito() const;
  int64_t getMenosInfinito() const;
  // NaN, +inf and -inf samples together.
  int64_t getNaoFinitos() const;

private:
  // A part's range and counts joined to these.
  void soma(float menorParte, float maiorParte, int64_t nanParte, int64_t maisParte, int64_t menosParte);

  float menor = 3.40282347e+38f;
  float maior = -3.40282347e+38f;
  int64_t nan = 0;
  int64_t maisInfinito = 0;
  int64_t menosInfinito = 0;
};

#endif
