/*
 * Connects picking to the view window and settles which hit counts. The constructor registers two
 * static callbacks with this object as their argument; through it they reach the window's objects
 * and its selection drawing, so the handler must stay alive while they are registered. Hits are
 * ranked by type and then by depth, and the index of the winner goes to setNearest.
 */
#include "ObjectSelectionBaseHandler.h"

#include "EixoDeNos.h"
#include "GridVolumetrico.h"
#include "Objeto.h"
#include "ScnManipulatableContainer.h"
#include "janela_visualizacao.h"

#include <algorithm>

ObjectSelectionBaseHandler::ObjectSelectionBaseHandler(JanelaVisualizacao* j, ScnCanvas* canvas, int bufferSize,
                                                       int, double pickWidth, double pickHeight)
  : ScnObjectHandler(canvas, bufferSize, pickWidth, pickHeight), janela(j)
{
  setManipulatableGetter(obtemManipulavel, this);
  setPickDrawCallback(desenhaSelecao, this);
  setPickOnMotion(false);
}

ScnManipulatable* ObjectSelectionBaseHandler::obtemManipulavel(unsigned id, void* handler)
{
  JanelaVisualizacao* j = static_cast<ObjectSelectionBaseHandler*>(handler)->janela;
  return j ? j->getManipulaveis()->get(id) : nullptr;
}

void ObjectSelectionBaseHandler::desenhaSelecao(void* handler)
{
  JanelaVisualizacao* j = static_cast<ObjectSelectionBaseHandler*>(handler)->janela;
  if (j)
    JanelaVisualizacao::desenhaSelecao(j);
}

int ObjectSelectionBaseHandler::prioridade(unsigned tipo)
{
  if (tipo == 10)
    return 1;
  if (tipo >= 11 && tipo <= 13)
    return 2;
  return 0;
}

int ObjectSelectionBaseHandler::escolheHit(ScnHit* hits, int count)
{
  if (!hits || count <= 0)
    return -1;
  // The second selection name is the type code; a hit with fewer than two names ranks 0, like the
  // ordinary objects.
  auto prioridadeDe = [](const ScnHit& h) { return h.getNameCount() > 1 ? prioridade(h.getNames()[1]) : 0; };
  // Ascending in the order of preference: a higher priority number, then a farther hit, first.
  std::sort(hits, hits + count, [&](const ScnHit& a, const ScnHit& b) {
    const int pa = prioridadeDe(a), pb = prioridadeDe(b);
    if (pa != pb)
      return pa > pb;
    return a.getZmin() > b.getZmin();
  });
  // With a volume at depth 0.2 and two slices at 0.5 and 0.3, the sorted order is volume, 0.5,
  // 0.3, so index 2, the nearer slice, wins over the closer volume.
  return count - 1;
}

int ObjectSelectionBaseHandler::processHits(ScnHit* h, int count)
{
  setNearest(escolheHit(h, count));
  return count > 0 ? count : 0;
}

void ObjectSelectionBaseHandler::posicionaNoGrid(const GridVolumetrico& g, double x, double y, double z, double* tempo,
                                                 double* crossline, double* inlineNum)
{
  *tempo = EixoDeNos::tempos(g).noMaisProximo(x);
  *crossline = EixoDeNos::crosslines(g).noMaisProximo(y);
  *inlineNum = EixoDeNos::inlines(g).noMaisProximo(z);
}
