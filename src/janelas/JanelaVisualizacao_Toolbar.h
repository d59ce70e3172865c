// A companion window of the main 3D view: its mode and view commands as one column of plain
// text buttons, beside a tree of scene objects grouped by kind. Each button carries its command's
// id and the window; one dispatcher runs the command on the main view.
//
// The window is built hidden. Objects enter the tree through adicionaObjeto and leave it all at
// once through limpaArvore; the tree never owns the objects.
#ifndef JANELA_VISUALIZACAO_TOOLBAR_H
#define JANELA_VISUALIZACAO_TOOLBAR_H

#include "Janela.h"

class JanelaVisualizacao;
class KelTreeWrapper;
class Objeto;
struct KelElement;

class JanelaVisualizacao_Toolbar : public Janela {
public:
  static const int NUMERO_BOTOES = 21;

  explicit JanelaVisualizacao_Toolbar(JanelaVisualizacao* janelaVisualizacao);
  ~JanelaVisualizacao_Toolbar() override;

  void mostra();
  void esconde();
  // A leaf under the branch of the object's kind (slices by their orientation); an object of a
  // kind without a branch is refused with a message.
  void adicionaObjeto(Objeto* objeto);
  // Every leaf out of the tree, those of the sub-branches included.
  void limpaArvore();
  JanelaVisualizacao* getJanelaVisualizacao() const { return janelaVisualizacao; }
  // Runs the command of a button id on the main view; ids outside 0..23 are ignored.
  void executa(int id);

  KelElement* getDialogo() const { return dialogo; }
  KelElement* getArvore() const { return arvore; }
  KelElement* getBotao(int i) const { return i >= 0 && i < NUMERO_BOTOES ? botoes[i] : nullptr; }
  // The branch of that text ("Objetos", "Volumes", ... "Inline", "Poligonais"), or null.
  KelTreeWrapper* getRamo(const char* texto) const;

private:
  void criaDialogo();
  void destroiDialogo();
  void criaArvore();
  KelElement* criaBotao(const char* titulo, int id);

  enum {
    RAIZ,
    VOLUMES,
    HORIZONTES,
    SUPERFICIES,
    POCOS,
    FATIAS,
    INLINE,
    CROSSLINE,
    TEMPO,
    POLIGONAIS,
    RAIOS,
    SEMENTES,
    PROBES,
    NUMERO_RAMOS
  };

  JanelaVisualizacao* janelaVisualizacao;
  KelElement* botoes[NUMERO_BOTOES];
  KelElement* arvore;
  KelTreeWrapper* ramos[NUMERO_RAMOS];
};

#endif
