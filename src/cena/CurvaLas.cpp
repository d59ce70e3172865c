/*
 * Keeps the values and the null flags in two vectors of equal length that share one index;
 * calculaMaximo has to run after the samples change, since getMaximo only returns the stored
 * result.
 */
#include "CurvaLas.h"

#include <cmath>

CurvaLas::CurvaLas() : maximo(0.0) {}

void CurvaLas::setNumAmostras(int n)
{
  // Assign overwrites every element, so samples set before also become null with value 0; maximo
  // keeps its old figure until calculaMaximo runs.
  nulos.assign(static_cast<size_t>(n), 1);
  valores.assign(static_cast<size_t>(n), 0.0);
}

int CurvaLas::getNumAmostras() const { return static_cast<int>(valores.size()); }
void CurvaLas::setNome(const char* n) { nome = n != nullptr ? n : ""; }
const char* CurvaLas::getNome() const { return nome.c_str(); }
void CurvaLas::setDescricao(const char* d) { descricao = d != nullptr ? d : ""; }
const char* CurvaLas::getDescricao() const { return descricao.c_str(); }
void CurvaLas::setNulo(int i, bool nulo) { nulos[static_cast<size_t>(i)] = nulo ? 1 : 0; }
bool CurvaLas::isNulo(int i) const { return nulos[static_cast<size_t>(i)] != 0; }
void CurvaLas::setValor(int i, double valor) { valores[static_cast<size_t>(i)] = valor; }
double CurvaLas::getValor(int i) const { return valores[static_cast<size_t>(i)]; }
double CurvaLas::getMaximo() const { return maximo; }

void CurvaLas::calculaMaximo()
{
  maximo = 0.0;
  for (size_t i = 0; i < valores.size(); ++i)
    if (nulos[i] == 0 && std::fabs(valores[i]) > maximo)
      maximo = std::fabs(valores[i]);
}
