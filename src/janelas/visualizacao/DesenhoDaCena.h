// The drawing of the view's scene on its 3D canvas: the OpenGL state the view starts with, the
// background, the light fixed to the eye, the project grid's outline, the scene's objects (and
// their own grids; the horizons from the buffers the canvas's context keeps for them,
// SerieDeHorizontes) and, over them, the grid's labels; and the canvas's size, which the camera
// and the labels follow.
#ifndef DESENHO_DA_CENA_H
#define DESENHO_DA_CENA_H

#include "GridRenderizavel.h"
#include "ParteDaVisualizacao.h"

#include <memory>

class SerieDeHorizontes;

class DesenhoDaCena : public ParteDaVisualizacao {
public:
  explicit DesenhoDaCena(JanelaVisualizacao& janela);
  ~DesenhoDaCena() override;

  // Once, with the canvas's context current.
  void inicializaGL();
  void desenhaCena();
  void setLargura(int largura);
  void setAltura(int altura);
  // The project's survey grid, drawn as an outline with labels.
  void setGrid(const GridVolumetrico& grid);
  const GridVolumetrico& getGrid() const { return gridRenderizavel; }

  // The canvas's callbacks (user data: this part).
  static void desenha(void* desenho);
  static int callbackRedimensiona(int largura, int altura, void* desenho);

private:
  GridRenderizavel gridRenderizavel;
  // The horizons' buffers, kept in the canvas's context from one frame to the next.
  std::unique_ptr<SerieDeHorizontes> horizontes;
  int largura = 500;
  int altura = 500;
};

#endif
