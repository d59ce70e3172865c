// One button or menu item of the main 3D view, as the part that owns it declares it: its id (the
// one the toolkit element carries, and which the window's getBotao/getItemMenu and executaBotao/
// executaMenu take), where it goes, its texts and images, and its command. The bars and the menu
// are built from the declarations of the window's parts, in the order of the parts and of each
// part's list; a new button is one entry in its part's list.
#ifndef COMANDO_DA_VISUALIZACAO_H
#define COMANDO_DA_VISUALIZACAO_H

#include <functional>
#include <string>

class JanelaVisualizacao;

struct ComandoDaVisualizacao {
  // The button bars (a button kept for its command, placed in no bar, is SEM_BARRA), and the
  // menu bar.
  enum Lugar { BARRA_MODOS, BARRA_VISTA, BARRA_PROJETO, BARRA_PAINEL, SEM_BARRA, MENU };

  int id = -1;
  Lugar lugar = SEM_BARRA;
  // A menu item's menu: the titles from the menu bar down, "/" between them ("Opções/Cor de
  // fundo"). A menu is made where its first item comes, the menu bar's own ones in the order the
  // bar gives them first (BarrasDaVisualizacao::MENUS).
  std::string menu;
  std::string titulo;
  // A button's tip and images (empty: none).
  std::string dica;
  std::string imagem;
  std::string imagemInativa;
  std::string imagemPressionada;
  // A gap in the bar, or a separator in the menu, before it.
  bool separado = false;
  // The command, on the window the element belongs to; a menu item's answer is the callback's
  // result (KEL_RESULT_DEFAULT, or KEL_RESULT_CLOSE to end the loop).
  std::function<int(JanelaVisualizacao&)> acao;

  static ComandoDaVisualizacao botao(int id, Lugar lugar, const char* titulo, const char* dica, const char* imagem,
                                     std::function<int(JanelaVisualizacao&)> acao, bool separado = false)
  {
    ComandoDaVisualizacao c;
    c.id = id;
    c.lugar = lugar;
    c.titulo = titulo;
    c.dica = dica ? dica : "";
    c.imagem = imagem ? imagem : "";
    c.separado = separado;
    c.acao = std::move(acao);
    return c;
  }

  static ComandoDaVisualizacao item(int id, const char* menu, const char* titulo,
                                    std::function<int(JanelaVisualizacao&)> acao, bool separado = false)
  {
    ComandoDaVisualizacao c;
    c.id = id;
    c.lugar = MENU;
    c.menu = menu;
    c.titulo = titulo;
    c.separado = separado;
    c.acao = std::move(acao);
    return c;
  }
};

#endif
