/*
 * Flips the object between shown and hidden from the state it reports; desfaz is a second executa.
 */
#include "CmdVisibilidadeObj.h"

#include "Objeto.h"

CmdVisibilidadeObj::CmdVisibilidadeObj(Objeto* objeto) : objeto(objeto) {}

void CmdVisibilidadeObj::executa()
{
  if (objeto == nullptr)
    return;
  if (objeto->isVisivel())
    objeto->esconde();
  else
    objeto->mostra();
  objeto->notificaObservadores(nullptr);
}

void CmdVisibilidadeObj::desfaz()
{
  executa();
}
