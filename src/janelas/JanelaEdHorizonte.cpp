/*
 * Runs the dialog in which one horizon is edited. Toolkit callbacks find their window through the
 * "THIS" attribute and call its public operations. An edit made in the canvas comes back through
 * notifica, which passes it to the owner only while automatic update is on; atualizar passes the
 * news on whatever the toggle says. When the project announces that the horizon or its volume is
 * gone, atualiza lets go of both and starts a timer, whose action deletes the window once control
 * is back in the event loop.
 */
#include "JanelaEdHorizonte.h"

#include "AvisoObjeto.h"
#include "CanvasEdHorizonte.h"
#include "Horizonte.h"
#include "JanelaProjeto.h"
#include "Objeto.h"
#include "Projeto.h"
#include "VolumeUChar.h"
#include "kel.h"

#include <cstdio>

namespace {

// The attribute holds a raw address, so it must be stored from a JanelaEdHorizonte pointer, as
// criaDialogo does: with several base classes, the address of a base part may differ and would be
// read back wrongly.
JanelaEdHorizonte* janelaDeEdHorizonte(KelElement* e)
{
  return reinterpret_cast<JanelaEdHorizonte*>(KelGetAttribute(e, "THIS"));
}

int automatica_act(KelElement* e, int estado)
{
  JanelaEdHorizonte* j = janelaDeEdHorizonte(e);
  return j ? j->automatica(estado) : KEL_RESULT_DEFAULT;
}

int atualizar_act(KelElement* e)
{
  JanelaEdHorizonte* j = janelaDeEdHorizonte(e);
  return j ? j->atualizar() : KEL_RESULT_DEFAULT;
}

int close_act_edhorizonte(KelElement* e)
{
  JanelaEdHorizonte* j = janelaDeEdHorizonte(e);
  return j ? j->esconde() : KEL_RESULT_DEFAULT;
}

} // namespace

JanelaEdHorizonte::JanelaEdHorizonte(Horizonte* h, Janela* d, Projeto* p)
    : Janela(), Item(), horizonte(h), projeto(p), relogio(nullptr), canvas(nullptr), toggle(nullptr), botao(nullptr),
      automaticaLigada(0), tamanho{}, titulo{}
{
  dono = d;
  // The canvas comes before criaDialogo, which puts its element into the dialog.
  canvas = new CanvasEdHorizonte(h, projeto, this);
  criaDialogo();
  if (projeto) {
    // The token tells the destructor whether the project still exists, which the plain pointer
    // cannot.
    vidaProjeto = projeto->getVida();
    projeto->adicionaObservador(this);
  }
}

JanelaEdHorizonte::~JanelaEdHorizonte()
{
  if (Observavel::existe(vidaProjeto))
    projeto->removeObservador(this);
  if (relogio) {
    KelSetAttribute(relogio, "RUN", "NO");
    KelDestroy(relogio);
  }
  // An owner cleared by soltaDono makes the cast give null, so nothing is called on it.
  if (JanelaProjeto* projeto = dynamic_cast<JanelaProjeto*>(dono))
    projeto->removeEditorHorizonte(this);
  // The 2D canvases go before the toolkit canvas they draw on.
  delete canvas;
  if (dialogo)
    KelDestroy(dialogo);
}

