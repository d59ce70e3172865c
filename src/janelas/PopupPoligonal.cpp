/*
 * Builds the menus for polygonal slices and creates new ones in two ways. Both ways first ask for
 * a volume and a name through pedeVolumeENome(). criar() then leaves the rest to the main view,
 * while criarDeSementes() takes the points from chosen seeds, builds the slice itself and gives it
 * to the project before the view. Any refusal or failed check along the way ends the call with no
 * slice made.
 */
#include "PopupPoligonal.h"

#include "Item.h"
#include "JanelaProjeto.h"
#include "Lista.h"
#include "Poligonal.h"
#include "Ponto.h"
#include "Projeto.h"
#include "Semente.h"
#include "VolumeUChar.h"
#include "escolheItemLista.h"
#include "janela_visualizacao.h"
#include "mensagem.h"

#include <cstring>
#include <memory>
#include <vector>

PopupPoligonal* PopupPoligonal::instanciaUnica = nullptr;

PopupPoligonal::PopupPoligonal() : Popup(Item::FATIA_POLIGONAL), poligonal(nullptr) {}

PopupPoligonal* PopupPoligonal::instancia()
{
  return unica(instanciaUnica);
}

void PopupPoligonal::mostraPopupLista()
{
  inicia(Item::FATIA_POLIGONAL);
  mostra(KelMenu(criaItem("Criar", nullptr, "criar_pol_popup_act", KelToCallback(acaoPopup<PopupPoligonal, &PopupPoligonal::criar>)),
                 criaItem("Criar de Sementes", nullptr, "criar_semente_pol_popup_act",
                          KelToCallback(acaoPopup<PopupPoligonal, &PopupPoligonal::criarDeSementes>)),
                 nullptr));
}

// A null slice is accepted: the submenus get no current volume or table, and the state items are
// built with false.
KelElement* PopupPoligonal::menuObjeto(Poligonal* p, bool comSemente)
{
  KelElement* m = KelMenu(
      criaSubmenuVolume(p ? p->getVolume() : nullptr), criaSubmenuLut1D(p ? p->getLut1D() : nullptr),
      criaItemRenomear(), criaItemRemover(),
      criaItem("Propriedades", nullptr, "props_pol_popup_act", KelToCallback(acaoPopup<PopupPoligonal, &PopupPoligonal::propriedades>)),
      KelSeparator(), criaItemVisivel(p && p->isVisivel()), criaItemMostrarGrade(p && p->isGridVisivel()), nullptr);
  if (comSemente) {
    KelAppend(m, KelSeparator());
    KelAppend(m, criaItemAdicionarSemente());
  }
  return m;
}

void PopupPoligonal::mostraPopupObjeto(Poligonal* p)
{
  iniciaObjeto(p, Item::FATIA_POLIGONAL);
  poligonal = p;
  mostra(menuObjeto(p, false));
}

void PopupPoligonal::mostraPopupObjeto(Poligonal* p, float x, float y, float z)
{
  iniciaObjeto(p, Item::FATIA_POLIGONAL);
  poligonal = p;
  guardaPonto(x, y, z);
  mostra(menuObjeto(p, true));
}

// The project must not be null; both callers test it first. On false, *volume may already be set
// while *nome is untouched, so the results count only when it returns true.
bool PopupPoligonal::pedeVolumeENome(VolumeUChar** volume, std::string* nome)
{
  Projeto* projeto = getProjeto();
  *volume = dynamic_cast<VolumeUChar*>(escolheItemLista("Poligonal -- Selecionar Volume", projeto->getVolumes()));
  if (!*volume)
    return false;
  // Room for 256 characters, the first figure in the input format below, plus the terminator. The
  // two must change together.
  char texto[257];
  // Proposes a name made from the volume's: "Sul" becomes "Sul_".
  std::snprintf(texto, sizeof texto, "%s_", (*volume)->getNome());
  // A return of -1 or a name that aceitaNomeDigitado() refuses ends the request. The name is
  // tested only after the input call has succeeded.
  if (KelFormattedInput("Nome da Nova Poligonal\nNome = %256.40%s\n", texto) == -1 || !aceitaNomeDigitado(texto))
    return false;
  *nome = texto;
  return true;
}

void PopupPoligonal::criar()
{
  Projeto* projeto = getProjeto();
  VolumeUChar* volume = nullptr;
  std::string nome;
  if (!projeto || !pedeVolumeENome(&volume, &nome))
    return;
  // The view does the creating here, so without one the chosen volume and name are dropped.
  if (JanelaVisualizacao* vista = getJanelaVisualizacao())
    vista->criaPoligonal(volume, nome.c_str());
}

void PopupPoligonal::criarDeSementes()
{
  Projeto* projeto = getProjeto();
  VolumeUChar* volume = nullptr;
  std::string nome;
  if (!projeto || !pedeVolumeENome(&volume, &nome))
    return;
  int il0, il1, ilInc, xl0, xl1, xlInc;
  float t0, t1, tInc;
  // Only the inline and crossline limits are used below; the steps and the time range are fetched
  // because the call returns them together.
  volume->getLimitesGrid(&il0, &il1, &ilInc, &xl0, &xl1, &xlInc, &t0, &t1, &tInc);
  Lista escolhidas;
  escolheItensLista("Selecionar Sementes (inline, crossline, tempo)", projeto->getSementes(), &escolhidas);
  if (escolhidas.getNumero() == 0) {
    KelMessage("Fatia Poligonal", "Não foram selecionadas sementes, a poligonal não foi criada!");
    return;
  }
  // Filled completely before the slice is allocated, so a rejected seed leaves nothing to undo.
  std::vector<Ponto> pontos;
  for (int i = 0; i < escolhidas.getNumero(); ++i) {
    int il, xl;
    float t;
    // The cast relies on the list having been chosen from the project's seeds.
    static_cast<Semente*>(escolhidas.get(i))->getPosicao(&il, &xl, &t);
    // Both ends of each range are accepted. With inlines 100 to 200, a seed at 200 passes and one
    // at 201 cancels the whole creation, not just that seed. The seed's time is not checked.
    if (il < il0 || il > il1 || xl < xl0 || xl > xl1) {
      KelMessage("Fatia Poligonal",
                 "Existem algumas sementes fora do grid do volume, tente trocar de volume ou escolher outras sementes "
                 "que estejam dentro do volume escolhido, a poligonal não será criada!");
      return;
    }
    // Points keep the order of the chosen list and carry inline and crossline without the time.
    pontos.emplace_back(il, xl);
  }
  Poligonal* nova = new Poligonal(volume, projeto->getLut1DPadrao(), static_cast<int>(pontos.size()), pontos.data());
  // Named before the project and the view receive it, so the view's list is refreshed with the
  // name in place.
  nova->setNome(nome.c_str());
  projeto->adicionaPoligonal(nova);
  // Without a view the slice still belongs to the project. With one, the object is added before
  // the list of polygonal slices is refreshed.
  if (JanelaVisualizacao* vista = getJanelaVisualizacao()) {
    vista->adicionaObjeto(nova);
    vista->atualizaListaPoligonais();
  }
}

void PopupPoligonal::propriedades()
{
  if (!poligonal)
    return;
  // Sized by Item's constant because getDescricao() receives no length, and started empty so that
  // it is a valid string from the outset.
  char descricao[Item::TAMANHO_DESCRICAO] = "";
  poligonal->getDescricao(descricao);
  KelMessage("Propriedades da Fatia Poligonal", descricao);
}
