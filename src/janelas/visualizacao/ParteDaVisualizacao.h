// Base of the parts the main 3D view is made of (its bars and menu, its interaction modes, its
// camera commands, the stereo dialog, the drawing of its scene, its options, the browser panel):
// the window a part belongs to. The window owns its parts and outlives them. A part reaches the
// window and the other parts only through the window's public operations: what it only reads
// (the drawing options, the grid, the light, the canvas's elements) the window hands out const or
// by value; what it changes outside itself, it changes by an operation (redesenha, setGrid, ...).
// The state a part changes is its own: the drawing keeps the canvas's size and the grid it draws,
// the options the background, the grid's visibility and the light.
#ifndef PARTE_DA_VISUALIZACAO_H
#define PARTE_DA_VISUALIZACAO_H

#include "janela_visualizacao.h"

class ParteDaVisualizacao {
public:
  virtual ~ParteDaVisualizacao() = default;

protected:
  explicit ParteDaVisualizacao(JanelaVisualizacao& janela);

  JanelaVisualizacao& janela;

private:
  ParteDaVisualizacao(const ParteDaVisualizacao&) = delete;
  ParteDaVisualizacao& operator=(const ParteDaVisualizacao&) = delete;
};

#endif
