/*
 * Refreshes a well's data on request or at an interval, with verifica doing the work for both.
 * executaPasso picks between a pending request, a due check and waiting, and the recorded check
 * time sets when the next one falls due.
 */
#include "AtualizacaoPoco.h"

#include "Poco.h"
#include "Relogio.h"
#include "kel.h"

AtualizacaoPoco::AtualizacaoPoco()
    : poco(nullptr), automatico(false), intervalo(0), ultimaVerificacao(0), ultimaAtualizacao(0), forcar(false)
{
  setNome("Atualizacao de dados de Poco ");
}

AtualizacaoPoco::AtualizacaoPoco(Poco* p) : AtualizacaoPoco()
{
  poco = p;
  automatico = true;
  intervalo = 60;
}

void AtualizacaoPoco::setPoco(Poco* p)
{
  poco = p;
}

void AtualizacaoPoco::configura(bool a, int i)
{
  automatico = a;
  intervalo = i;
}

void AtualizacaoPoco::getConfiguracao(Poco** p, bool* a, int* i) const
{
  if (p != nullptr)
    *p = poco;
  if (a != nullptr)
    *a = automatico;
  if (i != nullptr)
    *i = intervalo;
}

void AtualizacaoPoco::getHorarios(int64_t* verificacao, int64_t* atualizacao) const
{
  if (verificacao != nullptr)
    *verificacao = ultimaVerificacao;
  if (atualizacao != nullptr)
    *atualizacao = ultimaAtualizacao;
}

void AtualizacaoPoco::solicitaAtualizacao()
{
  forcar = true;
  KelIdleWake();
}

void AtualizacaoPoco::verifica()
{
  if (poco == nullptr)
    return;
  // Recorded before the refresh, so an attempt that finds nothing still restarts the interval.
  ultimaVerificacao = Relogio::agoraSegundos();
  if (poco->atualizaDados()) {
    // Read again because the refresh itself may take time.
    const int64_t agora = Relogio::agoraSegundos();
    ultimaVerificacao = agora;
    ultimaAtualizacao = agora;
  }
  notificaObservadores(nullptr);
}

void AtualizacaoPoco::executaPasso()
{
  if (poco == nullptr) {
    aguardaAte(SEM_PRAZO);
    return;
  }
  if (forcar) {
    // Cleared first, so an exception from the check does not leave the request pending.
    forcar = false;
    verifica();
    return;
  }
  // With the last check at 1000, interval 60 and now 1045, the wait is 15 seconds.
  const int64_t agora = Relogio::agoraSegundos();
  if (automatico && agora - ultimaVerificacao >= intervalo) {
    verifica();
    return;
  }
  // The next automatic check, on the monotonic clock the scheduler sleeps by.
  aguardaAte(automatico ? Relogio::agoraMs() + (ultimaVerificacao + intervalo - agora) * 1000 : SEM_PRAZO);
}
