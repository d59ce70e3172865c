/*
 * Keeps one set of mouse handlers for the 3D canvas and swaps them by mode id. criaHandlers makes
 * the set over the window's canvas; setModo empties the canvas and puts back what the id asks for,
 * so a switch creates and destroys no handler. The buttons from declaraComandos lead to setModo,
 * each with its own id. criaHandlers has to run before setModo, and termina before the destructor.
 */
#include "ModosDeInteracao.h"

#include "ScnAABBHandleManipulator.h"
#include "ScnAABBManipulator.h"
#include "ScnKelCanvas.h"
#include "ScnManipHandler.h"
#include "ScnModeHandler.h"
#include "ScnNavigHandler.h"
#include "ScnZoomHandler.h"
#include "kel.h"
#include "manipulacao/EdicaoPoligonalHandler.h"
#include "manipulacao/InsereFatiaHandler.h"
#include "manipulacao/ObjectSelectionHandler.h"
#include "manipulacao/ObjectValuePicking.h"

#include <GL/glut.h>

ModosDeInteracao::ModosDeInteracao(JanelaVisualizacao& janela_) : ParteDaVisualizacao(janela_) {}

ModosDeInteracao::~ModosDeInteracao()
{
  // Deleting a null pointer does nothing, so this also holds when criaHandlers never ran.
  delete objectSelectionHandler;
  delete objectValuePicking;
  delete insereFatiaHandler;
  delete edicaoPoligonalHandler;
  delete aabbHandleManipulator;
  delete aabbManipulator;
  delete zoomHandler;
  delete navigHandler;
  delete manipHandler;
  delete modeHandler;
}

// To be run once: a second call would overwrite the pointers and the first set would never be
// deleted. Only the mode handler goes on the canvas here; the others wait for setModo.
void ModosDeInteracao::criaHandlers()
{
  modeHandler = new ScnModeHandler(janela.getCanvas3D());
  manipHandler = new ScnManipHandler(janela.getCanvas3D());
  zoomHandler = new ScnZoomHandler(janela.getCanvas3D());
  navigHandler = new ScnNavigHandler(janela.getCanvas3D(), janela.getCanvas3D(), 0.2f, 1.0f);
  navigHandler->setMaxSpeed(150.0f)->setAcceleration(1000.0f);
  aabbManipulator = new ScnAABBManipulator(janela.getCanvas3D(), 512, 5.0, 5.0);
  // The static callback is registered with the window's address, so the window must live as long
  // as the manipulator uses it.
  aabbManipulator->setManipulatableGetter(JanelaVisualizacao::obtemManipulavel, &janela);
  aabbManipulator->setPickDrawCallback(JanelaVisualizacao::desenhaSelecao, &janela);
  aabbManipulator->setLabelColor(1.0f, 1.0f, 1.0f);
  aabbManipulator->setLabelFont(GLUT_BITMAP_HELVETICA_18);
  // The axes follow the scene's order of coordinates: 0 time, 1 crossline, 2 inline.
  aabbManipulator->setAxisLabel(0, "Time");
  aabbManipulator->setAxisLabel(1, "Crossline");
  aabbManipulator->setAxisLabel(2, "Inline");
  aabbManipulator->setMode(0);
  aabbManipulator->setSnap(true);
  aabbManipulator->setSnapStep(1.0, 1.0, 1.0);
  insereFatiaHandler = new InsereFatiaHandler(&janela, janela.getCanvas3D(), 512, 5.0, 5.0);
  edicaoPoligonalHandler = new EdicaoPoligonalHandler(&janela, janela.getCanvas3D(), 512);
  aabbHandleManipulator = new ScnAABBHandleManipulator(janela.getCanvas3D(), 512, 5.0, 5.0);
  aabbHandleManipulator->setManipulatableGetter(JanelaVisualizacao::obtemManipulavel, &janela);
  aabbHandleManipulator->setPickDrawCallback(JanelaVisualizacao::desenhaSelecao, &janela);
  aabbHandleManipulator->setHandleMode(1);
  objectSelectionHandler = new ObjectSelectionHandler(&janela, janela.getCanvas3D(), 512, 0, 1.0, 1.0);
  objectValuePicking = new ObjectValuePicking(&janela, janela.getCanvas3D(), 512, 0, 1.0, 1.0);
  janela.getCanvas3D()->addHandler(modeHandler);
}

