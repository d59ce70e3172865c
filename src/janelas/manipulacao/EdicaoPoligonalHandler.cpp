/*
 * Turns picks and drags in the 3D view into changes to the points of one polygonal slice. The
 * picking draw labels what can be hit with OpenGL selection names, processHits() chooses one of
 * the hits by those names, and onPick() and onPickMotion() act on the choice. Drawing and decoding
 * must agree on the layout: slice id, kind, zero-based index. Events pass through getPoligonal(),
 * which finds the slice by id and drops all editing state when it is gone.
 */
#include "EdicaoPoligonalHandler.h"

#include "GridVolumetrico.h"
#include "OpcoesDesenho.h"
#include "Poligonal.h"
#include "ScnCanvas.h"
#include "ScnHit.h"
#include "ScnManipulatableContainer.h"
#include "ServicosVisualizacao.h"
#include "desenhaContornoXor.h"
#include "VolumeUChar.h"

#include <GL/gl.h>

EdicaoPoligonalHandler::EdicaoPoligonalHandler(ServicosVisualizacao* j, ScnCanvas* c, int bufferSize)
  : ScnObjectHandler(c, bufferSize, 6.0, 6.0), janela(j), editando(false), idPoligonal(-1), arrastando(false),
    pontoArrastado(-1), planoTempo(0.0)
{
  // The base class takes plain functions, so this object travels as the untyped pointer that the
  // two static functions cast back to this same class.
  setManipulatableGetter(obtemManipulavelCb, this);
  setPickDrawCallback(desenhaSelecaoCb, this);
}

EdicaoPoligonalHandler::~EdicaoPoligonalHandler() = default;

ScnManipulatable* EdicaoPoligonalHandler::obtemManipulavelCb(unsigned id, void* h)
{
  return static_cast<EdicaoPoligonalHandler*>(h)->obtemManipulavel(id);
}

void EdicaoPoligonalHandler::desenhaSelecaoCb(void* h)
{
  static_cast<EdicaoPoligonalHandler*>(h)->desenhaSelecao();
}

ScnManipulatable* EdicaoPoligonalHandler::obtemManipulavel(unsigned id)
{
  ScnManipulatableContainer* c = janela ? janela->getManipulaveis() : nullptr;
  return c ? c->get(id) : nullptr;
}

// Not a plain getter: a failed lookup ends the editing, so even isEditando() can change the state.
// The cast also rejects an id that now belongs to another kind of object.
Poligonal* EdicaoPoligonalHandler::getPoligonal()
{
  if (!editando)
    return nullptr;
  Poligonal* p = idPoligonal >= 0 ? dynamic_cast<Poligonal*>(obtemManipulavel(static_cast<unsigned>(idPoligonal))) : nullptr;
  // The slice left the view while it was edited: nothing is edited any more.
  if (!p || !p->getVolume())
    idle();
  // idle() has cleared editando if the slice lost its volume, so null is returned even though p
  // may still point to a slice.
  return editando ? p : nullptr;
}

bool EdicaoPoligonalHandler::isEditando()
{
  return getPoligonal() != nullptr;
}

int EdicaoPoligonalHandler::getPontoArrastado() const
{
  return pontoArrastado;
}

double EdicaoPoligonalHandler::getPlanoTempo() const
{
  return planoTempo;
}

// planoTempo may stay, as it is set again when editing starts. No redraw is asked for here;
// onPick() posts one where the outline has to vanish.
void EdicaoPoligonalHandler::idle()
{
  editando = false;
  idPoligonal = -1;
  arrastando = false;
  pontoArrastado = -1;
}

void EdicaoPoligonalHandler::attach()
{
  idle();
}

void EdicaoPoligonalHandler::detach()
{
  idle();
}

