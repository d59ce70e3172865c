// The view's buttons and menu: the bar of interaction modes, the bar of view commands, the bar
// of project commands, the panel's buttons, the menu bar, and the dispatch of their ids to the
// window's commands. Each button and item carries its id and the window; the two dispatchers
// ("JV_CANVAS_ACTION", "JV_MENU_ACTION") run the command of that id on that window.
#ifndef BARRAS_DA_VISUALIZACAO_H
#define BARRAS_DA_VISUALIZACAO_H

#include "ParteDaVisualizacao.h"

class BarrasDaVisualizacao : public ParteDaVisualizacao {
public:
  static const int NUMERO_BOTOES = 30;
  static const int NUMERO_ITENS = 48;

  explicit BarrasDaVisualizacao(JanelaVisualizacao& janela);

  KelElement* criaBotao(const char* titulo, int id, const char* dica, const char* imagem,
                        const char* imagemInativa = nullptr, const char* imagemPressionada = nullptr);
  KelElement* criaItemMenu(const char* titulo, int id);
  static KelElement* criaEspacador(int n, bool expande);
  KelElement* criaBarraModos();
  KelElement* criaBarraVista();
  KelElement* criaBarraProjeto();
  // The menu bar, under the handle name "JV_MAIN_MENU".
  KelElement* criaMenu();
  // The buttons' and the items' dispatchers registered under their names.
  static void registraCallbacks();

  // By id; null for an id out of range or without a button (item).
  KelElement* getBotao(int id) const;
  KelElement* getItemMenu(int id) const;
  KelElement* getMenu() const { return menu; }

  void executaBotao(int id);
  int executaMenu(int id);

private:
  // Buttons by id (0 to 29; the ids without a button stay null), the menu bar and its items by
  // id (30 to 47).
  KelElement* botoes[NUMERO_BOTOES];
  KelElement* menu;
  KelElement* itensMenu[NUMERO_ITENS];
};

#endif
