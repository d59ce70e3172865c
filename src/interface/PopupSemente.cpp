/*
 * Builds the seed popups and runs their actions. Creation reads a position from a form and passes
 * it to the project window, which makes the seed. The object popup keeps its seed in `semente`,
 * from which the properties action later builds a text, adding the values of the project volumes
 * that contain the seed.
 */
#include "interface/PopupSemente.h"

#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "Item.h"
#include "Lista.h"
#include "Projeto.h"
#include "Semente.h"
#include "Volume.h"
#include "interface/JanelaProjeto.h"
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
  // The colour's action comes with the colour dialog.
  mostra(KelMenu(criaItemRemover(),
                 criaItem("Propriedades", nullptr, "props_smt_popup_act", KelToCallback(acaoPopup<PopupSemente, &PopupSemente::propriedades>)),
                 criaItem("Cor", nullptr, "cor_smt_popup_act", nullptr), KelSeparator(),
                 criaItemVisivel(s && s->isVisivel()), nullptr));
}

void PopupSemente::criar()
{
  Projeto* projeto = getProjeto();
  if (!projeto)
    return;
  // The third label is the project's axis name, or empty when it has none. The field order, two
  // integers and a float, must match the pointers passed to KelFormattedInput.
  const std::string formato = std::string("Semente\nInline = %40.10%d\nCrossline = %40.10%d\n") +
                              (projeto->getEixoX() ? projeto->getEixoX() : "") + " = %40.10%f\n";
  int inlineNum = 0, crossline = 0;
  float tempo = 0.0f;
  if (KelFormattedInput(formato.c_str(), &inlineNum, &crossline, &tempo) == -1)
    return;
  // Without a project window the typed position is dropped and no seed is created.
  if (JanelaProjeto* jp = getJanelaProjeto())
    jp->criaSemente(inlineNum, crossline, tempo);
}

// Both pointers are dereferenced unchecked, so callers must pass non-null ones, as propriedades()
// does.
std::string PopupSemente::texto(Semente* s, Projeto* projeto)
{
  char descricao[Item::TAMANHO_DESCRICAO] = "";
  s->getDescricao(descricao);
  // This break plus the one opening each value line sets the values apart from the description.
  std::string texto = std::string(descricao) + "\n";
  int inlineNum, crossline;
  float tempo;
  s->getPosicao(&inlineNum, &crossline, &tempo);
  Lista* volumes = projeto->getVolumes();
  for (int i = 0; i < volumes->getNumero(); ++i) {
    Volume* v = static_cast<Volume*>(volumes->get(i));
    // Volumes that do not contain the point are skipped before sampling: with three volumes and
    // the seed inside two, at most two value lines appear.
    if (!v->getGrid()->contemPonto(inlineNum, crossline, tempo))
      continue;
    float valor = 0.0f;
    // The try sits inside the loop so that one failing volume loses its own line and the rest are
    // still listed.
    try {
      valor = v->getValorReal(inlineNum, crossline, tempo);
    } catch (const ExcecaoBase&) {
      continue; // a volume without its samples' meaning has no value to show
    }
    texto += textoFormatado("\nValor em %s:  %f", v->getNome(), valor);
  }
  return texto;
}

void PopupSemente::propriedades()
{
  Projeto* projeto = getProjeto();
  if (!projeto || !semente)
    return;
  KelMessage("Sementes", texto(semente, projeto).c_str());
}
