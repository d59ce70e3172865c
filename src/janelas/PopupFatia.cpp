/*
 * Builds the slice menus and turns their entries into commands handed to executa(), apart from the
 * description, which is shown directly. Both object popups register the slice with the base class,
 * store it here and share menuObjeto(); the picked one also stores the scene point. The actions
 * test the stored slice first, because objetoRemovido() sets it to null.
 */
#include "PopupFatia.h"

#include "CmdAnimarFatia.h"
#include "CmdCompararFatia.h"
#include "CmdCriarFatia.h"
#include "Fatia.h"
#include "Item.h"

PopupFatia* PopupFatia::instanciaUnica = nullptr;

PopupFatia::PopupFatia() : Popup(Item::FATIA), fatia(nullptr) {}

PopupFatia* PopupFatia::instancia()
{
  return unica(instanciaUnica);
}

void PopupFatia::mostraPopupLista()
{
  inicia(Item::FATIA);
  mostra(KelMenu(criaItem("Criar", nullptr, "criar_fta_popup_act", KelToCallback(acaoPopup<PopupFatia, &PopupFatia::criar>)),
                 nullptr));
}

// Null is accepted for the slice: the menu then has no current table, and both state items are
// built with false.
KelElement* PopupFatia::menuObjeto(Fatia* f, bool comSemente)
{
  KelElement* m = KelMenu(
      criaSubmenuLut1D(f ? f->getLut1D() : nullptr), criaItemRenomear(), criaItemRemover(),
      criaItem("Propriedades", nullptr, "props_fta_popup_act", KelToCallback(acaoPopup<PopupFatia, &PopupFatia::propriedades>)),
      criaItem("Animar", nullptr, "animar_fta_popup_act", KelToCallback(acaoPopup<PopupFatia, &PopupFatia::animar>)),
      criaItem("Comparar", nullptr, "comparar_fta_popup_act", KelToCallback(acaoPopup<PopupFatia, &PopupFatia::comparar>)),
      KelSeparator(), criaItemVisivel(f && f->isVisivel()), criaItemMostrarGrade(f && f->isGridVisivel()), nullptr);
  if (comSemente) {
    KelAppend(m, KelSeparator());
    KelAppend(m, criaItemAdicionarSemente());
  }
  return m;
}

void PopupFatia::mostraPopupObjeto(Fatia* f)
{
  iniciaObjeto(f, Item::FATIA);
  fatia = f;
  mostra(menuObjeto(f, false));
}

void PopupFatia::mostraPopupObjeto(Fatia* f, float x, float y, float z)
{
  iniciaObjeto(f, Item::FATIA);
  fatia = f;
  // Stored before the menu opens, because the seed item offered there needs the point.
  guardaPonto(x, y, z);
  mostra(menuObjeto(f, true));
}

void PopupFatia::criar()
{
  if (Projeto* projeto = getProjeto())
    executa(new CmdCriarFatia(projeto));
}

void PopupFatia::propriedades()
{
  if (!fatia)
    return;
  char descricao[Item::TAMANHO_DESCRICAO] = "";
  fatia->getDescricao(descricao);
  KelMessage("Fatia", descricao);
}

void PopupFatia::animar()
{
  if (fatia)
    executa(new CmdAnimarFatia(fatia));
}

void PopupFatia::comparar()
{
  // A comparison needs the project as well as the slice, while animar() works from the slice
  // alone.
  if (fatia && getProjeto())
    executa(new CmdCompararFatia(fatia, getProjeto()));
}
