/*
 * Builds a tabbed panel with two trees and a project label, and keeps the leaves in step with
 * scene objects and data items. The constructor makes the branches from the table of kinds and
 * records them by type code in ramos and subramos; later calls look up the branch there, then
 * find, make or drop the leaf that points at the item. Leaves hold plain pointers and removal
 * reads the item's type, so an item must still exist when its leaf is taken out. Collapsing,
 * expanding and resizing change largura and then apply it to the tabs and pages.
 */
#include "objbrowser.h"

#include "GeneroDeObjeto.h"
#include "Item.h"
#include "despachaPopup.h"
#include "kel.h"
#include "keltabs.h"
#include "keltree.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>

KelTreeWrapper_Objeto::KelTreeWrapper_Objeto(const char* name, int value, JanelaVisualizacao* janela_, int tipo_)
    : KelTreeWrapper(name, value), janela(janela_), tipo(tipo_)
{
}

int KelTreeWrapper_Objeto::rightClick()
{
  abrePopupLista(janela, tipo);
  return KEL_RESULT_DEFAULT;
}

KelLeafWrapper_Objeto::KelLeafWrapper_Objeto(const char* name, Item* objeto, JanelaVisualizacao* janela_, int tipo_)
    : KelLeafWrapper(name, objeto), janela(janela_), tipo(tipo_)
{
}

int KelLeafWrapper_Objeto::rightClick()
{
  abrePopupObjeto(janela, static_cast<Item*>(getObjeto()), tipo);
  return KEL_RESULT_DEFAULT;
}

KelElement* ObjectBrowser::criaArvore(int largura)
{
  KelElement* arvore = KelTree();
  KelSetAttributeFormatted(arvore, "RASTERSIZE", "%dx", largura);
  KelSetAttribute(arvore, "EXPAND", "VERTICAL");
  return arvore;
}

ObjectBrowser::ObjectBrowser(int largura_, JanelaVisualizacao* janela_)
    : largura(largura_), larguraGuardada(largura_), janela(janela_)
{
  // Registered once; later calls change nothing.
  KelTreeOpen();
  KelTabsOpen();

  arvoreObjetos = criaArvore(largura);
  raizObjetos = new KelTreeWrapper(arvoreObjetos, "Objetos", 0);
  arvoreDados = criaArvore(largura);
  raizDados = new KelTreeWrapper(arvoreDados, "Dados", 0);
  // A branch per kind the table puts in a tree, in the order it gives; a kind's subfolders come
  // first in its branch, then the kinds whose folders sit in it.
  std::vector<const GeneroDeObjeto*> generos;
  for (const GeneroDeObjeto& e : GeneroDeObjeto::tabela())
    if (e.arvore != GeneroDeObjeto::FORA_DO_NAVEGADOR)
      generos.push_back(&e);
  // Stable, so kinds with the same order number keep their order in the table.
  std::stable_sort(generos.begin(), generos.end(), [](const GeneroDeObjeto* a, const GeneroDeObjeto* b) {
    return a->ordemNoNavegador < b->ordemNoNavegador;
  });
  std::map<std::string, KelTreeWrapper*> pastas;
  for (const GeneroDeObjeto* e : generos) {
    KelTreeWrapper_Objeto* ramo = new KelTreeWrapper_Objeto(e->pasta, 0, janela, e->tipo);
    ramos[e->tipo] = ramo;
    pastas[e->pasta] = ramo;
    // A kind with a parent folder must come after the parent in this order: at throws when the
    // parent's folder has not been made yet. Without a parent, the kind hangs from the root of its
    // tree.
    KelTreeWrapper* mae = e->pastaMae != nullptr                     ? pastas.at(e->pastaMae)
                          : e->arvore == GeneroDeObjeto::OBJETOS ? raizObjetos
                                                                  : raizDados;
    mae->appendBranch(ramo);
    // The position in subpastas becomes the index in subramos, which ramoDoObjeto later uses.
    for (const char* sub : e->subpastas) {
      subramos[e->tipo].push_back(new KelTreeWrapper_Objeto(sub, 0, janela, e->tipo));
      ramo->appendBranch(subramos[e->tipo].back());
    }
  }

  rotulo = KelLabel("Informações do Projeto:\n<sem projeto>");
  KelSetAttributeFormatted(rotulo, "RASTERSIZE", "%dx", largura);
  KelSetAttribute(rotulo, "EXPAND", "VERTICAL");

  // Each page in a box of its own: the tabs' stacked box shows and hides its pages as boxes.
  KelElement* paginas[3] = {KelVbox(arvoreObjetos, nullptr), KelVbox(arvoreDados, nullptr), KelVbox(rotulo, nullptr)};
  const char* titulos[3] = {"Objetos", "Dados", "Projeto"};
  for (int i = 0; i < 3; ++i) {
    KelElement* pagina = i == 0 ? arvoreObjetos : i == 1 ? arvoreDados : rotulo;
    KelSetAttribute(pagina, "TABTITLE", titulos[i]);
    KelSetAttribute(paginas[i], "TABTITLE", titulos[i]);
  }
  abas = KelTabs(paginas[0], paginas[1], paginas[2], nullptr);
  KelSetAttributeFormatted(abas, "RASTERSIZE", "%dx", largura);
  KelSetAttribute(abas, "TABTYPE", "BOTTOM");
  KelSetAttribute(abas, "EXPAND", "VERTICAL");
  elemento = KelVbox(abas, nullptr);
}

