#include "ModosDeInteracao.h"

#include "ScnAABBHandleManipulator.h"
#include "ScnAABBManipulator.h"
#include "ScnKelCanvas.h"
#include "ScnManipHandler.h"
#include "ScnModeHandler.h"
#include "ScnNavigHandler.h"
#include "ScnZoomHandler.h"
#include "manipulacao/EdicaoPoligonalHandler.h"
#include "manipulacao/InsereFatiaHandler.h"
#include "manipulacao/ObjectSelectionHandler.h"
#include "manipulacao/ObjectValuePicking.h"

#include <GL/glut.h>

ModosDeInteracao::ModosDeInteracao(JanelaVisualizacao& janela_) : ParteDaVisualizacao(janela_) {}

ModosDeInteracao::~ModosDeInteracao()
{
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

void ModosDeInteracao::criaHandlers()
{
  modeHandler = new ScnModeHandler(janela.getCanvas3D());
  manipHandler = new ScnManipHandler(janela.getCanvas3D());
  zoomHandler = new ScnZoomHandler(janela.getCanvas3D());
  navigHandler = new ScnNavigHandler(janela.getCanvas3D(), janela.getCanvas3D(), 0.2f, 1.0f);
  navigHandler->setMaxSpeed(150.0f)->setAcceleration(1000.0f);
  aabbManipulator = new ScnAABBManipulator(janela.getCanvas3D(), 512, 5.0, 5.0);
  aabbManipulator->setManipulatableGetter(JanelaVisualizacao::obtemManipulavel, &janela);
  aabbManipulator->setPickDrawCallback(JanelaVisualizacao::desenhaSelecao, &janela);
  aabbManipulator->setLabelColor(1.0f, 1.0f, 1.0f);
  aabbManipulator->setLabelFont(GLUT_BITMAP_HELVETICA_18);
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
  if (insereFatiaHandler)
    insereFatiaHandler->termina();
  janela.getCanvas3D()->removeAllHandlers();
}

void ModosDeInteracao::setModo(int id)
{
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
    aabbManipulator->setMode(id == 5 ? 0 : (id == 6 ? 1 : 2));
    break;
  case 10:
  case 11:
  case 12:
  case 13:
    janela.getCanvas3D()->addHandler(insereFatiaHandler);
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