void ModosDeInteracao::termina()
{
  // Null until criaHandlers has run. The slice tool is ended first, before the canvas drops it.
  if (insereFatiaHandler)
    insereFatiaHandler->termina();
  janela.getCanvas3D()->removeAllHandlers();
}

// An id with no case, such as 3, leaves the canvas without handlers. Id 2 has a case here but no
// button in declaraComandos.
void ModosDeInteracao::setModo(int id)
{
  // Without this the previous mode's handlers would stay on the canvas beside the new ones.
  janela.getCanvas3D()->removeAllHandlers();
  switch (id) {
  case 0:
    janela.getCanvas3D()->addHandler(manipHandler);
    janela.getCanvas3D()->addHandler(objectSelectionHandler);
    break;
  case 1:
    janela.getCanvas3D()->addHandler(navigHandler);
    break;
  case 2:
    janela.getCanvas3D()->addHandler(zoomHandler);
    break;
  case 5:
  case 6:
  case 9:
    janela.getCanvas3D()->addHandler(aabbManipulator);
    // The three ids share one manipulator and differ in its mode: 5 gives 0, 6 gives 1 and 9 gives
    // 2.
    aabbManipulator->setMode(id == 5 ? 0 : (id == 6 ? 1 : 2));
    break;
  case 10:
  case 11:
  case 12:
  case 13:
    janela.getCanvas3D()->addHandler(insereFatiaHandler);
    // The ids run in step with the slice types: 10 (inline) gives 0, 11 (crossline) 1, 12 (time) 2
    // and 13 (polygonal) 3. Renumbering a button changes the type passed.
    insereFatiaHandler->setTipoFatia(id - 10);
    break;
  case 14:
    janela.getCanvas3D()->addHandler(edicaoPoligonalHandler);
    break;
  case 15:
    janela.getCanvas3D()->addHandler(aabbHandleManipulator);
    break;
  case 16:
    janela.getCanvas3D()->addHandler(objectValuePicking);
    break;
  default:
    break;
  }
}

int ModosDeInteracao::teclaIgnorada(int, int, float, float, void*)
{
  return 0;
}

void ModosDeInteracao::declaraComandos(std::vector<ComandoDaVisualizacao>& c)
{
  using C = ComandoDaVisualizacao;
  struct Modo {
    int id;
    C::Lugar lugar;
    const char *titulo, *dica, *imagem;
  };
  // Translation and resize are kept for the mode dispatch, placed in no bar.
  const Modo modos[] = {{0, C::BARRA_MODOS, "Observacao", "Observação", "cursor_arrow"},
                        {16, C::BARRA_MODOS, "Consulta de Valor", "Consulta de Valor", "cursor_arrow_question"},
                        {1, C::BARRA_MODOS, "Navegacao", "Navegação", "tugboat"},
                        {10, C::BARRA_MODOS, "Fatia Inline", "Insere Fatia Inline", "fatia_inline"},
                        {11, C::BARRA_MODOS, "Fatia Crossline", "Insere Fatia Crossline", "fatia_crossline"},
                        {12, C::BARRA_MODOS, "Fatia Tempo", "Insere Fatia Tempo", "fatia_tempo"},
                        {13, C::BARRA_MODOS, "Fatia Poligonal", "Insere Fatia Poligonal", "fatia_poligonal"},
                        {14, C::BARRA_MODOS, "Edita Poligonal", "Edita Fatia Poligonal", "fatia_poligonal"},
                        {15, C::BARRA_MODOS, "Probe", "Manipulação de Probe", "probe"},
                        {5, C::SEM_BARRA, "Translacao 1d", "Translação 1D", "1d"},
                        {6, C::SEM_BARRA, "Translacao 2d", "Translação 2D", "2d"},
                        {9, C::SEM_BARRA, "Resize", "Resize", "resize"}};
  // The id is copied into the command because m refers to a local array, gone by the time the
  // button is pressed.
  for (const Modo& m : modos)
    c.push_back(C::botao(m.id, m.lugar, m.titulo, m.dica, m.imagem, [this, id = m.id](JanelaVisualizacao&) {
      setModo(id);
      return KEL_RESULT_DEFAULT;
    }));
}
