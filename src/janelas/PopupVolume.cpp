/*
 * Shows the menus of volumes and carries out the actions on the volume stored when the object menu
 * opened. Loading, deriving and combining are wrapped in command objects given to executa, while
 * filtering goes to the project window and saving goes there when it exists. The two submenus
 * built from lists hand their callbacks the chosen menu item, which is looked up again in the
 * current list before use, since the list may have changed after the menu was built.
 */
#include "PopupVolume.h"

#include "ArquivoVolumetrico.h"
#include "CmdCarregarVolume.h"
#include "CmdCombLinearVolume.h"
#include "CmdCriarDesteVolume.h"
#include "CmdSalvarVolume.h"
#include "FiltroVolumetrico.h"
#include "Item.h"
#include "JanelaProjeto.h"
#include "Projeto.h"
#include "VolumeUChar.h"
#include "textoFormatado.h"

PopupVolume* PopupVolume::instanciaUnica = nullptr;

PopupVolume::PopupVolume() : Popup(Item::VOLUME), volume(nullptr), janela(nullptr) {}

PopupVolume* PopupVolume::instancia()
{
  return unica(instanciaUnica);
}

PopupVolume* PopupVolume::instancia(JanelaProjeto* j)
{
  PopupVolume* p = instancia();
  if (p)
    p->janela = j;
  return p;
}

void PopupVolume::mostraPopupLista()
{
  inicia(Item::VOLUME);
  mostra(KelMenu(criaItem("Carregar", nullptr, "carregar_vol_popup_act", KelToCallback(acaoPopup<PopupVolume, &PopupVolume::carregar>)),
                 nullptr));
}

void PopupVolume::mostraPopupObjeto(VolumeUChar* v)
{
  iniciaObjeto(v, Item::VOLUME);
  volume = v;
  Projeto* projeto = getProjeto();
  JanelaProjeto* jp = getJanelaProjeto();
  // The submenus are built before the main menu because they are passed to it as finished
  // elements. With no project window or no project the list given is null.
  KelElement* filtrar = criaSubmenuLista("Filtrar", jp ? jp->getPrototiposFiltro() : nullptr, nullptr, SEM_MARCA,
                                         "filtrar_vol_popup_act",
                                         KelToCallback(acaoPopupItem<PopupVolume, &PopupVolume::filtrar>));
  KelElement* combinar =
      criaSubmenuLista("Combinar Linearmente com", projeto ? projeto->getVolumes() : nullptr, v, SEM_CORRENTE,
                       "combinar_volume_popup_act", KelToCallback(acaoPopupItem<PopupVolume, &PopupVolume::combinar>));
  mostra(KelMenu(criaItemRemover(),
                 criaItem("Propriedades", nullptr, "props_vol_popup_act", KelToCallback(acaoPopup<PopupVolume, &PopupVolume::propriedades>)), filtrar,
                 combinar,
                 criaItem("Criar a partir deste", nullptr, "criar_deste_vol_popup_act",
                          KelToCallback(acaoPopup<PopupVolume, &PopupVolume::criarDeste>)),
                 criaItem("Salvar", nullptr, "salvar_vol_popup_act", KelToCallback(acaoPopup<PopupVolume, &PopupVolume::salvar>)),
                 KelSeparator(), criaItemVisivel(v && v->isVisivel()), criaItemMostrarGrade(v && v->isGridVisivel()),
                 nullptr));
}

void PopupVolume::carregar()
{
  executa(new CmdCarregarVolume(getProjeto(), getJanelaProjeto()));
}

void PopupVolume::criarDeste()
{
  executa(new CmdCriarDesteVolume(getProjeto(), volume, getJanelaProjeto()));
}

std::string PopupVolume::texto(VolumeUChar* v, Projeto* projeto)
{
  int ii, if_, iinc, ci, cf, cinc;
  float ti, tf, tinc;
  // Fills first, last and increment for the inlines, the crosslines and the time axis, in that
  // order.
  v->getLimitesGrid(&ii, &if_, &iinc, &ci, &cf, &cinc, &ti, &tf, &tinc);
  // A null axis name or a volume without a file becomes an empty string here, because a null
  // pointer must not reach a %s.
  const char* eixo = projeto->getEixoX() ? projeto->getEixoX() : "";
  const char* arquivo = v->getArquivo() ? v->getArquivo()->getNome() : "";
  // The arguments must keep the order and types of the format. The axis name is repeated before
  // each of its three numbers: with the name "Tempo" and ti = 100 the line reads "Tempo inicial =
  // 100.00".
  return textoFormatado("Nome = %s\nArquivo = %s\nInline inicial = %d\nInline final = %d\nInline incremento = %d\n"
                        "Crossline inicial = %d\nCrossline final = %d\nCrossline incremento = %d\n"
                        "%s inicial = %.2f\n%s final = %.2f\n%s incremento = %.2f\n",
                        v->getNome(), arquivo, ii, if_, iinc, ci, cf, cinc, eixo, ti, eixo, tf, eixo, tinc);
}

void PopupVolume::propriedades()
{
  Projeto* projeto = getProjeto();
  if (!projeto || !volume)
    return;
  KelMessage("Volume", texto(volume, projeto).c_str());
}

void PopupVolume::combinar(KelElement* item)
{
  Projeto* projeto = getProjeto();
  // Without a project the list is null and the search ends in the message below, so the command is
  // built with a project that is not null.
  Item* outro = itemDaLista(item, projeto ? projeto->getVolumes() : nullptr);
  if (!outro) {
    KelMessage("Erro", "Volume não encontrado.");
    return;
  }
  // The static_cast makes no check at run time: it relies on the project's volume list holding
  // VolumeUChar objects.
  executa(new CmdCombLinearVolume(projeto, volume, static_cast<VolumeUChar*>(outro), getJanelaProjeto()));
}

void PopupVolume::filtrar(KelElement* item)
{
  JanelaProjeto* jp = getJanelaProjeto();
  if (!jp || !getProjeto())
    return;
  // A dynamic_cast of null gives null, so this one test covers both a prototype that was not found
  // and an item of another type.
  if (FiltroVolumetrico* prototipo = dynamic_cast<FiltroVolumetrico*>(itemDaLista(item, jp->getPrototiposFiltro())))
    jp->iniciaFiltro(prototipo, volume);
}

void PopupVolume::salvar()
{
  // The project window does the saving when there is one; otherwise the command runs directly,
  // with a null window.
  if (JanelaProjeto* jp = getJanelaProjeto())
    jp->salvaVolume(getProjeto(), volume);
  else
    executa(new CmdSalvarVolume(getProjeto(), volume, nullptr));
}
