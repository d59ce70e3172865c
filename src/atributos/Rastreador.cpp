/*
 * Shared behaviour of the trackers around two borrowed pointers, null until set: which items a
 * tracker depends on, and when its horizon's derived data is recomputed.
 */
#include "Rastreador.h"

#include "Horizonte.h"
#include "VolumeUChar.h"

void Rastreador::inicia(Horizonte*, VolumeUChar*, Lista*) {}

Horizonte* Rastreador::getHorizonte()
{
  return horizonte;
}

bool Rastreador::atualizaProdutos(bool encerrado)
{
  Horizonte* h = getHorizonte();
  // A hidden horizon is skipped until the call with encerrado true.
  if (!h || !(encerrado || h->isVisivel()))
    return false;
  h->atualizaFaixaTempo();
  h->atualizaMalha();
  h->atualizaNormais();
  return true;
}

bool Rastreador::isDeQuemObserva() const
{
  return true;
}

bool Rastreador::usa(const Item* objeto) const
{
  return objeto != nullptr && ((horizonte != nullptr && objeto == static_cast<const Item*>(horizonte)) ||
                               (volume != nullptr && objeto == static_cast<const Item*>(volume)));
}
