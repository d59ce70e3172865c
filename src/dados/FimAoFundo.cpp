/*
 * Holds at most one piece of work; a set pointer means started and not yet taken.
 */
#include "FimAoFundo.h"

#include "TrabalhoAoFundo.h"

FimAoFundo::FimAoFundo() = default;

FimAoFundo::~FimAoFundo() = default;

void FimAoFundo::comeca(std::function<bool()> t)
{
  conclui();
  trabalho.reset(new TrabalhoAoFundo(std::move(t)));
}

FimAoFundo::Estado FimAoFundo::acompanha(bool* ok)
{
  if (!trabalho)
    return NENHUM;
  if (!trabalho->pronto())
    return EM_CURSO;
  // Taking the work empties the pointer, so FEITO is answered once and later calls get NENHUM.
  const bool r = conclui();
  if (ok)
    *ok = r;
  return FEITO;
}

bool FimAoFundo::espera()
{
  return trabalho ? trabalho->espera() : true;
}

bool FimAoFundo::conclui()
{
  if (!trabalho)
    return true;
  const bool r = trabalho->espera();
  trabalho.reset();
  return r;
}
