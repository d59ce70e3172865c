/*
 * Creates slices from clicks on a volume. In the plane modes a single button-1 press is turned
 * into a node index and a name and handed to a command. In polygonal mode the first button-1
 * release creates the slice, later ones add points, and button 3, a full slice or detach() leads
 * to terminaPoligonal(), which asks for the name. The construction in progress is known only by
 * its id and flags: getPoligonal() checks them against the view's objects, and termina() clears
 * them. Between clicks onPickMotion() records the pointer for the outline drawn by drawAfter().
 */
#include "InsereFatiaHandler.h"

#include "CmdCriarFatia.h"
#include "EixoDeNos.h"
#include "GridVolumetrico.h"
#include "mensagem.h"
#include "OpcoesDesenho.h"
#include "Poligonal.h"
#include "ScnCanvas.h"
#include "ScnManipulatableContainer.h"
#include "ServicosVisualizacao.h"
#include "desenhaContornoXor.h"
#include "Volume.h"
#include "VolumeUChar.h"
#include "kel.h"

#include <cmath>
#include <cstdio>

namespace {

// The node of the axis whose cell holds the coordinate, kept inside the axis.
int indiceDoEixo(double coordenada, const EixoDeNos& eixo)
{
  // On an axis of 100 nodes, index 100 or more becomes 99 and a negative one becomes 0.
  const int i = eixo.indice(coordenada);
  // The empty axis is caught here, as the clamp below would turn it into -1.
  if (i < 0 || eixo.getNumero() <= 0)
    return 0;
  return i >= eixo.getNumero() ? eixo.getNumero() - 1 : i;
}

} // namespace

InsereFatiaHandler::InsereFatiaHandler(ServicosVisualizacao* j, ScnCanvas* c, int bufferSize, double w, double h)
  : ScnObjectHandler(c, bufferSize, w, h), janela(j), modo(INLINE), idPoligonal(-1), construindo(false),
    planoTempo(0.0f), ultimoX(0.0f), ultimoY(0.0f), ultimoZ(0.0f), elastico(false)
{
  setManipulatableGetter(obtemManipulavelCb, this);
  setPickDrawCallback(desenhaSelecaoCb, this);
}

InsereFatiaHandler::~InsereFatiaHandler() = default;

const char* InsereFatiaHandler::className() const
{
  return "InsereFatiaHandler";
}

ScnManipulatable* InsereFatiaHandler::obtemManipulavelCb(unsigned id, void* h)
{
  return static_cast<InsereFatiaHandler*>(h)->obtemManipulavel(id);
}

void InsereFatiaHandler::desenhaSelecaoCb(void* h)
{
  static_cast<InsereFatiaHandler*>(h)->desenhaSelecao();
}

ScnManipulatable* InsereFatiaHandler::obtemManipulavel(unsigned id)
{
  ScnManipulatableContainer* c = janela ? janela->getManipulaveis() : nullptr;
  return c ? c->get(id) : nullptr;
}

// Only volumes are drawn for picking, so slices already in the view neither receive the click nor
// block it.
void InsereFatiaHandler::desenhaSelecao()
{
  ScnManipulatableContainer* c = janela ? janela->getManipulaveis() : nullptr;
  if (!c)
    return;
  OpcoesDesenho opcoes;
  for (ScnManipulatable* m = c->first(); m; m = c->next())
    if (Volume* v = dynamic_cast<Volume*>(m))
      v->desenhaSelecao(&opcoes);
}

void InsereFatiaHandler::setTipoFatia(int m)
{
  modo = m;
}

int InsereFatiaHandler::getTipoFatia() const
{
  return modo;
}

bool InsereFatiaHandler::getElastico() const
{
  return elastico;
}