ObjectBrowser::~ObjectBrowser()
{
  // The tree elements may already be gone with the dialog: the node objects are let go without
  // touching them.
  for (KelTreeWrapper* raiz : {raizObjetos, raizDados}) {
    // The walk uses its own stack, starting from a copy of the root's branches. A branch's
    // children are put on the stack before the branch is deleted, since its list goes with it.
    std::vector<KelTreeWrapper*> pendentes(raiz->_branches);
    while (!pendentes.empty()) {
      KelTreeWrapper* r = pendentes.back();
      pendentes.pop_back();
      pendentes.insert(pendentes.end(), r->_branches.begin(), r->_branches.end());
      for (KelLeafWrapper* folha : r->_leaves)
        delete folha;
      delete r;
    }
    delete raiz;
  }
}

KelTreeWrapper* ObjectBrowser::ramoDoObjeto(Item* objeto)
{
  // Surfaces (7) and layers (9) have no branch, nor have the data kinds here.
  const GeneroDeObjeto* genero = objeto != nullptr ? GeneroDeObjeto::doTipo(objeto->getTipo()) : nullptr;
  // Null, an unknown type and a data kind all end here with null, which addObject and removeObject
  // report as an unknown type.
  if (genero == nullptr || genero->arvore != GeneroDeObjeto::OBJETOS)
    return nullptr;
  if (genero->subpasta == nullptr)
    return ramos.at(genero->tipo);
  // subpasta maps the object to a subfolder index: with two subfolders, 0 and 1 are accepted,
  // while -1 or 2 gives null.
  const int sub = genero->subpasta(objeto);
  const std::vector<KelTreeWrapper_Objeto*>& subs = subramos.at(genero->tipo);
  return sub >= 0 && sub < static_cast<int>(subs.size()) ? subs[static_cast<size_t>(sub)] : nullptr;
}

KelTreeWrapper* ObjectBrowser::ramoDeDados(int tipo)
{
  const GeneroDeObjeto* genero = GeneroDeObjeto::doTipo(tipo);
  // The kind must belong to the data tree before the lookup, because at throws for a type without
  // a branch.
  return genero != nullptr && genero->arvore == GeneroDeObjeto::DADOS ? ramos.at(tipo) : nullptr;
}

KelLeafWrapper_Objeto* ObjectBrowser::folhaDe(Item* objeto)
{
  return new KelLeafWrapper_Objeto(objeto->getNome(), objeto, janela, objeto->getTipo());
}

int ObjectBrowser::addObject(Item* objeto)
{
  KelTreeWrapper* ramo = ramoDoObjeto(objeto);
  // One leaf per object, so that its removal leaves none behind.
  if (ramo && !ramo->findLeaf(objeto, false))
    ramo->appendLeaf(folhaDe(objeto));
  else if (!ramo)
    KelMessage("Erro", "Tipo de objeto desconhecido");
  raizObjetos->redraw();
  return KEL_RESULT_DEFAULT;
}