void EdicaoPoligonalHandler::desenhaSelecao()
{
  ScnManipulatableContainer* c = janela ? janela->getManipulaveis() : nullptr;
  if (!c)
    return;
  OpcoesDesenho opcoes;
  Poligonal* p = getPoligonal();
  if (!p) {
    // Only polygonal slices can be picked to start editing.
    for (ScnManipulatable* m = c->first(); m; m = c->next())
      if (Poligonal* q = dynamic_cast<Poligonal*>(m))
        q->desenhaSelecao(&opcoes);
    return;
  }
  const Ponto* pontos = p->getPontos();
  const int n = p->getNumeroPontos();
  // The third point of the slice with id 7 is drawn under the names 7, VERTEX, 2, which tipo() and
  // onPick() read back in that order.
  glPushName(static_cast<GLuint>(p->ScnManipulatable::getId()));
  glPushName(VERTEX);
  glPushAttrib(GL_POINT_BIT | GL_LINE_BIT);
  glPointSize(8.0f);
  glLineWidth(4.0f);
  // A placeholder: glLoadName replaces the top of the stack, so there must be an entry for the
  // index to go into.
  glPushName(0);
  for (int i = 0; i < n; ++i) {
    glLoadName(static_cast<GLuint>(i));
    // Each point needs its own glBegin and glEnd, because the name cannot be changed between them.
    glBegin(GL_POINTS);
    // The view's axes are time, crossline and inline, while a point keeps its inline in x and its
    // crossline in y; hence the swapped order.
    glVertex3d(planoTempo, pontos[i].y, pontos[i].x);
    glEnd();
  }
  glPopName();
  glLoadName(EDGE);
  glPushName(0);
  // Piece i joins points i and i + 1, so 4 points give pieces 0 to 2, and fewer than two points
  // give none.
  for (int i = 0; i + 1 < n; ++i) {
    glLoadName(static_cast<GLuint>(i));
    glBegin(GL_LINES);
    glVertex3d(planoTempo, pontos[i].y, pontos[i].x);
    glVertex3d(planoTempo, pontos[i + 1].y, pontos[i + 1].x);
    glEnd();
  }
  glPopName();
  glPopName();
  glPopName();
  // Drawn once the slice's names are popped, since tipo() expects the volume's id as the first
  // name of its hits.
  p->getVolume()->desenhaSelecao(&opcoes);
  glPopAttrib();
}

int EdicaoPoligonalHandler::tipo(const ScnHit& hit, Poligonal* p) const
{
  const unsigned* nomes = hit.getNames();
  // Only the first name matters for the volume. A point or piece needs three, because onPick()
  // reads the third as its index.
  if (hit.getNameCount() >= 1 && nomes[0] == static_cast<unsigned>(p->getVolume()->ScnManipulatable::getId()))
    return VOLUME;
  if (hit.getNameCount() >= 3 && nomes[0] == static_cast<unsigned>(p->ScnManipulatable::getId()) &&
      (nomes[1] == VERTEX || nomes[1] == EDGE))
    return static_cast<int>(nomes[1]);
  return -1;
}

int EdicaoPoligonalHandler::processHits(ScnHit* h, int count)
{
  Poligonal* p = getPoligonal();
  if (!p)
    return ScnObjectHandler::processHits(h, count);
  // A point beats a piece, a piece beats the volume; among hits of one kind the farthest wins.
  // Hits on anything else are ignored.
  int escolhido = -1, tipoEscolhido = -1;
  for (int i = 0; i < count; ++i) {
    const int t = tipo(h[i], p);
    if (t < 0)
      continue;
    const int prioridade = t == VERTEX ? 2 : (t == EDGE ? 1 : 0);
    const int prioridadeEscolhido = tipoEscolhido == VERTEX ? 2 : (tipoEscolhido == EDGE ? 1 : 0);
    // The test for no choice yet comes first: it keeps h[-1] from being read. Two pieces at depths
    // 0.3 and 0.5 leave the second chosen; a point at 0.1 then replaces it, and the volume at 0.9
    // changes nothing. On equal depth the later hit wins.
    if (escolhido < 0 || prioridade > prioridadeEscolhido ||
        (prioridade == prioridadeEscolhido && h[i].getZmin() >= h[escolhido].getZmin())) {
      escolhido = i;
      tipoEscolhido = t;
    }
  }
  setNearest(escolhido);
  return count > 0 ? count : 0;
}

