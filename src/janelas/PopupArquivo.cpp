/*
 * Builds the menus for volume files and carries out their entries on the current project.
 * mostraPopupObjeto() stores the file before the menu opens, and the entry chosen later reads that
 * stored pointer, so the two steps must keep this order. The actions return without effect when
 * the project, the file or, where they need it, the project window is absent. The work itself goes
 * to the project and the project window; what is kept here between calls is the chosen file.
 */
#include "PopupArquivo.h"

#include "ArquivoVolumetrico.h"
#include "Atributo.h"
#include "Item.h"
#include "JanelaProjeto.h"
#include "Lista.h"
#include "Projeto.h"
#include "janela_visualizacao.h"
#include "recusaRemocao.h"

PopupArquivo* PopupArquivo::instanciaUnica = nullptr;

PopupArquivo::PopupArquivo() : Popup(Item::ARQUIVO_VOLUMETRICO), arquivo(nullptr) {}

PopupArquivo* PopupArquivo::instancia()
{
  return unica(instanciaUnica);
}

void PopupArquivo::mostraPopupLista()
{
  inicia(Item::ARQUIVO_VOLUMETRICO);
  mostra(KelMenu(criaItem("Associar", nullptr, "associar_arq_popup_act",
                          KelToCallback(acaoPopup<PopupArquivo, &PopupArquivo::associar>)),
                 nullptr));
}

void PopupArquivo::mostraPopupObjeto(ArquivoVolumetrico* a)
{
  inicia(Item::ARQUIVO_VOLUMETRICO);
  arquivo = a;
  JanelaProjeto* jp = getJanelaProjeto();
  KelElement* quantizar = criaItem("Quantizar", nullptr, "quantizar_arq_popup_act",
                                   KelToCallback(acaoPopup<PopupArquivo, &PopupArquivo::quantizar>));
  // A file with 1 byte per attribute gets the item greyed, while one with 2 keeps it active. A
  // null file also leaves it active, and quantizar() then does nothing because it tests the stored
  // pointer.
  if (a && a->getBytesPorAtributo() == 1)
    KelSetAttribute(quantizar, "ACTIVE", "NO");
  mostra(KelMenu(criaItemRemover(),
                 criaItem("Propriedades", nullptr, "props_arq_popup_act",
                          KelToCallback(acaoPopup<PopupArquivo, &PopupArquivo::propriedades>)),
                 criaSubmenuLista("Atributo", jp ? jp->getPrototiposAtributo() : nullptr, nullptr, SEM_MARCA,
                                  "atributo_arq_popup_act",
                                  KelToCallback(acaoPopupItem<PopupArquivo, &PopupArquivo::atributo>)),
                 quantizar, nullptr));
}

void PopupArquivo::associar()
{
  JanelaProjeto* jp = getJanelaProjeto();
  ArquivoVolumetrico* novo = jp ? jp->associaArquivo(KEL_POS_CENTER, KEL_POS_CENTER, "Arquivo Inexistente") : nullptr;
  // A null result from associaArquivo(), or no project window, means there is no file to show, so
  // the view is left as it was.
  if (novo && getJanelaVisualizacao())
    getJanelaVisualizacao()->adicionaDado(novo);
}

void PopupArquivo::remover()
{
  Projeto* projeto = getProjeto();
  // The stored pointer is looked up in the project's list before it is used, so a file no longer
  // listed there (negative index) ends the call. recusaRemocao() comes last and is asked only
  // about a file the project still holds.
  if (!projeto || !arquivo || projeto->getArquivos()->indiceDe(arquivo) < 0 || recusaRemocao(arquivo))
    return;
  // As the Arquivos page's "Remover": the file's line out first, the file out of the project
  // (whose notice takes its leaf out of the data tab), the page refilled only when it did not
  // show the project's list; the rest of the window untouched.
  JanelaProjeto* jp = getJanelaProjeto();
  // Stays false without a project window.
  const bool linhaRetirada = jp && jp->retiraItem(arquivo);
  projeto->removeArquivo(arquivo);
  // Cleared so that the other actions find no file and return, instead of using one that has left
  // the project.
  arquivo = nullptr;
  if (jp && !linhaRetirada)
    jp->preencheListaDoTipo(Item::ARQUIVO_VOLUMETRICO);
}

void PopupArquivo::propriedades()
{
  if (!getProjeto() || !arquivo)
    return;
  // getDescricao() is given no size, so the buffer must have the length Item defines for
  // descriptions.
  char descricao[Item::TAMANHO_DESCRICAO] = "";
  arquivo->getDescricao(descricao);
  KelMessage("Propriedades do arquivo", descricao);
}

void PopupArquivo::atributo(KelElement* item)
{
  JanelaProjeto* jp = getJanelaProjeto();
  if (!getProjeto() || !arquivo || !jp)
    return;
  // The entry is sought in the same prototype list that filled the submenu. When no Atributo comes
  // back, nothing is computed.
  Atributo* prototipo = dynamic_cast<Atributo*>(itemDaLista(item, jp->getPrototiposAtributo()));
  if (prototipo)
    jp->calculaAtributo(arquivo, prototipo, arquivo->getNomeArquivo());
}

void PopupArquivo::quantizar()
{
  JanelaProjeto* jp = getJanelaProjeto();
  if (getProjeto() && arquivo && jp)
    jp->quantiza(arquivo, arquivo->getNomeArquivo());
}
