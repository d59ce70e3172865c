/*
 * Builds the horizon menus and carries out their entries. Tracking, loading, importing, composing,
 * saving and exporting become commands passed to executa(); the description, the editor and the
 * display mode are handled directly. The object popups store the horizon before showing the menu,
 * and the actions test that pointer because objetoRemovido() sets it to null. The display mode
 * travels as a text value on the menu item, taken from MODOS and turned back into a number by
 * visualizacao().
 */
#include "PopupHorizonte.h"

#include "CmdCarregarHorizonte.h"
#include "CmdComporHorizonte.h"
#include "CmdExportarHorizonte.h"
#include "CmdImportarHorizonte.h"
#include "CmdRastrearHorizonte.h"
#include "CmdSalvarHorizonte.h"
#include "Horizonte.h"
#include "Item.h"
#include "JanelaProjeto.h"
#include "VolumeUChar.h"
#include "janela_visualizacao.h"

#include <cstring>

namespace {

// The position in this table is the mode number that menuObjeto() compares with getVisualizacao().
// "Valor" and "Altura" must stay first, since the picked menu takes just the first two rows. Their
// value strings are repeated in visualizacao(), so a change to one needs the same change there.
const struct {
  const char* titulo;
  const char* valor;
} MODOS[] = {{"Valor", "popup_hrz_vis_valor"},
             {"Altura", "popup_hrz_vis_altura"},
             {"Correlação", "popup_hrz_vis_correlacao"},
             {"Semente", "popup_hrz_vis_semente"}};

} // namespace

PopupHorizonte* PopupHorizonte::instanciaUnica = nullptr;

PopupHorizonte::PopupHorizonte() : Popup(Item::HORIZONTE), horizonte(nullptr) {}

PopupHorizonte* PopupHorizonte::instancia()
{
  return unica(instanciaUnica);
}

void PopupHorizonte::mostraPopupLista()
{
  inicia(Item::HORIZONTE);
  mostra(KelMenu(
      criaItem("Rastrear", nullptr, "rastrear_hrz_popup_act", KelToCallback(acaoPopup<PopupHorizonte, &PopupHorizonte::rastrear>)),
      criaItem("Carregar", nullptr, "carregar_hrz_popup_act", KelToCallback(acaoPopup<PopupHorizonte, &PopupHorizonte::carregar>)),
      criaItem("Importar", nullptr, "importar_hrz_popup_act", KelToCallback(acaoPopup<PopupHorizonte, &PopupHorizonte::importar>)),
      nullptr));
}

KelElement* PopupHorizonte::menuObjeto(Horizonte* h, bool picado)
{
  // -1 equals no row index, so without a horizon no mode is marked.
  const int modo = h ? h->getVisualizacao() : -1;
  KelElement* modos = KelMenu(nullptr);
  // The loop runs over rows 0 and 1 for a picked horizon and 0 to 3 otherwise.
  const int numeroModos = picado ? 2 : 4;
  for (int i = 0; i < numeroModos; ++i) {
    KelElement* item = criaItem(MODOS[i].titulo, MODOS[i].valor, "visualizacao_hrz_popup_act",
                                KelToCallback(acaoPopupItem<PopupHorizonte, &PopupHorizonte::visualizacao>));
    // With a current mode of 1, the mark goes on the second row, "Altura". A picked horizon in
    // mode 2 or 3 shows no mark, as those rows are not built.
    if (i == modo)
      KelSetAttribute(item, "VALUE", "ON");
    KelAppend(modos, item);
  }
  KelElement* m = KelMenu(
      criaSubmenuVolume(h ? h->getVolume() : nullptr), criaSubmenuLut1D(h ? h->getLut1D() : nullptr),
      criaItemRenomear(), criaItemRemover(),
      criaItem("Propriedades", nullptr, "props_hrz_popup_act", KelToCallback(acaoPopup<PopupHorizonte, &PopupHorizonte::propriedades>)),
      criaItem("Editar", nullptr, "editar_hrz_popup_act", KelToCallback(acaoPopup<PopupHorizonte, &PopupHorizonte::editar>)),
      criaItem("Compor", nullptr, "compor_hrz_popup_act", KelToCallback(acaoPopup<PopupHorizonte, &PopupHorizonte::compor>)),
      KelSubmenu("Visualização", modos),
      criaItem("Salvar", nullptr, "salvar_hrz_popup_act", KelToCallback(acaoPopup<PopupHorizonte, &PopupHorizonte::salvar>)),
      criaItem("Exportar", nullptr, "exportar_hrz_popup_act", KelToCallback(acaoPopup<PopupHorizonte, &PopupHorizonte::exportar>)),
      KelSeparator(), criaItemVisivel(h && h->isVisivel()), criaItemMostrarGrade(h && h->isGridVisivel()), nullptr);
  if (picado) {
    KelAppend(m, KelSeparator());
    KelAppend(m, criaItemAdicionarSemente());
  }
  return m;
}

