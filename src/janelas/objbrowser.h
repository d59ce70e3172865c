// The object browser beside the main 3D view: a tabs control at the bottom with "Objetos", a
// tree of the objects shown in the view grouped by type, "Dados", a tree of the project's
// volume files and transfer functions, and "Projeto", the open project's summary. Every kind the
// kinds' table puts in a tree (GeneroDeObjeto) has a branch there and every object a leaf; a right click on a branch opens the type's list popup,
// on a leaf the object's popup.
//
// The main view owns the browser and tells it which objects come and go, and which object told of
// a change of its own: a leaf shows its object's name as it is now (renameObject). Leaves taken
// out of a tree are deleted: nothing refers to them afterwards.
#ifndef OBJBROWSER_H
#define OBJBROWSER_H

#include "keltreeutil.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class Item;
class JanelaVisualizacao;
struct KelElement;

// A branch of the browser: its right click opens the list popup of its type code.
class KelTreeWrapper_Objeto : public KelTreeWrapper {
public:
  KelTreeWrapper_Objeto(const char* name, int value, JanelaVisualizacao* janela, int tipo);
  int rightClick() override;
  int getTipo() const { return tipo; }

private:
  JanelaVisualizacao* janela;
  int tipo;
};

// A leaf of the browser over a project object: its right click opens the object's popup.
class KelLeafWrapper_Objeto : public KelLeafWrapper {
public:
  KelLeafWrapper_Objeto(const char* name, Item* objeto, JanelaVisualizacao* janela, int tipo);
  int rightClick() override;
  int getTipo() const { return tipo; }

private:
  JanelaVisualizacao* janela;
  int tipo;
};

class ObjectBrowser {
public:
  // Builds the three tabs at the width (pixels) for the main view.
  ObjectBrowser(int largura, JanelaVisualizacao* janela);
  // The elements belong to the main view's dialog; the node objects are deleted here.
  virtual ~ObjectBrowser();

  // The outer element, for the main view's layout.
  KelElement* getElemento() const { return elemento; }
  KelElement* getAbas() const { return abas; }
  KelElement* getArvoreObjetos() const { return arvoreObjetos; }
  KelElement* getArvoreDados() const { return arvoreDados; }
  KelElement* getRotulo() const { return rotulo; }
  int getLargura() const { return largura; }

  // A leaf under the branch of the object's type (slices by orientation); the "Objetos" tree
  // redrawn. A type without a branch is reported and adds nothing.
  int addObject(Item* objeto);
  // The same for each object, in order, the tree redrawn once: a cost that grows with the number
  // of objects, not with its square.
  void addObjects(const std::vector<Item*>& objetos);
  // The object's leaf taken out of the branch of its type; the tree redrawn.
  int removeObject(Item* objeto);
  // The object's leaf given the object's name now, the tree redrawn; false, and nothing done, when
  // the leaf shows that name already or the object has no leaf.
  bool renameObject(Item* objeto);
  // A volume file or a 1D or 2D transfer function under its branch of "Dados", unless it has its
  // leaf there already; other types add nothing. The "Dados" tree redrawn.
  int addDataObject(Item* item);
  // The same for each item, in order, the tree redrawn once.
  void addDataObjects(const std::vector<Item*>& itens);
  // The item's leaf added at the end of its "Dados" branch when that branch shows count leaves,
  // the last one anterior's (none when count is 0), and the tree redrawn; false, and nothing
  // done, otherwise (or for a type without a data branch).
  bool appendDataObjectAfter(Item* item, Item* anterior, size_t count);
  // The item's leaf taken out of its "Dados" branch and deleted, the tree redrawn; false, and
  // nothing done, when the branch has no leaf for it.
  bool removeDataObject(Item* item);
  // Every leaf of a tree taken out.
  bool clearObjects();
  bool clearData();
  // The "Dados" tree shows exactly these volume files and transfer functions, in this order,
  // under their names now (items of other types are left out); nothing is touched when it does,
  // and otherwise only the leaves between the first and the last that differ are replaced.
  void syncData(const std::vector<Item*>& itens);
  // The "Projeto" page: "Informações do Projeto:" and the summary, or "<sem projeto>" for none.
  void setProjectInfo(const char* resumo);
  // Both trees and the tabs redrawn.
  void redraw();
  // The panel 1 pixel wide, remembering the width; expand gives the remembered width back.
  void collapse();
  void expand();
  // The width changed by the pixels, never below 1.
  void resize(int variacao);

  // The branch of "Objetos" that shows objects of the type code and, for slices, the
  // orientation; null when there is none.
  KelTreeWrapper* ramoDoObjeto(Item* objeto);
  KelTreeWrapper* getRaizObjetos() const { return raizObjetos; }
  KelTreeWrapper* getRaizDados() const { return raizDados; }

private:
  KelTreeWrapper* ramoDeDados(int tipo);
  KelLeafWrapper_Objeto* folhaDe(Item* objeto);
  // A data branch brought to show these items under these names, in order; whether it changed.
  bool sincronizaRamo(KelTreeWrapper* ramo, const std::vector<std::pair<Item*, std::string>>& desejados);
  void ajustaLarguras(bool abasPrimeiro);
  static KelElement* criaArvore(int largura);

  int largura;
  int larguraGuardada;
  JanelaVisualizacao* janela;
  KelElement* elemento;
  KelElement* rotulo;
  KelElement* abas;
  KelElement* arvoreObjetos;
  KelTreeWrapper* raizObjetos;
  KelElement* arvoreDados;
  KelTreeWrapper* raizDados;
  // Each kind's folder (GeneroDeObjeto: the kinds the browser shows), and the subfolders of a
  // kind that has them, by type code.
  std::map<int, KelTreeWrapper_Objeto*> ramos;
  std::map<int, std::vector<KelTreeWrapper_Objeto*>> subramos;

  ObjectBrowser(const ObjectBrowser&) = delete;
  ObjectBrowser& operator=(const ObjectBrowser&) = delete;
};

#endif
