// Real sample values to byte codes and back: uniform (codes 0 to 255 over [lower, upper]) or
// symmetric (127 for values near zero, the same scale for both signs, codes 0 to 254).
#ifndef QUANTIZADOR_H
#define QUANTIZADOR_H

#include <cstdio>

class Quantizador {
public:
  // Thresholds 0 and 255, source range 0 to 255, uniform.
  Quantizador();
  Quantizador(float limiarInferior, float limiarSuperior, float menorValorOriginal, float maiorValorOriginal,
              int simetrico);
  // Copies the five values; the copy builds its own table when it needs one.
  Quantizador(const Quantizador& outro);
  Quantizador& operator=(const Quantizador& outro);
  // Reads the five-line text block; a line that does not match throws
  // ExcecaoCargaObjetoPersistente ("Quantizador" and the line's key).
  explicit Quantizador(FILE* arquivo);
  virtual ~Quantizador();

  // Writes the five-line text block ("Limiar Inferior: %f" ... "Simetrico: %d").
  void imprime(FILE* arquivo) const;

  float getLimiarInferior() const;
  float getLimiarSuperior() const;
  float getMenorValorOriginal() const;
  float getMaiorValorOriginal() const;
  bool isSimetrico() const;
  // The setters discard a table already built, so that it is rebuilt from the new values.
  void setLimiarInferior(float valor);
  void setLimiarSuperior(float valor);
  void setMenorValorOriginal(float valor);
  void setMaiorValorOriginal(float valor);
  void setSimetrico(int simetrico);

  // Codes n values. Every input gives a defined code: equal thresholds code a value by which
  // side of them it lies on, and NaN gives 0 (uniform) or 127 (symmetric).
  void quantiza(const float* valores, unsigned char* codigos, int n) const;
  // The value that code k (0..255) stands for, computed each time: the centre of the values
  // quantiza gives that code, or the threshold for a code only a threshold reaches (uniform
  // 255, symmetric 0 and 254; symmetric 127 is 0).
  float desquantiza(int k) const;
  // The same from a 256-entry table built on the first call (a code outside 0..255 is taken as
  // the nearest of them).
  float tabela(int k);
  // Describes a x (values of this quantiser) + b x (values of the second) in resultado.
  void combina(const Quantizador* segundo, float a, float b, Quantizador* resultado) const;
  // A description into a caller's buffer of 1024 bytes.
  void getDescricao(char* descricao) const;

private:
  void descartaTabela();

  float limiarInferior;
  float limiarSuperior;
  float menorValorOriginal;
  float maiorValorOriginal;
  int simetrico;
  float* tabelaValores;
};

#endif
