/*
 * Flips the grid's visibility from the state the object reports, so desfaz simply runs executa
 * again.
 */
#include "CmdVisibilidadeGridObj.h"

#include "Objeto.h"

CmdVisibilidadeGridObj::CmdVisibilidadeGridObj(Objeto* objeto) : objeto(objeto) {}

void CmdVisibilidadeGridObj::executa()
{
  if (objeto == nullptr)
    return;
  if (objeto->isGridVisivel())
    objeto->escondeGrid();
  else
    objeto->mostraGrid();
  objeto->notificaObservadores(nullptr);
}

void CmdVisibilidadeGridObj::desfaz()
{
  executa();
}