int EdicaoPoligonalHandler::onPick(ScnManipulatable* m, ScnHit* hit, int button, int pressed, float, float y, float z)
{
  Poligonal* p = getPoligonal();
  if (!p) {
    Poligonal* q = dynamic_cast<Poligonal*>(m);
    // A slice without a volume is not accepted: its time plane comes from the volume, and
    // getPoligonal() would end the editing at once.
    if (button == 1 && !pressed && q && q->getVolume()) {
      editando = true;
      idPoligonal = q->ScnManipulatable::getId();
      planoTempo = q->getVolume()->getGrid()->getTempoInicial();
      arrastando = false;
      pontoArrastado = -1;
      // The outline is drawn with the next redraw.
      if (canvas)
        canvas->postRedraw();
    }
    return 1;
  }

  // Any new pick ends a drag in progress, so the release of button 1 needs no branch of its own.
  arrastando = false;
  pontoArrastado = -1;
  const int t = m && hit ? tipo(*hit, p) : -1;
  if (t < 0) {
    idle();
    if (canvas)
      canvas->postRedraw();
    return 1;
  }
  const bool ctrl = isControlDown();
  // Selection names count from 0 and the slice's point operations from 1, so name 2 is point 3. A
  // volume hit may lack a third name and gets 0, which is not used.
  const int nome = t == VOLUME ? 0 : static_cast<int>(hit->getNames()[2]);
  if (button == 1 && !pressed && t == VOLUME) {
    idle();
    if (canvas)
      canvas->postRedraw();
  } else if (button == 3 && !pressed && t == VOLUME) {
    // Point numbers start at 1, so the number of points is also the number of the last one. The
    // new point is passed as inline (z), then crossline (y).
    const bool mudou = ctrl ? p->removePonto(p->getNumeroPontos()) : p->adicionaPonto(z, y);
    if (mudou && janela)
      janela->redesenha();
  } else if (button == 3 && !pressed && t == VERTEX && ctrl) {
    p->removePonto(nome + 1);
    if (janela)
      janela->redesenha();
  } else if (button == 1 && pressed && t == VERTEX) {
    arrastando = true;
    pontoArrastado = nome + 1;
  } else if (button == 3 && !pressed && t == EDGE) {
    // The piece is numbered from 1 as well: name 0 is piece 1, between points 1 and 2.
    p->insereAresta(z, y, nome + 1);
    if (janela)
      janela->redesenha();
  }
  return 1;
}

int EdicaoPoligonalHandler::onPickMotion(ScnManipulatable*, ScnHit* hit, int, float, float y, float z)
{
  if (!arrastando || !hit)
    return 1;
  Poligonal* p = getPoligonal();
  if (!p)
    return 1;
  // A position outside these limits is ignored, not clamped: the point waits at its last valid
  // place until the pointer comes back in.
  const GridVolumetrico grid = *p->getVolume()->getGrid();
  // The point stays inside the volume's lines.
  if (z >= grid.getInlineInicial() && z <= grid.getInlineFinal() && y >= grid.getCrosslineInicial() &&
      y <= grid.getCrosslineFinal()) {
    if (p->movePonto(z, y, pontoArrastado) && janela)
      janela->redesenha();
  }
  return 1;
}

int EdicaoPoligonalHandler::drawAfter()
{
  Poligonal* p = getPoligonal();
  if (!p)
    return 1;
  desenhaContornoXor(p->getPontos(), p->getNumeroPontos(), planoTempo, 6.0f, 3.0f);
  return 1;
}
