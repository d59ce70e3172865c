// Base of the parts the main 3D view is made of (its bars and menu, its interaction modes, its
// camera commands, the stereo dialog, the drawing of its scene, its options, the browser panel):
// the window a part belongs to and what the parts share through it. The window owns its parts
// and outlives them; a part reaches another part only through the window's own operations.
#ifndef PARTE_DA_VISUALIZACAO_H
#define PARTE_DA_VISUALIZACAO_H

#include "janela_visualizacao.h"

class ParteDaVisualizacao {
public:
  virtual ~ParteDaVisualizacao() = default;

protected:
  explicit ParteDaVisualizacao(JanelaVisualizacao& janela);

  JanelaVisualizacao& janela;
  // Read through the window: the dialog, the GL canvas and its 3D canvas, the camera (null
  // until the window made them), the scene's objects, the browser, and the drawing's state.
  KelElement* const& dialogoVisualizacao;
  KelElement* const& canvasGL;
  ScnKelCanvas* const& canvas;
  TarnCamera* const& camera;
  ScnManipulatableContainer* const& manipulaveis;
  ObjectBrowser* const& browser;
  GridRenderizavel& gridRenderizavel;
  OpcoesDesenho& opcoes;
  bool& gridVisivel;
  int& largura;
  int& altura;
  float (&luz)[4];

private:
  ParteDaVisualizacao(const ParteDaVisualizacao&) = delete;
  ParteDaVisualizacao& operator=(const ParteDaVisualizacao&) = delete;
};

#endif
