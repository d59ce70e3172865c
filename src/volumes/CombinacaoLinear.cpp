/*
 * Decodes two volumes' byte samples to reals, weighs and adds them, and codes the sum again as
 * bytes. The constructor checks the pair and copies all it needs except the codes, which stay
 * behind raw pointers; calcula then depends on no earlier piece, so pieces may come in any order.
 * The result gets its grid and quantiser only through entregaGridEQuantizador.
 */
#include "CombinacaoLinear.h"

#include "ExcecaoBase.h"
#include "Volume.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

// The reals of a piece are made this many at a time (on the stack) before being coded.
const int64_t LOTE_COMBINACAO = 4096;

} // namespace

CombinacaoLinear::CombinacaoLinear(Volume* va, Volume* vb, float ca, float cb) : a(ca), b(cb)
{
  // Containment is asked both ways because one grid could be a mere part of the other.
  if (va == nullptr || vb == nullptr || !va->getGrid()->contemSubGrid(*vb->getGrid()) ||
      !vb->getGrid()->contemSubGrid(*va->getGrid()) || vb->getTamanho() != va->getTamanho())
    throw ExcecaoBase("Os volumes possuem grids incompativeis");
  Quantizador* q1 = va->getQuantizador();
  Quantizador* q2 = vb->getQuantizador();
  for (auto par : {std::make_pair(va, q1), std::make_pair(vb, q2)})
    if (par.second == nullptr) {
      std::string texto = std::string("Volume ") + par.first->getNome() + " nao possui quantizador";
      throw ExcecaoBase(texto.c_str());
    }
  q1->combina(q2, a, b, &quantizador);
  // One entry per possible byte, so calcula decodes a sample with a plain lookup.
  for (int c = 0; c < 256; ++c) {
    tabelaA[c] = q1->tabela(c);
    tabelaB[c] = q2->tabela(c);
  }
  codigosA = va->getAmostras();
  codigosB = vb->getAmostras();
  grid = *va->getGrid();
  va->getDimensoes(&nx, &ny, &nz);
}

int CombinacaoLinear::getNx() const
{
  return nx;
}

int CombinacaoLinear::getNy() const
{
  return ny;
}

int CombinacaoLinear::getNz() const
{
  return nz;
}

int64_t CombinacaoLinear::getTamanho() const
{
  // Widened before multiplying: 2000 x 2000 x 1000 samples would overflow an int.
  const int64_t n = static_cast<int64_t>(nx) * ny * nz;
  return n < 0 ? 0 : n;
}

void CombinacaoLinear::calcula(int64_t inicio, int64_t fim, unsigned char* codigos) const
{
  if (codigosA == nullptr || codigosB == nullptr)
    return;
  float valores[LOTE_COMBINACAO];
  // A piece of 10000 samples goes in lots of 4096, 4096 and 1808; output is offset from inicio,
  // input from the volume's start.
  for (int64_t i = inicio; i < fim; i += LOTE_COMBINACAO) {
    const int64_t n = std::min(LOTE_COMBINACAO, fim - i);
    const unsigned char* c1 = codigosA + i;
    const unsigned char* c2 = codigosB + i;
    for (int64_t k = 0; k < n; ++k)
      valores[k] = a * tabelaA[c1[k]] + b * tabelaB[c2[k]];
    quantizador.quantiza(valores, codigos + (i - inicio), static_cast<int>(n));
  }
}

void CombinacaoLinear::entregaGridEQuantizador(Volume* resultado) const
{
  resultado->setGrid(grid);
  resultado->setQuantizador(&quantizador);
}
