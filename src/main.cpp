// Program entry of Tarn: opens the toolkit and its controls, starts the process scheduler,
// defines the named images, shows the project window and runs the main loop until the user
// confirms the end; then it deletes what is left and closes the toolkit. An end from outside
// (a signal, the display lost, the session's logout) is led to the project window (FimExterno).
// The project window is shown (and what is pending for it handled) before its child windows and
// their OpenGL contexts are made, so that it appears as soon as it can: its pages not shown get
// their widgets only once it is on screen (or when one of them is chosen first).
#include "ExcecaoBase.h"
#include "FimExterno.h"
#include "JanelaProjeto.h"
#include "criaImagens.h"
#include "kel.h"
#include "kelctrl.h"
#include "kelgl.h"
#include "keltabs.h"
#include "processos.h"
#include "sobeLimiteDeArquivos.h"

#include <GL/glut.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int, char**)
{
  // A write past a file-size limit fails (EFBIG) and is reported as such, not ended by a signal.
  std::signal(SIGXFSZ, SIG_IGN);
  sobeLimiteDeArquivos();
  if (KelOpen() != 0) {
    const char* tela = std::getenv("DISPLAY");
    std::fprintf(stderr, "tarn: não foi possível abrir a tela X (DISPLAY=%s).\n", tela ? tela : "");
    return 1;
  }
  KelControlsOpen();
  processos_inicia();
  KelGLCanvasOpen();
  // The controls' registrations once more: each changes nothing the second time.
  KelTabsOpen();

  JanelaProjeto* janela = nullptr;
  try {
    KelDeferHiddenChildren(1);
    janela = new JanelaProjeto(JanelaProjeto::JANELAS_ADIADAS);
    KelDeferHiddenChildren(0);
    janela->mostra();
    KelFlush();
    KelMapDeferred();
    // freeglut needs its own start before the 3D views draw its spheres and bitmap texts; it
    // reads no argument of ours.
    int argumentos = 1;
    char nomePrograma[] = "tarn";
    char* vetor[] = {nomePrograma, nullptr};
    glutInit(&argumentos, vetor);
    // The named images are the child windows' (toolbars and buttons).
    criaImagens();
    janela->criaJanelas();
  } catch (ExcecaoBase& e) {
    KelDeferHiddenChildren(0);
    std::fprintf(stderr, "tarn: a janela de projeto não pôde ser criada: %s\n", e.getMensagem());
    delete janela;
    KelClose();
    return 1;
  }
  // The main view, then the project window over it again, placed where it hides none of the
  // view's menu: the window the user starts from is in front.
  janela->mostraVisualizacao();
  janela->mostra();
  // A logout, a hang-up, Ctrl+C or the display lost keep the unsaved work for the next open.
  FimExterno::instala(janela);
  janela->executa();
  FimExterno::desinstala();

  janela->encerraExecucoes();
  processos_finaliza();
  delete janela;
  KelClose();
  return 0;
}
