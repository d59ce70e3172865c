#include "Observavel.h"

#include "Observador.h"

#include <algorithm>

Observavel::Observavel() = default;

Observavel::Observavel(const Observavel&) {}

Observavel& Observavel::operator=(const Observavel&)
{
  return *this;
}

Observavel::~Observavel() = default;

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
  // contract) makes the walk skip or end early, never read freed memory.
  for (size_t i = 0; i < observadores.size(); ++i)
    observadores[i]->atualiza(this, aviso);
}