void ObjectBrowser::addObjects(const std::vector<Item*>& objetos)
{
  // The new leaves of each branch, in order, added to it at once; what each branch already shows
  // kept in a set, so that an object is found there at once.
  std::map<KelTreeWrapper*, std::vector<KelLeafWrapper*>> novas;
  std::unordered_map<KelTreeWrapper*, std::unordered_set<const void*>> mostrados;
  for (Item* objeto : objetos) {
    KelTreeWrapper* ramo = ramoDoObjeto(objeto);
    if (!ramo) {
      KelMessage("Erro", "Tipo de objeto desconhecido");
      continue;
    }
    auto [it, primeiro] = mostrados.try_emplace(ramo);
    if (primeiro)
      for (KelLeafWrapper* folha : ramo->_leaves)
        it->second.insert(folha->_objeto);
    // insert answers false for an object already shown and also for one repeated in the list, so
    // with A shown and A, B, B given, just one leaf, for B, is made.
    if (it->second.insert(objeto).second)
      novas[ramo].push_back(folhaDe(objeto));
  }
  for (auto& [ramo, folhas] : novas)
    ramo->appendLeaves(folhas);
  raizObjetos->redraw();
}

int ObjectBrowser::removeObject(Item* objeto)
{
  KelTreeWrapper* ramo = ramoDoObjeto(objeto);
  if (!ramo) {
    KelMessage("Erro", "ObjectBrowser::removeObject -> Tipo de objeto desconhecido");
  } else if (KelLeafWrapper* folha = ramo->findLeaf(objeto, false)) {
    ramo->removeLeaf(folha);
    delete folha;
  }
  raizObjetos->redraw();
  return KEL_RESULT_DEFAULT;
}

bool ObjectBrowser::renameObject(Item* objeto)
{
  KelTreeWrapper* ramo = ramoDoObjeto(objeto);
  KelLeafWrapper* folha = ramo ? ramo->findLeaf(objeto, false) : nullptr;
  // A missing leaf ends the test first, so the object is not read when it is null. An unchanged
  // name also answers false and saves a redraw.
  if (!folha || std::strcmp(folha->_name ? folha->_name : "", objeto->getNome()) == 0)
    return false;
  folha->setName(objeto->getNome());
  raizObjetos->redraw();
  return true;
}

int ObjectBrowser::addDataObject(Item* item)
{
  // One leaf per item, as for the objects: the data notice that takes an item out removes its one
  // leaf, and a second would stay behind, naming an item that is gone.
  KelTreeWrapper* ramo = ramoDeDados(item ? item->getTipo() : -1);
  if (ramo && !ramo->findLeaf(item, false))
    ramo->appendLeaf(folhaDe(item));
  raizDados->redraw();
  return KEL_RESULT_DEFAULT;
}

void ObjectBrowser::addDataObjects(const std::vector<Item*>& itens)
{
  std::map<KelTreeWrapper*, std::vector<KelLeafWrapper*>> novas;
  for (Item* item : itens)
    if (KelTreeWrapper* ramo = ramoDeDados(item ? item->getTipo() : -1))
      novas[ramo].push_back(folhaDe(item));
  for (auto& [ramo, folhas] : novas)
    ramo->appendLeaves(folhas);
  raizDados->redraw();
}

bool ObjectBrowser::appendDataObjectAfter(Item* item, Item* anterior, size_t count)
{
  KelTreeWrapper* ramo = item ? ramoDeDados(item->getTipo()) : nullptr;
  // A shortcut for adding at the end: it acts only if the branch shows exactly count leaves and
  // the last is anterior. With count 3 and leaves A, B, C, anterior must be C; for count 0 it is
  // not looked at. On false the branch is unchanged and the item has no new leaf.
  if (!ramo || ramo->_leaves.size() != count || (count > 0 && ramo->_leaves.back()->_objeto != anterior))
    return false;
  ramo->appendLeaf(folhaDe(item));
  raizDados->redraw();
  return true;
}

bool ObjectBrowser::removeDataObject(Item* item)
{
  KelTreeWrapper* ramo = item ? ramoDeDados(item->getTipo()) : nullptr;
  KelLeafWrapper* folha = ramo ? ramo->findLeaf(item, false) : nullptr;
  // The leaf is deleted just when the branch has let go of it; otherwise it stays in place and the
  // answer is false.
  if (!folha || !ramo->removeLeaf(folha))
    return false;
  delete folha;
  raizDados->redraw();
  return true;
}

bool ObjectBrowser::clearObjects()
{
  return raizObjetos->removeLeaves(true, true);
}

bool ObjectBrowser::clearData()
{
  return raizDados->removeLeaves(true, true);
}

