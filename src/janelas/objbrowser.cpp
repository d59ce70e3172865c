#include "objbrowser.h"

#include "Fatia.h"
#include "Item.h"
#include "despachaPopup.h"
#include "kel.h"
#include "keltabs.h"
#include "keltree.h"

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
  volumes = new KelTreeWrapper_Objeto("Volumes", 0, janela, Item::VOLUME);
  horizontes = new KelTreeWrapper_Objeto("Horizontes", 0, janela, Item::HORIZONTE);
  pocos = new KelTreeWrapper_Objeto("Poços", 0, janela, Item::POCO);
  fatias = new KelTreeWrapper_Objeto("Fatias", 0, janela, Item::FATIA);
  inlines = new KelTreeWrapper_Objeto("Inline", 0, janela, Item::FATIA);
  crosslines = new KelTreeWrapper_Objeto("Crossline", 0, janela, Item::FATIA);
  tempos = new KelTreeWrapper_Objeto("Tempo", 0, janela, Item::FATIA);
  poligonais = new KelTreeWrapper_Objeto("Poligonais", 0, janela, Item::FATIA_POLIGONAL);
  raios = new KelTreeWrapper_Objeto("Raios", 0, janela, Item::RAIO);
  sementes = new KelTreeWrapper_Objeto("Sementes", 0, janela, Item::SEMENTE);
  probes = new KelTreeWrapper_Objeto("Probes", 0, janela, Item::PROBE);
  for (KelTreeWrapper* ramo : {volumes, horizontes, pocos, fatias, raios, sementes, probes})
    raizObjetos->appendBranch(ramo);
  for (KelTreeWrapper* ramo : {inlines, crosslines, tempos, poligonais})
    fatias->appendBranch(ramo);

  arvoreDados = criaArvore(largura);
  raizDados = new KelTreeWrapper(arvoreDados, "Dados", 0);
  arquivos = new KelTreeWrapper_Objeto("Arquivos", 0, janela, Item::ARQUIVO_VOLUMETRICO);
  luts1D = new KelTreeWrapper_Objeto("Luts 1D", 0, janela, Item::LUT1D);
  luts2D = new KelTreeWrapper_Objeto("Luts 2D", 0, janela, Item::LUT2D);
  for (KelTreeWrapper* ramo : {arquivos, luts1D, luts2D})
    raizDados->appendBranch(ramo);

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
  switch (objeto ? objeto->getTipo() : -1) {
  case Item::PROBE:
    return probes;
  case Item::SEMENTE:
    return sementes;
  case Item::RAIO:
    return raios;
  case Item::FATIA_POLIGONAL:
    return poligonais;
  case Item::POCO:
    return pocos;
  case Item::HORIZONTE:
    return horizontes;
  case Item::VOLUME:
    return volumes;
  case Item::FATIA:
    switch (static_cast<Fatia*>(objeto)->getTipo()) {
    case Fatia::INLINE:
      return inlines;
    case Fatia::CROSSLINE:
      return crosslines;
    case Fatia::TEMPO:
      return tempos;
    default:
      return nullptr;
    }
  default:
    // Surfaces (7) and layers (9) have no branch, nor have the data types.
    return nullptr;
  }
}

KelTreeWrapper* ObjectBrowser::ramoDeDados(int tipo)
{
  switch (tipo) {
  case Item::ARQUIVO_VOLUMETRICO:
    return arquivos;
  case Item::LUT1D:
    return luts1D;
  case Item::LUT2D:
    return luts2D;
  default:
    return nullptr;
  }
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
  auto igual = [](const KelLeafWrapper* folha, const std::pair<Item*, std::string>& d) {
    return folha->_objeto == d.first && std::strcmp(folha->_name ? folha->_name : "", d.second.c_str()) == 0;
  };
  // Only what lies between the first and the last difference is replaced: a leaf that stays, its
  // popup open or not, is not touched.
  size_t inicio = 0;
  while (inicio < atuais.size() && inicio < desejados.size() && igual(atuais[inicio], desejados[inicio]))
    ++inicio;
  size_t fimAtuais = atuais.size(), fimDesejados = desejados.size();
  while (fimAtuais > inicio && fimDesejados > inicio && igual(atuais[fimAtuais - 1], desejados[fimDesejados - 1])) {
    --fimAtuais;
    --fimDesejados;
  }
  if (inicio == fimAtuais && inicio == fimDesejados)
    return false;
  std::vector<KelLeafWrapper*> novas;
  for (size_t i = inicio; i < fimDesejados; ++i)
    novas.push_back(new KelLeafWrapper_Objeto(desejados[i].second.c_str(), desejados[i].first, janela,
                                              desejados[i].first->getTipo()));
  return ramo->replaceLeaves(inicio, fimAtuais - inicio, novas, true);
}

void ObjectBrowser::syncData(const std::vector<Item*>& itens)
{
  std::map<KelTreeWrapper*, std::vector<std::pair<Item*, std::string>>> desejados;
  for (KelTreeWrapper* ramo : {arquivos, luts1D, luts2D})
    desejados[ramo];
  for (Item* item : itens)
    if (KelTreeWrapper* ramo = item ? ramoDeDados(item->getTipo()) : nullptr)
      desejados[ramo].push_back({item, item->getNome()});
  bool mudou = false;
  for (auto& [ramo, lista] : desejados)
    mudou = sincronizaRamo(ramo, lista) || mudou;
  if (mudou)
    raizDados->redraw();
}

void ObjectBrowser::setProjectInfo(const char* resumo)
{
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
  if (abasPrimeiro)
    KelSetAttributeFormatted(abas, "RASTERSIZE", "%dx", largura);
  for (KelElement* e : {arvoreDados, arvoreObjetos, rotulo})
    KelSetAttributeFormatted(e, "RASTERSIZE", "%dx", largura);
  if (!abasPrimeiro)
    KelSetAttributeFormatted(abas, "RASTERSIZE", "%dx", largura);
}

void ObjectBrowser::collapse()
{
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
  largura += variacao;
  if (largura < 1)
    largura = 1;
  ajustaLarguras(variacao > 0);
}