void JanelaEdHorizonte::criaDialogo()
{
  KelSetFunction("JanelaEdHorizonte_automatica_act", KelToCallback(automatica_act));
  KelSetFunction("JanelaEdHorizonte_atualizar_act", KelToCallback(atualizar_act));
  KelSetFunction("Dialog_close_act", KelToCallback(close_act_edhorizonte));
  KelSetFunction("JanelaEdHorizonte_fecha_act", KelToCallback(fecha_act));

  std::snprintf(tamanho, sizeof tamanho, "%dx%d", 600, 600);
  toggle = KelToggle("Atualizar Automaticamente", "JanelaEdHorizonte_automatica_act");
  KelSetAttribute(toggle, "THIS", reinterpret_cast<const char*>(this));
  KelSetAttribute(toggle, "VALUE", "OFF");
  KelSetAttribute(toggle, "RASTERSIZE", "160x20");
  KelSetAttribute(toggle, "EXPAND", "NO");
  botao = KelButton("Atualizar", "JanelaEdHorizonte_atualizar_act");
  KelSetAttribute(botao, "THIS", reinterpret_cast<const char*>(this));
  KelSetAttribute(botao, "ACTIVE", "YES");
  KelSetAttribute(botao, "RASTERSIZE", "80x20");
  KelSetAttribute(botao, "EXPAND", "NO");
  KelElement* linha = KelHbox(KelFill(), toggle, botao, KelFill(), nullptr);
  KelSetAttributes(linha, "ALIGNMENT=ATOP, GAP=5");
  KelElement* caixa = KelVbox(KelFill(), canvas->getElemento(), linha, KelFill(), nullptr);
  KelSetAttribute(caixa, "EXPAND", "YES");
  KelSetAttributes(caixa, "GAP=5");
  std::snprintf(titulo, sizeof titulo, "Janela de Edição de Horizontes -> %s", horizonte ? horizonte->getNome() : "");
  dialogo = KelDialog(caixa);
  KelSetAttribute(dialogo, "THIS", reinterpret_cast<const char*>(this));
  KelSetAttribute(dialogo, "RASTERSIZE", tamanho);
  KelSetAttribute(dialogo, "RESIZE", "YES");
  KelSetAttribute(dialogo, "TITLE", titulo);
  KelSetAttribute(dialogo, "CLOSE_CB", "Dialog_close_act");
  // The dialog is mapped before criaCanvas, so that the element drawn on already has its native
  // window.
  KelMap(dialogo);
  canvas->criaCanvas();
}

void JanelaEdHorizonte::atualiza(Observavel*, Aviso* aviso)
{
  AvisoObjeto* removido = dynamic_cast<AvisoObjeto*>(aviso);
  // A null horizonte means the editor is already closing: a second notice, say for the volume
  // after the horizon, must not start another timer.
  if (removido == nullptr || removido->getCodigo() != 2 || horizonte == nullptr)
    return;
  const Item* objeto = removido->getObjeto();
  const Item* volume = canvas->getVolume();
  // Both sides are compared as Item addresses, since the notice names its object by that base. The
  // null test comes first, so a canvas without a volume cannot match an empty notice.
  if (objeto == nullptr || (objeto != static_cast<const Item*>(horizonte) && objeto != volume))
    return;
  KelHide(dialogo);
  horizonte = nullptr;
  canvas->solta();
  // The notice is still being delivered, by a caller that may go on to read the project's
  // lists: the editor goes once it has returned.
  relogio = KelTimer();
  KelSetAttribute(relogio, "TIME", "1");
  KelSetAttribute(relogio, "ACTION_CB", "JanelaEdHorizonte_fecha_act");
  KelSetAttribute(relogio, "THIS", reinterpret_cast<const char*>(this));
  KelSetAttribute(relogio, "RUN", "YES");
}

int JanelaEdHorizonte::fecha_act(KelElement* e)
{
  // The destructor also stops and destroys the timer that is calling, so nothing of the window may
  // be used after this.
  delete janelaDeEdHorizonte(e);
  return KEL_RESULT_DEFAULT;
}

int JanelaEdHorizonte::mostra()
{
  KelShow(dialogo);
  canvas->atualizaImagem();
  canvas->ativaTodaImagem(true);
  canvas->ativaZoomArea(true);
  canvas->ativaZoomMais(true);
  canvas->ativaZoomMenos(true);
  canvas->ativaFerramentas(CanvasEdHorizonte::VISAO_INLINE);
  return KEL_RESULT_DEFAULT;
}

int JanelaEdHorizonte::esconde()
{
  KelHide(dialogo);
  return KEL_RESULT_DEFAULT;
}

void JanelaEdHorizonte::notifica(Janela*)
{
  if (automaticaLigada && dono)
    dono->notifica(this);
}

void JanelaEdHorizonte::repinta()
{
  canvas->repinta();
}

int JanelaEdHorizonte::automatica(int estado)
{
  // The button is the manual way to report, so it is active exactly while the automatic one is
  // off.
  automaticaLigada = estado == 1 ? 1 : 0;
  KelSetAttribute(botao, "ACTIVE", automaticaLigada ? "NO" : "YES");
  return KEL_RESULT_DEFAULT;
}

int JanelaEdHorizonte::atualizar()
{
  if (dono)
    dono->notifica(this);
  return KEL_RESULT_DEFAULT;
}
