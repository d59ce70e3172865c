// Base of the popup menus through which the user acts on the project's objects: one class per
// object type code, each with a single instance. The base keeps the context every popup needs
// (the open project, the project window, the main 3D view and the two transfer-function
// editors), builds the items that many types share and carries out their actions.
//
// Showing a popup destroys the instance's previous menu, notes the object and the type code,
// builds the new menu and runs it at the mouse: the toolkit tracks it and returns once the user
// has chosen an item (whose action has then run) or dismissed it. The menu stays allocated
// until the same instance shows its next popup.
//
// Actions are toolkit callbacks registered by name; each finds the popup under "THIS" on its
// item (a submenu's item inherits it from the submenu's menu), calls the popup's member and
// answers -2.
#ifndef POPUP_H
#define POPUP_H

#include "kel.h"

#include <vector>

class Item;
class Janela;
class JanelaProjeto;
class JanelaVisualizacao;
class Lista;
class Lut1D;
class Objeto;
class Projeto;
class Volume;

class Popup {
public:
  // How criaSubmenuLista treats the current object: marked, not marked, left out.
  enum { MARCA_CORRENTE = 0, SEM_MARCA = 1, SEM_CORRENTE = 2 };

  // Destroys the current menu.
  virtual ~Popup();

  // The context of the next popups; the first call also creates the shared base instance.
  static void setContexto(Projeto* projeto, JanelaProjeto* janelaProjeto, JanelaVisualizacao* janelaVisualizacao,
                          Janela* janelaLut1D, Janela* janelaLut2D);
  // Whether setContexto has run: no popup instance exists before.
  static bool temContexto();
  static Projeto* getProjeto();
  static JanelaProjeto* getJanelaProjeto();
  static JanelaVisualizacao* getJanelaVisualizacao();
  static Janela* getJanelaLut1D();
  static Janela* getJanelaLut2D();

  // Destroys the current menu, if any.
  void destroiMenu();
  KelElement* getMenu() const { return menu; }
  Objeto* getObjeto() const { return objeto; }
  int getTipo() const { return tipo; }
  // The picked point kept by the popups that offer "Adicionar Semente".
  int getInlinePonto() const { return inlinePonto; }
  int getCrosslinePonto() const { return crosslinePonto; }
  float getTempoPonto() const { return tempoPonto; }

  // Item builders. A plain item: "VALOR" holds a copy of valor when given; with an action the
  // item carries the popup under "THIS" and the name is registered with the function (none
  // given: the name stays unregistered, an absent action).
  KelElement* criaItem(const char* titulo, const char* valor, const char* acao, KelCallback funcao);
  // A submenu with one item per object of the list, in order, each titled with the object's name
  // and carrying its pointer under "ITEM"; modo MARCA_CORRENTE marks the current object's item
  // ("VALUE" "ON"), SEM_MARCA marks none, SEM_CORRENTE leaves the current object out.
  KelElement* criaSubmenuLista(const char* titulo, const Lista* lista, Item* corrente, int modo, const char* acao,
                               KelCallback funcao);
  // The project's 1D tables, corrente marked, filled each time the user opens the submenu; when
  // they are more than one level of a menu holds, the submenu holds runs of consecutive tables,
  // each a submenu filled the same way as it opens (FaixasDoMenu).
  KelElement* criaSubmenuLut1D(Lut1D* corrente);
  KelElement* criaSubmenuVolume(Volume* corrente);
  KelElement* criaItemRenomear();
  KelElement* criaItemRemover();
  KelElement* criaItemVisivel(bool ligado);
  KelElement* criaItemMostrarGrade(bool ligado);
  KelElement* criaItemAdicionarSemente();

  // The common actions, on the current object.
  void renomear();
  // By the type code: the object leaves the view and the project, and the project window's
  // list of that type is refilled. A volume takes its slices, probes and polygonal slices along.
  virtual void remover();
  void alternaVisibilidade();
  void alternaGrade();
  // A seed at the picked point, when a project is open; the view redraws.
  void adicionaSemente();
  // The item's "ITEM" among the project's 1D transfer functions or volumes; a stale pointer is
  // reported and changes nothing.
  void selecionaLut(KelElement* item);
  // The tables' submenu (or a run's) opens: its entries are the project's tables now, or runs
  // of them.
  void preencheLuts(KelElement* submenu);
  void selecionaVolume(KelElement* item);

  // The entry of the list whose pointer the item carries under "ITEM"; null when the list no
  // longer holds it.
  static Item* itemDaLista(KelElement* item, const Lista* lista);
  // The popup behind a toolkit element: its "THIS" (inherited by submenu items).
  static Popup* daAcao(KelElement* item);

protected:
  explicit Popup(int tipo);

  // The single instance of a popup class: none before the context is given, then made at its
  // first use and kept.
  template <class P>
  static P* unica(P*& instancia)
  {
    if (!temContexto())
      return nullptr;
    if (!instancia)
      instancia = new P();
    return instancia;
  }

  // Steps of every popup: the previous menu destroyed, the object noted (object popups only)
  // and the type code.
  void inicia(int tipoDoPopup);
  void iniciaObjeto(Objeto* novo, int tipoDoPopup);
  // The picked point on the popup: inline and crossline rounded to the nearest whole number
  // (halves upward), the time kept as it is.
  void guardaPonto(float x, float y, float z);
  // The menu becomes the current one and runs at the mouse; answers when it has closed.
  void mostra(KelElement* novoMenu);
  // The current object has just been deleted: the type's own reference to it is dropped.
  virtual void objetoRemovido() {}
  // Runs the command once and deletes it.
  template <typename C>
  static void executa(C* comando)
  {
    comando->executa();
    delete comando;
  }

  Objeto* objeto;
  int tipo;
  KelElement* menu;
  int inlinePonto;
  int crosslinePonto;
  float tempoPonto;

private:
  void removeVolume();
  std::vector<KelElement*> itensDaLista(const Lista* lista, int inicio, int fim, Item* corrente, int modo,
                                        const char* acao);
  // A submenu of the project's tables, empty until it opens; the run inicio..fim - 1 of them
  // when inicio is given, else all.
  KelElement* submenuDeTabelas(const char* titulo, Item* corrente, int inicio = -1, int fim = -1);

  Popup(const Popup&) = delete;
  Popup& operator=(const Popup&) = delete;

  static Popup* base;
  static Projeto* projeto;
  static JanelaProjeto* janelaProjeto;
  static JanelaVisualizacao* janelaVisualizacao;
  static Janela* janelaLut1D;
  static Janela* janelaLut2D;
};

// The toolkit callback of an action: the popup found on the item runs the member, with the item
// when the member takes it; -2.
template <class P, void (P::*membro)()>
int acaoPopup(KelElement* item)
{
  if (P* p = static_cast<P*>(Popup::daAcao(item)))
    (p->*membro)();
  return KEL_RESULT_DEFAULT;
}

template <class P, void (P::*membro)(KelElement*)>
int acaoPopupItem(KelElement* item)
{
  if (P* p = static_cast<P*>(Popup::daAcao(item)))
    (p->*membro)(item);
  return KEL_RESULT_DEFAULT;
}

#endif
