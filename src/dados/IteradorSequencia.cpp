/*
 * Walks an indexed sequence by an integer position, asking for its size at each check, so a change
 * of size is noticed. The sequence is not owned and must outlive the cursor.
 */
#include "IteradorSequencia.h"

#include "AmostrasIndexadas.h"
#include "ExcecaoIterador.h"

IteradorSequencia::IteradorSequencia(AmostrasIndexadas* sequencia_) : sequencia(sequencia_), posicao(0) {}

IteradorSequencia::~IteradorSequencia() = default;

void IteradorSequencia::inicio()
{
  posicao = 0;
}

void IteradorSequencia::avanca()
{
  // Moves without a check; reading past the end is what throws.
  ++posicao;
}

bool IteradorSequencia::fim()
{
  return posicao >= sequencia->getTamanho();
}

void IteradorSequencia::verificaPosicao()
{
  int tamanho = sequencia->getTamanho();
  if (posicao < 0 || posicao >= tamanho)
    throw ExcecaoIterador(posicao, tamanho);
}

unsigned char IteradorSequencia::getByte()
{
  verificaPosicao();
  return sequencia->getCodigo(posicao);
}

float IteradorSequencia::getValor()
{
  verificaPosicao();
  return sequencia->getValorReal(posicao);
}
