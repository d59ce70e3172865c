#include "Popup.h"

#include "AvisoObjeto.h"
#include "CmdLut1DObj.h"
#include "CmdRemoverObj.h"
#include "CmdRenomearObj.h"
#include "CmdVisibilidadeGridObj.h"
#include "CmdVisibilidadeObj.h"
#include "CmdVolumeObj.h"
#include "FaixasDoMenu.h"
#include "Fatia.h"
#include "Item.h"
#include "JanelaProjeto.h"
#include "Lista.h"
#include "Lut1D.h"
#include "Objeto.h"
#include "Poligonal.h"
#include "Probe.h"
#include "Projeto.h"
#include "VolumeUChar.h"
#include "janela_visualizacao.h"
#include "recusaRemocao.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

Popup* Popup::base = nullptr;
Projeto* Popup::projeto = nullptr;
JanelaProjeto* Popup::janelaProjeto = nullptr;
JanelaVisualizacao* Popup::janelaVisualizacao = nullptr;
Janela* Popup::janelaLut1D = nullptr;
Janela* Popup::janelaLut2D = nullptr;

namespace {

const char* comoTexto(const void* p)
{
  return reinterpret_cast<const char*>(p);
}

} // namespace

Popup::Popup(int tipo_)
    : objeto(nullptr), tipo(tipo_), menu(nullptr), inlinePonto(0), crosslinePonto(0), tempoPonto(0.0f)
{
}

Popup::~Popup()
{
  destroiMenu();
}

void Popup::setContexto(Projeto* p, JanelaProjeto* jp, JanelaVisualizacao* jv, Janela* l1, Janela* l2)
{
  if (!base)
    base = new Popup(Item::NENHUM);
  projeto = p;
  janelaProjeto = jp;
  janelaVisualizacao = jv;
  janelaLut1D = l1;
  janelaLut2D = l2;
}

bool Popup::temContexto()
{
  return base != nullptr;
}

Projeto* Popup::getProjeto()
{
  return projeto;
}

JanelaProjeto* Popup::getJanelaProjeto()
{
  return janelaProjeto;
}

JanelaVisualizacao* Popup::getJanelaVisualizacao()
{
  return janelaVisualizacao;
}

Janela* Popup::getJanelaLut1D()
{
  return janelaLut1D;
}

Janela* Popup::getJanelaLut2D()
{
  return janelaLut2D;
}

Item* Popup::itemDaLista(KelElement* item, const Lista* lista)
{
  const Item* procurado = reinterpret_cast<const Item*>(KelGetAttribute(item, "ITEM"));
  if (!procurado || !lista)
    return nullptr;
  const int i = lista->indiceDe(procurado);
  return i < 0 ? nullptr : lista->get(i);
}

Popup* Popup::daAcao(KelElement* item)
{
  return reinterpret_cast<Popup*>(KelGetAttribute(item, "THIS"));
}

void Popup::destroiMenu()
{
  if (menu) {
    KelDestroy(menu);
    menu = nullptr;
  }
}

void Popup::inicia(int tipoDoPopup)
{
  destroiMenu();
  tipo = tipoDoPopup;
}

void Popup::iniciaObjeto(Objeto* novo, int tipoDoPopup)
{
  destroiMenu();
  objeto = novo;
  tipo = tipoDoPopup;
}

void Popup::guardaPonto(float x, float y, float z)
{
  inlinePonto = static_cast<int>(std::floor(z + 0.5));
  crosslinePonto = static_cast<int>(std::floor(y + 0.5));
  tempoPonto = x;
}

void Popup::mostra(KelElement* novoMenu)
{
  menu = novoMenu;
  KelPopup(menu, KEL_POS_MOUSE, KEL_POS_MOUSE);
}

KelElement* Popup::criaItem(const char* titulo, const char* valor, const char* acao, KelCallback funcao)
{
  KelElement* item = KelItem(titulo, acao);
  if (valor)
    KelStoreAttribute(item, "VALOR", valor);
  if (acao) {
    KelSetAttribute(item, "THIS", comoTexto(this));
    if (funcao)
      KelSetFunction(acao, funcao);
  }
  return item;
}

// The entries of a list's submenu for its items inicio..fim - 1, null-terminated.
std::vector<KelElement*> Popup::itensDaLista(const Lista* lista, int inicio, int fim, Item* corrente, int modo,
                                             const char* acao)
{
  std::vector<KelElement*> itens;
  for (int i = inicio; lista && i < fim; ++i) {
    Item* it = lista->get(i);
    if (modo == SEM_CORRENTE && it == corrente)
      continue;
    KelElement* e = KelItem(it->getNome(), acao);
    KelSetAttribute(e, "ITEM", comoTexto(it));
    if (modo == MARCA_CORRENTE && it == corrente)
      KelSetAttribute(e, "VALUE", "ON");
    itens.push_back(e);
  }
  itens.push_back(nullptr);
  return itens;
}

