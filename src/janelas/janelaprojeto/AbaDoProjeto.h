// Base of the project window's pages (the tabs on the left of its strip): a page is made of
// the list of the project's objects of one kind and the buttons and fields that act on the
// selected one. The window makes its pages from its list of them (JanelaProjeto::abasPadrao),
// builds every page (from the last to the first), puts them in its strip in the list's order,
// and refills them when the project changes; each page registers the callbacks of its own
// elements, and says which kind of item it lists, so that the window finds the page of a kind
// (a list to refill, a run's product to take) without naming any page.
//
// Every element of a page whose callback needs the window carries the window under "THIS" (the
// others inherit it from the strip); a callback finds its page through the window
// (acaoDaAba and its kin below). A callback name under which nothing is registered is an absent
// callback: the fields that only hold values carry such names.
#ifndef ABA_DO_PROJETO_H
#define ABA_DO_PROJETO_H

#include "Item.h"
#include "ParteDaJanelaProjeto.h"
#include "Projeto.h"
#include "chamadasJanela.h"
#include "kel.h"

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

class Lista;
class Objeto;

class AbaDoProjeto : public ParteDaJanelaProjeto {
public:
  // The page's elements built and registered; its page element, titled for the strip.
  virtual KelElement* cria() = 0;
  KelElement* getPagina() const { return pagina; }
  // The page's list (null on a page without one).
  KelElement* getLista() const { return lista; }
  // The kind of item the page lists (an Item code: Item::VOLUME...), Item::NENHUM for a page
  // without a list.
  int getTipo() const { return tipo; }
  // The page's list refilled from the open project's objects of its kind (emptied without a
  // project).
  virtual void preenche();
  // The lines the list shows brought in line with the project's items at their places (each
  // written only where its text differs), the lines beyond the project's list taken out; none
  // added. Then the lines it lacks added at the end, at most maximo of them (the number added);
  // whether it still lacks some. JanelaProjeto::atualizaListas fills the lists so, a pass of
  // the loop at a time.
  void refazMostradas();
  int acrescentaLinhas(int maximo);
  bool faltamLinhas() const;
  // Only the item's line brought in line with it (see JanelaProjeto::mostraItem), when the list
  // reaches it (a list being filled gets it in its turn); the list refilled when it does not
  // show the first items of the project's list as it was before the change.
  void mostraItem(Item* item, bool novo);
  // The line of an item about to leave the project taken out alone (the lines after it move up,
  // the chosen line stays on its item), when the list shows the first items of the project's
  // list (an item it does not reach yet has no line to take out); else nothing, and false: the
  // list is to be refilled once the item has gone.
  bool retiraItem(Item* item);
  // The same for items of the page's kind about to leave together: all their lines or none.
  bool retiraItens(const std::vector<Item*>& saindo);
  // The Arquivos and Luts pages' list refilled, the main view's data tab made to show the same.
  void preencheDados();
  // An item of the page's kind that a run made joins the open project's objects of that kind
  // through the project's own operation (it is the project's from then on, and in its recovery
  // copy), and the list is refilled. Nothing without a project.
  virtual void recebe(Item* item);
  // The panel of the page brought in line with its list's selection; nothing on most pages.
  virtual void atualizaPainel() {}
  // The fastest axis's name on the page's labels that show it; nothing on most pages.
  virtual void atualizaTitulo(const char* /*eixo*/) {}

protected:
  // tipo: the kind of item the page lists; itens: the project's list of that kind (null for a
  // page without a list).
  AbaDoProjeto(JanelaProjeto& janela, int tipo, const Lista* (Projeto::*itens)() const);

  // The open project's objects of the page's kind, null without a project.
  const Lista* itens() const;
  // The item of the page's kind at the list's selected line, or null.
  Item* itemSelecionado() const;
  // The object of type T selected in the page's list (null without a project, a selection, or
  // of another type).
  template <class T>
  T* selecionado() const
  {
    return dynamic_cast<T*>(itemSelecionado());
  }
  // An object out of the main view and the project (which deletes it), its line out of the list
  // (the list refilled when it did not show the project's list); nothing for null, without a
  // project, or when the removal is refused (an object in use).
  template <class T>
  void retira(T* objeto, void (Projeto::*remove)(T*))
  {
    // The project is read once, before the view lets the object go.
    Projeto* const dono = projeto;
    if (!objeto || !dono || recusa(objeto))
      return;
    removeObjetoDaVisualizacao(objeto);
    const bool linhaRetirada = retiraItem(objeto);
    (dono->*remove)(objeto);
    if (!linhaRetirada)
      preenche();
    redesenhaVisualizacao();
  }

