// The volume-rendering window on an OpenGL context that lacks what its renderer needs (Mesa
// told to offer OpenGL 1.1 without the shader extensions): no renderer, and asking for the
// window shows why instead. Alone in its program, since Mesa reads the overrides once, when the
// process makes its first context.
#include "ApoioDialogos.h"
#include "ApoioPassos.h"

#include "JanelaVV.h"

#include <cstdlib>
#include <string>

extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}

using JanelaVVSemExtensoes = DialogoFixture;

TEST_F(JanelaVVSemExtensoes, MostraDizQueNaoHaVisualizacao)
{
  setenv("MESA_GL_VERSION_OVERRIDE", "1.1", 1);
  setenv("MESA_EXTENSION_OVERRIDE", "-GL_ARB_fragment_shader -GL_ARB_shader_objects", 1);
  JanelaVV vv;
  EXPECT_EQ(vv.getVisualizador(), nullptr);
  std::string vista;
  passos::roteiro({passos::mensagem(&vista)});
  EXPECT_EQ(vv.mostra(), -2);
  drain();
  EXPECT_EQ(vista, "Visualização Volumétrica não disponível|Verifique se a Placa de Vídeo é compatível\n e se os "
                   "drivers estão instalados corretamente.");
  EXPECT_FALSE(gtk_widget_get_visible(kelgtkWidget(vv.getDialogo())));
  // The window still answers its other operations.
  vv.setVolume(nullptr, 1);
  vv.desenha();
  showAndWait(vv.getDialogo());
  fotografaTela(vv.getDialogo(), "janela_vv_sem_renderizador.png");
}
