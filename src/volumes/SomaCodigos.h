// The figures of one-byte codes being written (a quantised copy): the sum of the squares of
// (code - 127), the smallest and the largest code, gathered over the traces of a block that a
// writing then adds to its file's figures.
#ifndef SOMACODIGOS_H
#define SOMACODIGOS_H

#include <cstdint>

class SomaCodigos {
public:
  // Adds n codes to the figures.
  void conta(const unsigned char* v, int n);

  int64_t getCodigos() const { return codigos; }
  int64_t getSomaQuadrados() const { return somaQuadrados; }
  unsigned char getMenor() const { return menor; }
  unsigned char getMaior() const { return maior; }

private:
  int64_t codigos = 0;
  int64_t somaQuadrados = 0;
  unsigned char menor = 255;
  unsigned char maior = 0;
};

#endif