KelElement* Popup::criaSubmenuLista(const char* titulo, const Lista* lista, Item* corrente, int modo, const char* acao,
                                    KelCallback funcao)
{
  std::vector<KelElement*> itens = itensDaLista(lista, 0, lista ? lista->getNumero() : 0, corrente, modo, acao);
  KelElement* m = KelMenuFromArray(itens.data());
  KelSetAttribute(m, "THIS", comoTexto(this));
  if (acao && funcao)
    KelSetFunction(acao, funcao);
  return KelSubmenu(titulo, m);
}

// The project may hold thousands of tables: the submenu is empty until the user opens it, and
// each opening fills it from the project's list as it is then, in runs of tables when they are
// more than one menu level holds (FaixasDoMenu).
KelElement* Popup::criaSubmenuLut1D(Lut1D* corrente)
{
  KelSetFunction("abre_luts_popup_act", KelToCallback(acaoPopupItem<Popup, &Popup::preencheLuts>));
  KelSetFunction("seleciona_lut_popup_act", KelToCallback(acaoPopupItem<Popup, &Popup::selecionaLut>));
  return submenuDeTabelas("Luts 1D", corrente);
}

// A submenu filled with the project's tables as it opens; a run of them when inicio is given.
KelElement* Popup::submenuDeTabelas(const char* titulo, Item* corrente, int inicio, int fim)
{
  KelElement* m = KelMenu(nullptr);
  KelSetAttribute(m, "THIS", comoTexto(this));
  KelElement* sub = KelSubmenu(titulo, m);
  KelSetAttribute(sub, "THIS", comoTexto(this));
  KelSetAttribute(sub, "ITEM", comoTexto(corrente));
  KelSetAttribute(sub, "OPEN_CB", "abre_luts_popup_act");
  if (inicio >= 0) {
    KelSetAttributeFormatted(sub, "INICIO", "%d", inicio);
    KelSetAttributeFormatted(sub, "FIM", "%d", fim);
  }
  return sub;
}

void Popup::preencheLuts(KelElement* submenu)
{
  KelElement* m = submenu ? submenu->firstChild : nullptr;
  if (!m)
    return;
  while (m->firstChild)
    KelDestroy(m->firstChild);
  const Lista* lista = projeto ? projeto->getLuts1D() : nullptr;
  const int n = lista ? lista->getNumero() : 0;
  Item* corrente = const_cast<Item*>(reinterpret_cast<const Item*>(KelGetAttribute(submenu, "ITEM")));
  // The whole list, or the run of it the entry was made for when its parent opened (bounded by
  // the list as it is now, should a table have left it since).
  int inicio = 0, fim = n;
  if (const char* i = KelGetAttribute(submenu, "INICIO")) {
    const char* f = KelGetAttribute(submenu, "FIM");
    inicio = std::min(std::atoi(i), n);
    fim = std::max(inicio, std::min(f ? std::atoi(f) : n, n));
  }
  std::vector<KelElement*> itens;
  const std::vector<FaixasDoMenu::Faixa> faixas = FaixasDoMenu::divide(inicio, fim);
  if (faixas.empty()) {
    itens = itensDaLista(lista, inicio, fim, corrente, MARCA_CORRENTE, "seleciona_lut_popup_act");
  } else {
    // Each run's entry names its first and last tables.
    for (const FaixasDoMenu::Faixa& f : faixas) {
      const std::string titulo =
          std::string(lista->get(f.inicio)->getNome()) + " … " + lista->get(f.fim - 1)->getNome();
      itens.push_back(submenuDeTabelas(titulo.c_str(), corrente, f.inicio, f.fim));
    }
    itens.push_back(nullptr);
  }
  KelAppendArray(m, itens.data());
}

KelElement* Popup::criaSubmenuVolume(Volume* corrente)
{
  return criaSubmenuLista("Volume", projeto ? projeto->getVolumes() : nullptr, corrente, MARCA_CORRENTE,
                          "seleciona_volume_popup_act", KelToCallback(acaoPopupItem<Popup, &Popup::selecionaVolume>));
}

KelElement* Popup::criaItemRenomear()
{
  return criaItem("Renomear", nullptr, "renomear_popup_act", KelToCallback(acaoPopup<Popup, &Popup::renomear>));
}

KelElement* Popup::criaItemRemover()
{
  return criaItem("Remover", nullptr, "remover_popup_act", KelToCallback(acaoPopup<Popup, &Popup::remover>));
}

KelElement* Popup::criaItemVisivel(bool ligado)
{
  KelElement* item = criaItem("Visível", nullptr, "visivel_popup_act", KelToCallback(acaoPopup<Popup, &Popup::alternaVisibilidade>));
  if (ligado)
    KelSetAttribute(item, "VALUE", "ON");
  return item;
}

KelElement* Popup::criaItemMostrarGrade(bool ligado)
{
  KelElement* item =
      criaItem("Mostrar Grade", nullptr, "mostrar_grade_popup_act", KelToCallback(acaoPopup<Popup, &Popup::alternaGrade>));
  if (ligado)
    KelSetAttribute(item, "VALUE", "ON");
  return item;
}

