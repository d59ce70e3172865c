/*
 * Drives a block of traces from the loop's steps and records in falha or completo how it ended.
 * The hand-over, entrega, comes after the base class's step or end, so that it sees the state they
 * left.
 */
#include "ProcessoDeBloco.h"

#include "ExcecaoBase.h"

#include <algorithm>
#include <exception>

ProcessoDeBloco::ProcessoDeBloco(const char* tituloFimFalho, const char* textoFimFalho)
    : ProcessoComFimAoFundo(tituloFimFalho, textoFimFalho)
{
}

bool ProcessoDeBloco::passoDoTrabalho()
{
  int64_t feitos = 0;
  try {
    feitos = bloco.passo();
  } catch (const ExcecaoBase& e) {
    // The threads have stopped: what they did is given up at the end.
    falha = e.getMensagem();
    return false;
  } catch (const std::exception& e) {
    falha = e.what();
    return false;
  }
  if (!bloco.terminado())
    return true;
  // With 100 traces, a finished block that did 99 is a failure and one that did 100 is complete.
  if (feitos < tracos)
    falha = motivoIncompleto();
  else
    completo = true;
  return false;
}

double ProcessoDeBloco::progressoDoTrabalho()
{
  // No traces counts as all done, which also avoids a division by zero.
  if (tracos <= 0)
    return 1.0;
  return std::min(1.0, static_cast<double>(bloco.getFeitos()) / static_cast<double>(tracos));
}

void ProcessoDeBloco::pausaTrabalho()
{
  bloco.pausa();
}

void ProcessoDeBloco::continuaTrabalho()
{
  bloco.continua();
}

void ProcessoDeBloco::paraTrabalho()
{
  bloco.encerra();
}

void ProcessoDeBloco::executaPasso()
{
  ProcessoComFimAoFundo::executaPasso();
  entrega();
}

void ProcessoDeBloco::termina()
{
  ProcessoComFimAoFundo::termina();
  entrega();
}
