// One curve of a LAS file: n samples, each a value or null, its mnemonic and description, and
// the largest absolute value of its non-null samples.
#ifndef CURVALAS_H
#define CURVALAS_H

#include <string>
#include <vector>

class CurvaLas {
public:
  // No samples, maximum 0.
  CurvaLas();

  // Resizes; new samples are null.
  void setNumAmostras(int n);
  int getNumAmostras() const;
  void setNome(const char* nome);
  const char* getNome() const;
  void setDescricao(const char* descricao);
  const char* getDescricao() const;
  void setNulo(int i, bool nulo);
  bool isNulo(int i) const;
  void setValor(int i, double valor);
  double getValor(int i) const;
  // The largest absolute value over the non-null samples; 0 when every sample is null.
  void calculaMaximo();
  double getMaximo() const;

private:
  std::vector<unsigned char> nulos;
  std::vector<double> valores;
  std::string nome;
  std::string descricao;
  double maximo;
};

#endif
