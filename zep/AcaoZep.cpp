#include "AcaoZep.h"

#include "zepOrb.h"

#include <omniORB4/CORBA.h>

#include <exception>
#include <utility>

namespace {

thread_local std::shared_ptr<AcaoZep> atual;

} // namespace

AcaoZep::Vigente::Vigente() : acao(atual ? atual : std::make_shared<AcaoZep>()), anterior(atual)
{
  atual = acao;
}

AcaoZep::Vigente::Vigente(std::shared_ptr<AcaoZep> a) : acao(std::move(a)), anterior(atual)
{
  if (!acao)
    acao = std::make_shared<AcaoZep>();
  atual = acao;
}

AcaoZep::Vigente::~Vigente()
{
  atual = std::move(anterior);
}

std::shared_ptr<AcaoZep> AcaoZep::daThread()
{
  return atual;
}

bool AcaoZep::esgotada() const
{
  std::lock_guard<std::mutex> l(m);
  return semTempo;
}

long AcaoZep::inicia()
{
  std::lock_guard<std::mutex> l(m);
  if (semTempo)
    return 0;
  const Relogio::time_point agora = Relogio::now();
  if (pendentes == 0)
    esperaDesde = agora;
  const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(
      esperaDesde + std::chrono::milliseconds(ZEP_TEMPO_CHAMADA_MS) - agora);
  if (resta.count() <= 0) {
    semTempo = true;
    return 0;
  }
  ++pendentes;
  return static_cast<long>(resta.count());
}

void AcaoZep::termina(bool respondeu, bool esgotou)
{
  std::lock_guard<std::mutex> l(m);
  --pendentes;
  if (respondeu)
    esperaDesde = Relogio::now();
  if (esgotou)
    semTempo = true;
}

// The broker keeps a wait per thread only for threads it knows: a thread of the program's own
// is made known for the request's time.
struct AcaoZep::Pedido::Thread {
  omni_thread::ensure_self eu;
};

AcaoZep::Pedido::Pedido() : acao(atual ? atual : std::make_shared<AcaoZep>()), excecoes(std::uncaught_exceptions())
{
  const long espera = acao->inicia();
  if (espera <= 0) {
    terminado = true;
    throw CORBA::TIMEOUT(0, CORBA::COMPLETED_NO);
  }
  thread.reset(new Thread());
  omniORB::setClientThreadCallTimeout(static_cast<CORBA::ULong>(espera));
}

AcaoZep::Pedido::~Pedido()
{
  if (thread) {
    // Back to the broker's own timeout for whatever the thread asks outside an action's request.
    omniORB::setClientThreadCallTimeout(0);
  }
  // Left without an exception: the answer came.
  if (!terminado)
    acao->termina(std::uncaught_exceptions() == excecoes, false);
}

void AcaoZep::Pedido::respondido()
{
  if (!terminado)
    acao->termina(true, false);
  terminado = true;
}

void AcaoZep::Pedido::esgotado()
{
  if (!terminado)
    acao->termina(false, true);
  terminado = true;
}