// Asking can end the construction: if the id no longer leads to a polygonal slice, the state is
// cleared and the next click starts a new one.
Poligonal* InsereFatiaHandler::getPoligonal()
{
  if (!construindo)
    return nullptr;
  Poligonal* p = idPoligonal >= 0 ? dynamic_cast<Poligonal*>(obtemManipulavel(static_cast<unsigned>(idPoligonal))) : nullptr;
  // The slice left the view during its construction: the construction is over.
  if (!p)
    termina();
  return p;
}

bool InsereFatiaHandler::isConstruindo()
{
  return getPoligonal() != nullptr;
}

// The last pointer position may stay, since it is used only while elastico is set.
void InsereFatiaHandler::termina()
{
  construindo = false;
  idPoligonal = -1;
  elastico = false;
}

void InsereFatiaHandler::calculaFatia(const GridVolumetrico& g, const char* nomeVolume, int m, float x, float y, float z,
                                      int* indice, char nome[TAMANHO_NOME + 1])
{
  static const char* const eixos[3] = {"INLINE", "CROSSLINE", "TIME"};
  // Any mode other than CROSSLINE and TEMPO is treated as inline.
  const int k = m == CROSSLINE ? 1 : (m == TEMPO ? 2 : 0);
  int valor;
  if (k == 0) {
    *indice = indiceDoEixo(z, EixoDeNos::inlines(g));
    // The name shows the line's number, not the index: with first inline 100 and increment 2,
    // index 5 gives 110 and a name ending in "_INLINE_110".
    valor = *indice * g.getInlineIncremento() + g.getInlineInicial();
  } else if (k == 1) {
    *indice = indiceDoEixo(y, EixoDeNos::crosslines(g));
    valor = *indice * g.getCrosslineIncremento() + g.getCrosslineInicial();
  } else {
    *indice = indiceDoEixo(x, EixoDeNos::tempos(g));
    // The fraction is dropped for the name only: a start of 1000 and an increment of 2.5 give 1007
    // for index 3, while the index stays exact.
    valor = static_cast<int>(static_cast<float>(*indice) * g.getTempoIncremento() + g.getTempoInicial());
  }
  // A result that is too long is cut at its end, so a long volume name costs the value and the
  // axis first.
  std::snprintf(nome, TAMANHO_NOME + 1, "%s_%s_%d", nomeVolume ? nomeVolume : "", eixos[k], valor);
}

void InsereFatiaHandler::attach() {}

void InsereFatiaHandler::detach()
{
  // The mode is not tested, so a construction begun before the mode was changed is finished here
  // too.
  if (getPoligonal()) {
    terminaPoligonal();
    if (janela)
      janela->redesenha();
  }
}

int InsereFatiaHandler::onPick(ScnManipulatable* m, ScnHit* hit, int button, int pressed, float x, float y, float z)
{
  if (!m || !hit)
    return 1;
  if (modo != POLIGONAL) {
    Volume* v = dynamic_cast<Volume*>(m);
    // The plane modes act on the press, the polygonal mode on the release; one click therefore
    // gives one slice or one point.
    if (button != 1 || !pressed || !v)
      return 1;
    int indice;
    char nome[TAMANHO_NOME + 1];
    calculaFatia(*v->getGrid(), v->getNome(), modo, x, y, z, &indice, nome);
    Projeto* projeto = janela ? janela->getProjeto() : nullptr;
    // The project announces the new slice, and the view shows it.
    Comando::executaUmaVez([&]() { return new CmdCriarFatia(projeto, nome, v, modo, indice); });
    return 1;
  }
  // A polygonal slice needs this kind of volume; on another object button 1 does nothing, but
  // button 3 can still finish.
  VolumeUChar* volume = dynamic_cast<VolumeUChar*>(m);
  if (button == 1 && !pressed && volume) {
    Poligonal* p = getPoligonal();
    if (!p) {
      char nome[TAMANHO_NOME + 1];
      // A provisional name; the final one is asked for in terminaPoligonal().
      std::snprintf(nome, sizeof nome, "Poligonal em construcao (%s)", volume->getNome());
      p = janela ? janela->criaPoligonal(volume, nome) : nullptr;
      if (!p)
        return 1;
      // Both the id and the flag must be set before getPoligonal() can find the new slice.
      idPoligonal = p->ScnManipulatable::getId();
      construindo = true;
      elastico = false;
      planoTempo = volume->getGrid()->getTempoInicial();
    }
    // The click that finds the slice full adds no point and finishes the construction instead.
    if (p->getNumeroPontos() >= Poligonal::MAXIMO_PONTOS) {
      terminaPoligonal();
    } else {
      p->adicionaPonto(z, y);
      // If the elastic line is showing, its loose end moves onto the new point until the pointer
      // moves again.
      ultimoX = x;
      ultimoY = y;
      ultimoZ = z;
    }
    if (janela)
      janela->redesenha();
  } else if (button == 3 && !pressed && getPoligonal()) {
    terminaPoligonal();
    if (janela)
      janela->redesenha();
  }
  return 1;
}

