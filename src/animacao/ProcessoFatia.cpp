/*
 * Keeps the time and the slice for a player built on it: iniciaCom stores the slice and stamps the
 * clock, exigeFatia opens a step, and quadroDevido decides whether that step draws or waits. The
 * slice's raw pointer travels with a weak life token that is tested before the pointer is used.
 */
#include "ProcessoFatia.h"

#include "ExcecaoBase.h"
#include "Fatia.h"
#include "Relogio.h"

#include <cmath>

ProcessoFatia::ProcessoFatia()
    : direcao(1), periodo(0), periodoTicks(0.0f), ultimoTick(0), fatia(nullptr), fatiaPerdida(false)
{
}

void ProcessoFatia::defineFatia(Fatia* f)
{
  fatia = f;
  vidaFatia = f != nullptr ? f->getVida() : std::weak_ptr<bool>();
  fatiaPerdida = false;
}

Fatia* ProcessoFatia::getFatia()
{
  // fatiaPerdida lets exigeFatia tell a slice deleted during play from one never given, which
  // throws.
  if (fatia != nullptr && !Observavel::existe(vidaFatia)) {
    fatia = nullptr;
    fatiaPerdida = true;
  }
  return fatia;
}

void ProcessoFatia::setDirecao(int d)
{
  direcao = d == -1 ? -1 : 1;
}

void ProcessoFatia::setPeriodo(int p)
{
  periodo = p < 0 ? 0 : p;
  // Milliseconds are the clock's own ticks.
  periodoTicks = static_cast<float>(static_cast<int64_t>(periodo) * 1000 / 1000);
}

void ProcessoFatia::getNome(char* nome) const
{
  const bool existe = fatia != nullptr && Observavel::existe(vidaFatia);
  getNomeCom(existe ? fatia->getNome() : "", nome);
}

int64_t ProcessoFatia::restoPositivo(int64_t a, int64_t n)
{
  // The remainder takes the dividend's sign: -1 % 5 gives -1, which becomes 4.
  const int64_t r = a % n;
  return r < 0 ? r + n : r;
}

void ProcessoFatia::iniciaCom(Fatia* f)
{
  defineFatia(f);
  direcao = 1;
  ultimoTick = Relogio::agoraMs();
  iniciaOuLanca();
}

bool ProcessoFatia::exigeFatia()
{
  if (getFatia() != nullptr)
    return true;
  termina();
  if (fatiaPerdida)
    return false;
  throw ExcecaoBase();
}

bool ProcessoFatia::quadroDevido()
{
  const int64_t agora = Relogio::agoraMs();
  if (static_cast<float>(agora - ultimoTick) >= periodoTicks) {
    // Counted from now, so late frames are not caught up: with a period of 100 and a last tick of
    // 1000, a step at 1250 makes the next due at 1350.
    ultimoTick = agora;
    return true;
  }
  aguardaAte(ultimoTick + static_cast<int64_t>(std::ceil(periodoTicks)));
  return false;
}
