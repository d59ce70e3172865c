#include "Observavel.h"

#include "Observador.h"

#include <algorithm>

Observavel::Observavel() : vivo(std::make_shared<bool>(true)) {}

Observavel::Observavel(const Observavel&) : vivo(std::make_shared<bool>(true)) {}

Observavel& Observavel::operator=(const Observavel&)
{
  return *this;
}

Observavel::~Observavel()
{
  *vivo = false;
}

void Observavel::adicionaObservador(Observador* observador)
{
  observadores.push_back(observador);
}

void Observavel::removeObservador(Observador* observador)
{
  observadores.erase(std::remove(observadores.begin(), observadores.end(), observador), observadores.end());
}

void Observavel::notificaObservadores(Aviso* aviso)
{
  // Indexed walk: an observer that removes observers from inside its notification (outside the
  // contract) makes the walk skip or end early, never read freed memory; one that deletes this
  // object ends the walk.
  const std::shared_ptr<bool> aindaVivo = vivo;
  for (size_t i = 0; *aindaVivo && i < observadores.size(); ++i)
    observadores[i]->atualiza(this, aviso);
}

std::weak_ptr<bool> Observavel::getVida() const
{
  return vivo;
}

bool Observavel::existe(const std::weak_ptr<bool>& vida)
{
  const std::shared_ptr<bool> v = vida.lock();
  return v && *v;
}