bool ObjectBrowser::sincronizaRamo(KelTreeWrapper* ramo, const std::vector<std::pair<Item*, std::string>>& desejados)
{
  const std::vector<KelLeafWrapper*>& atuais = ramo->_leaves;
  // Both the item and the shown name must match, so a renamed item counts as a difference. A null
  // leaf name compares as empty.
  auto igual = [](const KelLeafWrapper* folha, const std::pair<Item*, std::string>& d) {
    return folha->_objeto == d.first && std::strcmp(folha->_name ? folha->_name : "", d.second.c_str()) == 0;
  };
  // Only what lies between the first and the last difference is replaced: a leaf that stays, its
  // popup open or not, is not touched.
  size_t inicio = 0;
  while (inicio < atuais.size() && inicio < desejados.size() && igual(atuais[inicio], desejados[inicio]))
    ++inicio;
  size_t fimAtuais = atuais.size(), fimDesejados = desejados.size();
  // The back scan stops at inicio so that it does not count a leaf twice: for A, A now and A
  // wanted, inicio is 1, the scan does nothing, and the second A is taken out.
  while (fimAtuais > inicio && fimDesejados > inicio && igual(atuais[fimAtuais - 1], desejados[fimDesejados - 1])) {
    --fimAtuais;
    --fimDesejados;
  }
  if (inicio == fimAtuais && inicio == fimDesejados)
    return false;
  // For A, B, C now and A, X, Y, C wanted, inicio is 1, fimAtuais 2 and fimDesejados 3: one leaf
  // at position 1 gives way to two new ones.
  std::vector<KelLeafWrapper*> novas;
  for (size_t i = inicio; i < fimDesejados; ++i)
    novas.push_back(new KelLeafWrapper_Objeto(desejados[i].second.c_str(), desejados[i].first, janela,
                                              desejados[i].first->getTipo()));
  return ramo->replaceLeaves(inicio, fimAtuais - inicio, novas, true);
}

void ObjectBrowser::syncData(const std::vector<Item*>& itens)
{
  std::map<KelTreeWrapper*, std::vector<std::pair<Item*, std::string>>> desejados;
  // Each data branch gets an entry, even an empty one; without it a branch whose last item has
  // gone would keep its old leaves.
  for (const GeneroDeObjeto& genero : GeneroDeObjeto::tabela())
    if (KelTreeWrapper* ramo = ramoDeDados(genero.tipo))
      desejados[ramo];
  for (Item* item : itens)
    if (KelTreeWrapper* ramo = item ? ramoDeDados(item->getTipo()) : nullptr)
      desejados[ramo].push_back({item, item->getNome()});
  bool mudou = false;
  // The call stands left of the or, so it runs for each branch even after mudou is true.
  for (auto& [ramo, lista] : desejados)
    mudou = sincronizaRamo(ramo, lista) || mudou;
  if (mudou)
    raizDados->redraw();
}

void ObjectBrowser::setProjectInfo(const char* resumo)
{
  // Null and an empty summary both show the text for no project.
  const std::string texto = std::string("Informações do Projeto:\n") + (resumo && *resumo ? resumo : "<sem projeto>");
  KelStoreAttribute(rotulo, "TITLE", texto.c_str());
}

void ObjectBrowser::redraw()
{
  KelSetAttribute(abas, "REDRAW", "YES");
  KelSetAttribute(arvoreDados, "REDRAW", "YES");
  KelSetAttribute(arvoreObjetos, "REDRAW", "YES");
}

void ObjectBrowser::ajustaLarguras(bool abasPrimeiro)
{
  // When resize grows the panel the tabs are widened first, to make room for the pages; when it
  // shrinks, the pages are narrowed before the tabs close in.
  if (abasPrimeiro)
    KelSetAttributeFormatted(abas, "RASTERSIZE", "%dx", largura);
  for (KelElement* e : {arvoreDados, arvoreObjetos, rotulo})
    KelSetAttributeFormatted(e, "RASTERSIZE", "%dx", largura);
  if (!abasPrimeiro)
    KelSetAttributeFormatted(abas, "RASTERSIZE", "%dx", largura);
}

void ObjectBrowser::collapse()
{
  // Kept before it is overwritten, since expand restores this width.
  larguraGuardada = largura;
  largura = 1;
  ajustaLarguras(false);
}

void ObjectBrowser::expand()
{
  largura = larguraGuardada;
  ajustaLarguras(false);
}

void ObjectBrowser::resize(int variacao)
{
  // A width of 50 changed by -80 would be -30 and is held at 1.
  largura += variacao;
  if (largura < 1)
    largura = 1;
  ajustaLarguras(variacao > 0);
}