void PopupHorizonte::mostraPopupObjeto(Horizonte* h)
{
  iniciaObjeto(h, Item::HORIZONTE);
  horizonte = h;
  mostra(menuObjeto(h, false));
}

void PopupHorizonte::mostraPopupObjeto(Horizonte* h, float x, float y, float z)
{
  iniciaObjeto(h, Item::HORIZONTE);
  horizonte = h;
  // Needed before the menu opens, since the picked menu ends with the seed item, which works from
  // this point.
  guardaPonto(x, y, z);
  mostra(menuObjeto(h, true));
}

void PopupHorizonte::rastrear()
{
  if (Projeto* projeto = getProjeto())
    executa(new CmdRastrearHorizonte(projeto, getJanelaProjeto()));
}

void PopupHorizonte::carregar()
{
  if (Projeto* projeto = getProjeto())
    executa(new CmdCarregarHorizonte(projeto, getJanelaProjeto()));
}

void PopupHorizonte::importar()
{
  if (Projeto* projeto = getProjeto())
    executa(new CmdImportarHorizonte(projeto, getJanelaProjeto()));
}

void PopupHorizonte::propriedades()
{
  if (!horizonte)
    return;
  char descricao[Item::TAMANHO_DESCRICAO] = "";
  horizonte->getDescricao(descricao);
  KelMessage("Horizonte", descricao);
}

void PopupHorizonte::editar()
{
  if (!horizonte)
    return;
  // Tested before the project window is asked for, so the user gets the message even when there is
  // no window to open an editor in.
  if (!horizonte->getVolume()) {
    KelMessage("Horizonte", "Ainda não há suporte para a edição de horizontes sem volume associado");
    return;
  }
  if (JanelaProjeto* janela = getJanelaProjeto())
    janela->abreEditorHorizonte(horizonte);
}

void PopupHorizonte::compor()
{
  if (horizonte && getProjeto())
    executa(new CmdComporHorizonte(getProjeto(), horizonte));
}

void PopupHorizonte::visualizacao(KelElement* item)
{
  const char* valor = KelGetAttribute(item, "VALOR");
  if (!horizonte || !valor)
    return;
  // -1 stands for a value that is not matched below. "popup_hrz_vis_altura" gives 1, whereas
  // "popup_hrz_vis_semente" leaves -1 and the method returns before the mode is set or the view
  // redrawn.
  int modo = -1;
  if (std::strcmp(valor, "popup_hrz_vis_valor") == 0)
    modo = 0;
  else if (std::strcmp(valor, "popup_hrz_vis_altura") == 0)
    modo = 1;
  if (modo < 0)
    return;
  // The mode is set before the redraw so that the view draws the new one. Without a view the
  // horizon still keeps the mode.
  horizonte->setVisualizacao(modo);
  if (JanelaVisualizacao* vista = getJanelaVisualizacao())
    vista->redesenha();
}

void PopupHorizonte::salvar()
{
  if (horizonte)
    executa(new CmdSalvarHorizonte(getProjeto(), horizonte));
}

void PopupHorizonte::exportar()
{
  if (horizonte && getProjeto())
    executa(new CmdExportarHorizonte(getProjeto(), horizonte));
}