int InsereFatiaHandler::onPickMotion(ScnManipulatable* m, ScnHit*, int, float x, float y, float z)
{
  if (modo != POLIGONAL || !getPoligonal())
    return 1;
  // The earlier state is needed for one last redraw when the pointer leaves the objects; without
  // it the old elastic line would stay on screen.
  const bool antes = elastico;
  if (m) {
    ultimoX = x;
    ultimoY = y;
    ultimoZ = z;
    elastico = true;
  } else {
    elastico = false;
  }
  // The outline follows the pointer with the next redraw.
  if ((elastico || antes) && canvas)
    canvas->postRedraw();
  return 1;
}

void InsereFatiaHandler::terminaPoligonal()
{
  Poligonal* p = getPoligonal();
  if (!p)
    return;
  // Saved first, because termina() resets the member and the slice is looked up by this id after
  // the dialog.
  const int id = idPoligonal;
  // Over before the dialog: nothing that happens while it is up reaches this construction.
  termina();
  char nome[TAMANHO_NOME + 2];
  const VolumeUChar* volume = p->getVolume();
  // The dialog starts from the volume's name and an underscore, for the user to complete.
  std::snprintf(nome, sizeof nome, "%s_", volume ? volume->getNome() : "");
  // A name the project cannot keep is asked again: refusing it must not lose the points drawn.
  int resposta;
  do {
    // The dialog edits the buffer in place, so a refused name is shown again as it was typed. An
    // answer of -1 leaves the loop without the name being checked.
    resposta = KelFormattedInput("Nome da Nova Poligonal\nNome = %256.40%s\n", nome);
    nome[sizeof nome - 1] = '\0';
  } while (resposta != -1 && !aceitaNomeDigitado(nome));
  // The dialog ran the event loop: the slice is looked up again.
  ScnManipulatable* m = obtemManipulavel(static_cast<unsigned>(id));
  p = dynamic_cast<Poligonal*>(m);
  // The slice may have been removed while the dialog was open; then there is nothing left to name
  // or remove.
  if (!p || !janela)
    return;
  if (resposta == -1) {
    // Cancelling discards the slice together with the points drawn.
    janela->removePoligonal(p);
  } else {
    p->setNome(nome);
    janela->atualizaListaPoligonais();
  }
}

int InsereFatiaHandler::drawAfter()
{
  Poligonal* p = modo == POLIGONAL ? getPoligonal() : nullptr;
  if (!p)
    return 1;
  // The pointer's own time is replaced by planoTempo, so that the elastic line lies in the same
  // plane as the outline.
  const double ultimo[3] = {planoTempo, ultimoY, ultimoZ};
  // Without the pointer over an object a null end is passed, and only the points already placed
  // are given.
  desenhaContornoXor(p->getPontos(), p->getNumeroPontos(), planoTempo, 4.0f, 2.0f, elastico ? ultimo : nullptr);
  return 1;
}
