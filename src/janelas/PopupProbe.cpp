/*
 * Shows the list and object menus of probes and carries out their actions. The object menus first
 * store the probe in the single instance, and the callbacks that run later read it from there, so
 * it has to be set before mostra is called. A pick in the 3D view also stores the picked point and
 * adds the seed item.
 */
#include "PopupProbe.h"

#include "CmdCriarProbe.h"
#include "Item.h"
#include "Probe.h"
#include "VolumeUChar.h"
#include "janela_visualizacao.h"

PopupProbe* PopupProbe::instanciaUnica = nullptr;

PopupProbe::PopupProbe() : Popup(Item::PROBE), probe(nullptr) {}

PopupProbe* PopupProbe::instancia()
{
  return unica(instanciaUnica);
}

void PopupProbe::mostraPopupLista()
{
  inicia(Item::PROBE);
  mostra(KelMenu(criaItem("Criar", nullptr, "criar_prb_popup_act", KelToCallback(acaoPopup<PopupProbe, &PopupProbe::criar>)),
                 nullptr));
}

KelElement* PopupProbe::menuObjeto(Probe* p, bool comSemente)
{
  // Without a probe the menu is still built, with null current choices and both visibility items
  // given false. The closing nullptr ends the argument list.
  KelElement* m = KelMenu(
      criaSubmenuLut1D(p ? p->getLut1D() : nullptr), criaSubmenuVolume(p ? p->getVolume() : nullptr),
      criaItemRenomear(), criaItemRemover(),
      criaItem("Propriedades", nullptr, "props_prb_popup_act", KelToCallback(acaoPopup<PopupProbe, &PopupProbe::propriedades>)),
      criaItem("Maximizar", nullptr, "maximizar_prb_popup_act", KelToCallback(acaoPopup<PopupProbe, &PopupProbe::maximizar>)),
      KelSeparator(), criaItemVisivel(p && p->isVisivel()), criaItemMostrarGrade(p && p->isGridVisivel()), nullptr);
  if (comSemente) {
    KelAppend(m, KelSeparator());
    KelAppend(m, criaItemAdicionarSemente());
  }
  return m;
}

void PopupProbe::mostraPopupObjeto(Probe* p)
{
  iniciaObjeto(p, Item::PROBE);
  probe = p;
  mostra(menuObjeto(p, false));
}

void PopupProbe::mostraPopupObjeto(Probe* p, float x, float y, float z)
{
  iniciaObjeto(p, Item::PROBE);
  probe = p;
  // The probe's faces lie on samples already: the fractions are dropped.
  inlinePonto = static_cast<int>(z);
  // A pick at y = 250.9 gives crossline 250; the time on the next line keeps its fraction.
  crosslinePonto = static_cast<int>(y);
  tempoPonto = x;
  mostra(menuObjeto(p, true));
}

void PopupProbe::criar()
{
  executa(new CmdCriarProbe(getProjeto()));
}

void PopupProbe::propriedades()
{
  if (!probe)
    return;
  char descricao[Item::TAMANHO_DESCRICAO] = "";
  probe->getDescricao(descricao);
  KelMessage("Probe", descricao);
}

void PopupProbe::maximizar()
{
  // The pointer is null again once objetoRemovido has run.
  if (!probe)
    return;
  probe->maximizaLimites();
  if (JanelaVisualizacao* vista = getJanelaVisualizacao())
    vista->redesenha();
}
