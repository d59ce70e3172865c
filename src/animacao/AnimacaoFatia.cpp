/*
 * Plays a slice along its axis by converting a range of lines to positions and wrapping inside it.
 * configura sets the range, iniciaAnimacao attaches the slice, and executaPasso moves it when a
 * frame is due. Moves set the slice's position and then notify its observers.
 */
#include "AnimacaoFatia.h"

#include "Fatia.h"
#include "limitaInt.h"

AnimacaoFatia::AnimacaoFatia()
    : posicao(0), numLinhas(0), primeiraPosicao(0), ultimaPosicao(0), linhasPorPasso(1), passo(1), numPosicoes(1),
      moveuFlag(false)
{
  setNome("Animação Fatia ");
}

void AnimacaoFatia::configura(int p, int l, int primeiraLinha, int ultimaLinha, int s)
{
  setPeriodo(p);
  linhasPorPasso = l;
  // A step below one line (an axis sampled in fractions of a unit) would divide by zero.
  passo = s < 1 ? 1 : s;
  primeiraPosicao = (primeiraLinha - 1) / passo;
  ultimaPosicao = (ultimaLinha - 1) / passo;
  const int64_t n = (static_cast<int64_t>(ultimaLinha) - primeiraLinha) / passo + 1;
  // An inverted range counts as one position, keeping the wrap's divisor above zero.
  numPosicoes = n < 1 ? 1 : limitaInt(n);
  ajustaPosicao();
}

void AnimacaoFatia::getConfiguracao(int* p, int* l, int* primeiraLinha, int* ultimaLinha, int* s) const
{
  if (p != nullptr)
    *p = periodo;
  if (l != nullptr)
    *l = linhasPorPasso;
  if (primeiraLinha != nullptr)
    *primeiraLinha = limitaInt(static_cast<int64_t>(primeiraPosicao) * passo + 1);
  if (ultimaLinha != nullptr)
    *ultimaLinha = limitaInt(static_cast<int64_t>(ultimaPosicao) * passo + 1);
  if (s != nullptr)
    *s = passo;
}

int AnimacaoFatia::getNumLinhas() const
{
  return numLinhas;
}

int AnimacaoFatia::getPosicao() const
{
  return posicao;
}

bool AnimacaoFatia::moveu() const
{
  return moveuFlag;
}

void AnimacaoFatia::move(int p)
{
  posicao = p;
  moveuFlag = true;
  Fatia* fatia = getFatia();
  if (fatia == nullptr)
    return;
  fatia->setPosicao(posicao);
  fatia->notificaObservadores(nullptr);
}

void AnimacaoFatia::vaiParaInicio()
{
  move(primeiraPosicao);
}

void AnimacaoFatia::vaiParaFim()
{
  move(ultimaPosicao);
}

void AnimacaoFatia::ajustaPosicao()
{
  Fatia* fatia = getFatia();
  if (fatia == nullptr)
    return;
  int p = fatia->getPosicao();
  if (p < primeiraPosicao || p > ultimaPosicao)
    p = primeiraPosicao;
  posicao = p;
  fatia->setPosicao(posicao);
  fatia->notificaObservadores(nullptr);
}

void AnimacaoFatia::iniciaAnimacao(Fatia* f, int n)
{
  defineFatia(f);
  numLinhas = n;
  // Needs the slice defined above, whose position it reads.
  ajustaPosicao();
  iniciaCom(f);
}

void AnimacaoFatia::executaPasso()
{
  moveuFlag = false;
  if (!exigeFatia())
    return;
  if (quadroDevido()) {
    const int64_t avanco = static_cast<int64_t>(linhasPorPasso) * direcao;
    // In a range 10 to 14, moving 3 from 13 wraps to 11, and moving back 1 from 10 wraps to 14.
    move(static_cast<int>(restoPositivo(posicao - primeiraPosicao + avanco, numPosicoes) + primeiraPosicao));
  }
  notificaObservadores(nullptr);
}