  // Element builders. A button stretched across its column; the page's list (240x240, one
  // choice); a step field starting at 1; a frame, titled when given; the page itself, titled.
  KelElement* botao(const char* titulo, const char* acao);
  KelElement* listaDeAba();
  KelElement* campoPasso(const char* acao);
  static KelElement* moldura(const char* titulo, KelElement* conteudo);
  KelElement* criaPagina(const char* titulo, KelElement* esquerda, KelElement* direita);
  // The page of a kind of transfer function: its list and the six buttons acting on them
  // ("JanelaProjeto_nova_<tipo>_act" and so on).
  KelElement* paginaDeTabelas(const char* titulo, const char* tipo);
  // A vertical box of buttons ending with a filler, as the pages of files, volumes and tables
  // have it.
  static KelElement* colunaDeBotoes(KelElement** botoes, int n);
  // The description of an item, as its "Propriedades" shows it.
  static std::string descricao(Item* item);
  // The steps of the rays or horizon fields: each field's value, the one being edited replaced
  // by valor, below 1 taken as 1.
  static int passoDoCampo(KelElement* campo, KelElement* editado, int valor);

  // The mode whose toggle is on in a display radio, by the toggles' handle names in the order
  // of the modes, or -1; the mode's toggle put on (another number changes nothing).
  static int modoDoRadio(KelElement* radio, const std::vector<const char*>& nomes);
  static void poeModoNoRadio(KelElement* radio, const std::vector<const char*>& nomes, int modo);
  // Three "+"/"-" pairs under the labels "Inline", "Crossline" and the fastest axis, as the seed
  // and probe pages move their objects; the index (0 to 5) of a button among the pairs, or -1.
  static KelElement* paresDeEixos(KelElement* botoes[6], KelElement* rotuloEixo);
  static int indiceDoBotao(KelElement* const botoes[6], KelElement* botao);
  // A step written into the text its field keeps, and shown in the field.
  static void escrevePasso(KelElement* campo, char* valor, size_t tamanho, int passo);

  KelElement* pagina;
  KelElement* lista;

private:
  static bool recusa(Item* objeto);
  void removeObjetoDaVisualizacao(Objeto* objeto);

  const int tipo;
  const Lista* (Projeto::*itensDoProjeto)() const;
};

// How the window's list of pages names a page: the page of class A made for the window.
template <class A>
std::unique_ptr<AbaDoProjeto> fazAba(JanelaProjeto& janela)
{
  return std::make_unique<A>(janela);
}

// The page of type A of the window.
template <class A>
A* JanelaProjeto::aba()
{
  for (const std::unique_ptr<AbaDoProjeto>& a : paginas)
    if (A* encontrada = dynamic_cast<A*>(a.get()))
      return encontrada;
  return nullptr;
}

// The toolkit callbacks of a page's elements: the page of the window the element carries runs
// the member; -2. A button or any callback whose further arguments the member does not need:
template <class A, void (A::*membro)()>
int acaoDaAba(KelElement* e)
{
  JanelaProjeto* j = janelaDe<JanelaProjeto>(e);
  if (A* a = j ? j->aba<A>() : nullptr)
    (a->*membro)();
  return KEL_RESULT_DEFAULT;
}

// A button whose member needs to know which button it was.
template <class A, void (A::*membro)(KelElement*)>
int botaoDaAba(KelElement* e)
{
  JanelaProjeto* j = janelaDe<JanelaProjeto>(e);
  if (A* a = j ? j->aba<A>() : nullptr)
    (a->*membro)(e);
  return KEL_RESULT_DEFAULT;
}

// A step field's edit: the member hears the field and the number the field would hold.
template <class A, void (A::*membro)(KelElement*, int)>
int passoDaAba(KelElement* campo, int, char* depois)
{
  JanelaProjeto* j = janelaDe<JanelaProjeto>(campo);
  if (A* a = j ? j->aba<A>() : nullptr)
    (a->*membro)(campo, depois ? std::atoi(depois) : 0);
  return KEL_RESULT_DEFAULT;
}

// A radio's toggle changed: both toggles of a change call it, and each time the radio's value
// is read again.
template <class A, void (A::*membro)()>
int toggleDaAba(KelElement* e, int)
{
  return acaoDaAba<A, membro>(e);
}

#endif