KelElement* Popup::criaItemAdicionarSemente()
{
  return criaItem("Adicionar Semente", nullptr, "adicionar_semente_popup_cb",
                  KelToCallback(acaoPopup<Popup, &Popup::adicionaSemente>));
}

void Popup::renomear()
{
  executa(new CmdRenomearObj(objeto));
}

void Popup::remover()
{
  if (recusaRemocao(objeto))
    return;
  // What goes deletes its textures in the main view's context, which made them, whichever
  // window's context was current.
  if (janelaVisualizacao)
    janelaVisualizacao->tornaCorrente();
  if (tipo == Item::VOLUME) {
    removeVolume();
  } else {
    // The object's line leaves its page before the object leaves the project; the page is
    // refilled only when it could not be (it did not show the project's list).
    const bool sai = objeto && projeto && CmdRemoverObj::removeTipo(tipo);
    const bool linhaRetirada = sai && janelaProjeto && janelaProjeto->retiraItem(objeto);
    executa(new CmdRemoverObj(objeto, projeto, tipo));
    if (sai && janelaProjeto && !linhaRetirada)
      janelaProjeto->preencheListaDoTipo(tipo);
  }
  if (CmdRemoverObj::removeTipo(tipo) || tipo == Item::VOLUME) {
    objeto = nullptr; // deleted with the project's entry
    objetoRemovido();
  }
}

// A volume leaves the project with the objects built on it: each leaves the views first, while
// it can still be read, then the project deletes them all.
void Popup::removeVolume()
{
  VolumeUChar* volume = dynamic_cast<VolumeUChar*>(objeto);
  if (!projeto || !volume || projeto->getVolumes()->indiceDe(volume) < 0)
    return;
  std::vector<Objeto*> dependentes;
  const Lista* fatias = projeto->getFatias();
  for (int i = 0; i < fatias->getNumero(); ++i)
    if (static_cast<Fatia*>(fatias->get(i))->getVolume() == volume)
      dependentes.push_back(static_cast<Objeto*>(fatias->get(i)));
  const Lista* probes = projeto->getProbes();
  for (int i = 0; i < probes->getNumero(); ++i)
    if (static_cast<Probe*>(probes->get(i))->getVolume() == volume)
      dependentes.push_back(static_cast<Objeto*>(probes->get(i)));
  const Lista* poligonais = projeto->getPoligonais();
  for (int i = 0; i < poligonais->getNumero(); ++i)
    if (static_cast<Poligonal*>(poligonais->get(i))->getVolume() == volume)
      dependentes.push_back(static_cast<Objeto*>(poligonais->get(i)));
  dependentes.push_back(volume);
  // Their lines leave the pages first, while the pages still match the project: only a page
  // that did not show the project's list is refilled once they have gone.
  std::vector<int> aRefazer;
  if (janelaProjeto)
    aRefazer = janelaProjeto->retiraItens(std::vector<Item*>(dependentes.begin(), dependentes.end()));
  for (Objeto* o : dependentes) {
    AvisoObjeto aviso(2, o);
    projeto->notificaObservadores(&aviso);
  }
  // The slices of other volumes compared with this one show their own volume again, rebuilt in
  // the view that draws them.
  for (int i = 0; i < fatias->getNumero(); ++i) {
    Fatia* fatia = static_cast<Fatia*>(fatias->get(i));
    if (fatia->getVolume() != volume && fatia->getVolumeExibido() == volume) {
      if (janelaVisualizacao)
        janelaVisualizacao->tornaCorrente();
      fatia->setVolumeExibido(fatia->getVolume());
    }
  }
  projeto->removeVolume(volume);
  if (janelaProjeto)
    for (int tipoDaPagina : aRefazer)
      janelaProjeto->preencheListaDoTipo(tipoDaPagina);
}

void Popup::alternaVisibilidade()
{
  executa(new CmdVisibilidadeObj(objeto));
}

void Popup::alternaGrade()
{
  executa(new CmdVisibilidadeGridObj(objeto));
}

void Popup::adicionaSemente()
{
  if (!projeto)
    return;
  if (janelaProjeto)
    janelaProjeto->criaSemente(inlinePonto, crosslinePonto, tempoPonto);
  if (janelaVisualizacao)
    janelaVisualizacao->redesenha();
}

void Popup::selecionaLut(KelElement* item)
{
  Item* lut = itemDaLista(item, projeto ? projeto->getLuts1D() : nullptr);
  if (!lut) {
    KelMessage("Erro", "Lut 1D não encontrada.");
    return;
  }
  executa(new CmdLut1DObj(objeto, static_cast<Lut1D*>(lut)));
}

void Popup::selecionaVolume(KelElement* item)
{
  Item* volume = itemDaLista(item, projeto ? projeto->getVolumes() : nullptr);
  if (!volume) {
    KelMessage("Erro", "Volume não encontrado.");
    return;
  }
  executa(new CmdVolumeObj(objeto, static_cast<Volume*>(volume)));
}
