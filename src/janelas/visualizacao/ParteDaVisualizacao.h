// Base of the parts the main 3D view is made of (its bars and menu, its interaction modes, its
// camera commands, the stereo dialog, the drawing of its scene, its options, the browser panel):
// the window a part belongs to. The window owns its parts and outlives them. A part reaches the
// window and the other parts only through the window's public operations: what it only reads
// (the drawing options, the grid, the light, the canvas's elements) the window hands out const or
// by value; what it changes outside itself, it changes by an operation (redesenha, setGrid, ...).
// The state a part changes is its own: the drawing keeps the canvas's size and the grid it draws,
// the options the background, the grid's visibility and the light.
//
// A part puts its buttons and menu items in the window by declaring them (declaraComandos), each
// with its command: the window is made from its list of parts (JanelaVisualizacao::partesPadrao),
// so a new part with its buttons is its class and one line there.
#ifndef PARTE_DA_VISUALIZACAO_H
#define PARTE_DA_VISUALIZACAO_H

#include "ComandoDaVisualizacao.h"
#include "janela_visualizacao.h"

#include <vector>

class ParteDaVisualizacao {
public:
  virtual ~ParteDaVisualizacao() = default;

  // Appends the part's buttons and menu items, in their order; none by default.
  virtual void declaraComandos(std::vector<ComandoDaVisualizacao>& comandos);

protected:
  explicit ParteDaVisualizacao(JanelaVisualizacao& janela);

  JanelaVisualizacao& janela;

private:
  ParteDaVisualizacao(const ParteDaVisualizacao&) = delete;
  ParteDaVisualizacao& operator=(const ParteDaVisualizacao&) = delete;
};

#endif
