/*
 * Shows the menus of seeds and carries out their actions on the seed stored when the object menu
 * opened. The description and the colour dialog are static functions that take the seed as an
 * argument, so they also work without an open popup; propriedades and cor are thin wrappers that
 * pass the stored seed and stop when it is null. Creating a seed is left to the project window,
 * and without that window nothing happens.
 */
#include "PopupSemente.h"

#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "Item.h"
#include "JanelaProjeto.h"
#include "Lista.h"
#include "Projeto.h"
#include "Semente.h"
#include "Volume.h"
#include "janela_visualizacao.h"
#include "kelgetcolor.h"
#include "textoFormatado.h"


PopupSemente* PopupSemente::instanciaUnica = nullptr;

PopupSemente::PopupSemente() : Popup(Item::SEMENTE), semente(nullptr), janela(nullptr) {}

PopupSemente* PopupSemente::instancia()
{
  return unica(instanciaUnica);
}

PopupSemente* PopupSemente::instancia(JanelaProjeto* j)
{
  PopupSemente* p = instancia();
  if (p)
    p->janela = j;
  return p;
}

void PopupSemente::mostraPopupLista()
{
  inicia(Item::SEMENTE);
  mostra(KelMenu(criaItem("Criar", nullptr, "criar_smt_popup_act", KelToCallback(acaoPopup<PopupSemente, &PopupSemente::criar>)), nullptr));
}

void PopupSemente::mostraPopupObjeto(Semente* s)
{
  iniciaObjeto(s, Item::SEMENTE);
  semente = s;
  mostra(KelMenu(criaItemRemover(),
                 criaItem("Propriedades", nullptr, "props_smt_popup_act", KelToCallback(acaoPopup<PopupSemente, &PopupSemente::propriedades>)),
                 criaItem("Cor", nullptr, "cor_smt_popup_act", KelToCallback(acaoPopup<PopupSemente, &PopupSemente::cor>)), KelSeparator(),
                 criaItemVisivel(s && s->isVisivel()), nullptr));
}

void PopupSemente::criar()
{
  if (JanelaProjeto* jp = getJanelaProjeto())
    jp->novaSemente();
}

std::string PopupSemente::texto(Semente* s, Projeto* projeto, Formato formato)
{
  char descricao[Item::TAMANHO_DESCRICAO] = "";
  s->getDescricao(descricao);
  std::string texto = std::string(descricao) + (formato == DO_POPUP ? "\n" : "");
  int inlineNum, crossline;
  float tempo;
  s->getPosicao(&inlineNum, &crossline, &tempo);
  const Lista* volumes = projeto->getVolumes();
  for (int i = 0; i < volumes->getNumero(); ++i) {
    Volume* v = static_cast<Volume*>(volumes->get(i));
    // Tested before the value is read, so a volume that does not reach the seed's position adds no
    // line.
    if (!v->getGrid()->contemPonto(inlineNum, crossline, tempo))
      continue;
    float valor = 0.0f;
    try {
      valor = v->getValorReal(inlineNum, crossline, tempo);
    } catch (const ExcecaoBase&) {
      continue; // a volume without its samples' meaning has no value to show
    }
    // Each value line begins with its newline instead of ending with one, so the text does not end
    // in an empty line after the last volume.
    texto += formato == DO_POPUP ? textoFormatado("\nValor em %s:  %f", v->getNome(), valor)
                                 : textoFormatado("\nvalor em %s:\t%f", v->getNome(), valor);
  }
  return texto;
}

bool PopupSemente::escolheCor(Semente* s, int x, int y)
{
  float cor[3];
  s->getCor(&cor[0], &cor[1], &cor[2]);
  unsigned char bytes[3];
  // The cast drops the fraction: 0.5 gives 127.5 and so byte 127. Components have to lie between 0
  // and 1 to fit a byte.
  for (int i = 0; i < 3; ++i)
    bytes[i] = static_cast<unsigned char>(255.0f * cor[i]);
  // Zero means the dialog was cancelled; returning before setCor leaves the seed's colour as it
  // was.
  if (KelGetColor(x, y, &bytes[0], &bytes[1], &bytes[2]) == 0)
    return false;
  s->setCor(static_cast<float>(bytes[0] / 255.0), static_cast<float>(bytes[1] / 255.0),
            static_cast<float>(bytes[2] / 255.0));
  return true;
}

void PopupSemente::cor()
{
  if (!semente)
    return;
  // The result is not looked at: after a cancel the view is redrawn with the old colour.
  escolheCor(semente, -1, -1);
  if (JanelaVisualizacao* jv = getJanelaVisualizacao())
    jv->redesenha();
}

void PopupSemente::propriedades()
{
  Projeto* projeto = getProjeto();
  if (!projeto || !semente)
    return;
  // The temporary string lives until the end of this statement, so its c_str() stays valid
  // throughout the call.
  KelMessage("Sementes", texto(semente, projeto, DO_POPUP).c_str());
}
