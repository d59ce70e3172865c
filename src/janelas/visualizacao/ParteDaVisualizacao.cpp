#include "ParteDaVisualizacao.h"

ParteDaVisualizacao::ParteDaVisualizacao(JanelaVisualizacao& janela_)
    : janela(janela_), dialogoVisualizacao(janela_.dialogoVisualizacao), canvasGL(janela_.canvasGL),
      canvas(janela_.canvas), camera(janela_.camera), manipulaveis(janela_.manipulaveis), browser(janela_.browser),
      gridRenderizavel(janela_.gridRenderizavel), opcoes(janela_.opcoes), gridVisivel(janela_.gridVisivel),
      largura(janela_.largura), altura(janela_.altura), luz(janela_.luz)
{
}
