// The view's buttons and menu: the bars (interaction modes, view commands, project commands, the
// panel's buttons) and the menu bar, built from the commands the window's parts declare
// (ComandoDaVisualizacao), and the dispatch of an id to its command. Each button and item carries
// its id and the window; the two dispatchers ("JV_CANVAS_ACTION", "JV_MENU_ACTION") run the
// command of that id on that window. The part declares the project's own commands: the project
// bar, and the items of the menus "Projeto", "Janelas", "Conexões" and "Ajuda".
#ifndef BARRAS_DA_VISUALIZACAO_H
#define BARRAS_DA_VISUALIZACAO_H

#include "ParteDaVisualizacao.h"

#include <map>
#include <vector>

class BarrasDaVisualizacao : public ParteDaVisualizacao {
public:
  // The menu bar's menus in their order; a menu no item names is left out, one not listed here
  // comes after them.
  static const char* const MENUS[];

  explicit BarrasDaVisualizacao(JanelaVisualizacao& janela);

  void declaraComandos(std::vector<ComandoDaVisualizacao>& comandos) override;

  // Makes every button and item the parts declare, in their order, and the menu bar under the
  // handle name "JV_MAIN_MENU". Once, before the bars are asked for.
  void constroi(const std::vector<ParteDaVisualizacao*>& partes);
  // The bar of a place: the modes' a column, the others a row, a gap of 20 pixels where a button
  // asks for it.
  KelElement* criaBarra(ComandoDaVisualizacao::Lugar lugar);
  // The same buttons appended to a box of the caller's; the box.
  KelElement* acrescenta(KelElement* caixa, ComandoDaVisualizacao::Lugar lugar);
  static KelElement* criaEspacador(int n, bool expande);
  // The buttons' and the items' dispatchers registered under their names.
  static void registraCallbacks();

  // By id; null for an id without a button (item).
  KelElement* getBotao(int id) const;
  KelElement* getItemMenu(int id) const;
  KelElement* getMenu() const { return menu; }
  // The buttons kept for their commands and placed in no bar: no dialog destroys them.
  std::vector<KelElement*> botoesSemBarra() const;

  // The command of that id; an id without one does nothing (a menu item answers the default).
  void executaBotao(int id);
  int executaMenu(int id);

private:
  struct Feito {
    ComandoDaVisualizacao comando;
    KelElement* elemento;
  };
  KelElement* criaBotao(const ComandoDaVisualizacao& c);
  KelElement* criaItemMenu(const ComandoDaVisualizacao& c);
  void criaMenu(const std::vector<const ComandoDaVisualizacao*>& itens);

  // Buttons and items in the parts' order, and by id.
  std::vector<Feito> feitos;
  std::map<int, size_t> porId;
  KelElement* menu = nullptr;
};

#endif
