// The main 3D view built and destroyed with a project in its scene and each tool chosen once: in
// sanitizer builds the leak check then finds nothing of the view's own (its canvas binding,
// camera, handlers, scene and elements); the blocks that GTK, Mesa and the libraries under them
// keep to the end of the process are left aside.
#include "KelGuiFixture.h"

#include "GridVolumetrico.h"
#include "Projeto.h"
#include "ScnKelCanvas.h"
#include "VolumeUChar.h"
#include "janela_visualizacao.h"
#include "kelgl.h"

#include <memory>

#include "SupressoesMesa.h"
#define KEL_SUPRESSOES_EXTRAS KEL_SUPRESSOES_MESA
#include "KelCtlLeakSuppressions.h"

namespace {

class JanelaVisualizacaoMemoria : public KelGuiFixture {
protected:
  void SetUp() override
  {
    KelGuiFixture::SetUp();
    KelGLCanvasOpen();
  }
};

TEST_F(JanelaVisualizacaoMemoria, ConstruidaEDestruidaComUmProjeto)
{
  const GridVolumetrico g(1, 20, 1, 1, 20, 1, 0.0f, 40.0f, 4.0f);
  for (int vez = 0; vez < 2; ++vez) {
    Projeto projeto("memoria", "/tmp", "Tempo", g);
    auto janela = std::make_unique<JanelaVisualizacao>();
    janela->getCanvas3D()->makeCurrent();
    VolumeUChar* volume = new VolumeUChar(g.getNumTempos(), g.getNumCrosslines(), g.getNumInlines());
    volume->setGrid(g);
    projeto.adicionaVolume(volume);
    janela->setGrid(g);
    janela->setProjeto(&projeto);
    janela->adicionaObjeto(volume);
    janela->vistaIsometrica();
    janela->mostra();
    drain();
    EXPECT_TRUE(gtk_widget_get_visible(kelgtkWidget(janela->getDialogo())));
    EXPECT_EQ(janela->getProjeto(), &projeto);
    for (int id = 10; id <= 15; ++id)
      janela->setModo(id);
    janela->getCanvas3D()->redraw();
    janela->limpaObjetos();
    janela->setProjeto(nullptr);
    EXPECT_EQ(janela->getProjeto(), nullptr);
    janela.reset();
    drain();
  }
}

} // namespace
