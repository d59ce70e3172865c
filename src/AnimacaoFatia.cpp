/*
 * Steps a slice through a cyclic range of positions, one move whenever the period has passed.
 * configura turns line numbers counted from 1 into positions counted from 0, iniciaAnimacao
 * attaches the slice and starts the clock, and each executaPasso either moves or asks to wait.
 * Moves go through move(), which updates the slice and tells its observers.
 */
#include "AnimacaoFatia.h"

#include "ExcecaoBase.h"
#include "Fatia.h"
#include "Relogio.h"
#include "limitaInt.h"

#include <cmath>

namespace {

// The remainder in 0 .. n - 1, for negative dividends too.
int64_t restoPositivo(int64_t a, int64_t n)
{
  const int64_t r = a % n;
  // The % operator keeps the dividend's sign: -3 % 10 is -3, which becomes 7.
  return r < 0 ? r + n : r;
}

} // namespace

AnimacaoFatia::AnimacaoFatia()
    : posicao(0), direcao(1), periodo(0), periodoTicks(0.0f), ultimoTick(0), numLinhas(0), primeiraPosicao(0),
      ultimaPosicao(0), linhasPorPasso(1), passo(1), numPosicoes(1), moveuFlag(false), fatia(nullptr)
{
  setNome("Animação Fatia ");
}

void AnimacaoFatia::configura(int p, int l, int primeiraLinha, int ultimaLinha, int s)
{
  periodo = p < 0 ? 0 : p;
  periodoTicks = static_cast<float>(static_cast<int64_t>(periodo) * 1000 / 1000);
  linhasPorPasso = l;
  // A step below one line (an axis sampled in fractions of a unit) would divide by zero.
  passo = s < 1 ? 1 : s;
  primeiraPosicao = (primeiraLinha - 1) / passo;
  ultimaPosicao = (ultimaLinha - 1) / passo;
  const int64_t n = (static_cast<int64_t>(ultimaLinha) - primeiraLinha) / passo + 1;
  // A reversed range still counts as one position, since the count is the divisor in executaPasso.
  numPosicoes = n < 1 ? 1 : limitaInt(n);
  ajustaPosicao();
}

void AnimacaoFatia::getConfiguracao(int* p, int* l, int* primeiraLinha, int* ultimaLinha, int* s) const
{
  if (p != nullptr)
    *p = periodo;
  if (l != nullptr)
    *l = linhasPorPasso;
  // Answers the line where the position begins, not the one configured: a last line of 100 with a
  // step of 10 comes back as 91.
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

void AnimacaoFatia::setDirecao(int d)
{
  // Anything but -1, zero included, means forwards.
  direcao = d == -1 ? -1 : 1;
}

void AnimacaoFatia::move(int p)
{
  posicao = p;
  moveuFlag = true;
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
  if (fatia == nullptr)
    return;
  int p = fatia->getPosicao();
  // The slice's own position is kept when it lies in the range; otherwise the animation begins at
  // the first one.
  if (p < primeiraPosicao || p > ultimaPosicao)
    p = primeiraPosicao;
  posicao = p;
  fatia->setPosicao(posicao);
  fatia->notificaObservadores(nullptr);
}

void AnimacaoFatia::iniciaAnimacao(Fatia* f, int n)
{
  fatia = f;
  numLinhas = n;
  direcao = 1;
  ajustaPosicao();
  // Counting from now makes the first move wait a full period.
  ultimoTick = Relogio::agoraMs();
  iniciaOuLanca();
}

void AnimacaoFatia::executaPasso()
{
  moveuFlag = false;
  if (fatia == nullptr) {
    termina();
    throw ExcecaoBase();
  }
  const int64_t agora = Relogio::agoraMs();
  if (static_cast<float>(agora - ultimoTick) >= periodoTicks) {
    const int64_t avanco = static_cast<int64_t>(linhasPorPasso) * direcao;
    // Restarting from the present time, not from the due time, means a late step makes one move
    // and does not catch up on missed ones.
    ultimoTick = agora;
    // The remainder wraps both ways: with positions 0 to 9, one forwards from 9 gives 0 and one
    // backwards from 0 gives 9.
    move(static_cast<int>(restoPositivo(posicao - primeiraPosicao + avanco, numPosicoes) + primeiraPosicao));
  } else {
    aguardaAte(ultimoTick + static_cast<int64_t>(std::ceil(periodoTicks)));
  }
  // Observers are told even when nothing moved; moveu() tells the two cases apart.
  notificaObservadores(nullptr);
}

void AnimacaoFatia::getNome(char* nome) const
{
  getNomeCom(fatia != nullptr ? fatia->getNome() : "", nome);
}
