// The view's mouse and keyboard handling: the handlers of the interaction modes on the 3D
// canvas (observation, navigation, zoom window, the box manipulator, the slice tools, polygon
// editing, the probe's face handles, value picking), the one installed at a time, and the
// keyboard callback, which lets every key pass.
#ifndef MODOS_DE_INTERACAO_H
#define MODOS_DE_INTERACAO_H

#include "ParteDaVisualizacao.h"

class ScnAABBManipulator;
class ScnManipHandler;
class ScnModeHandler;
class ScnNavigHandler;
class ScnZoomHandler;

class ModosDeInteracao : public ParteDaVisualizacao {
public:
  explicit ModosDeInteracao(JanelaVisualizacao& janela);

  void declaraComandos(std::vector<ComandoDaVisualizacao>& comandos) override;
  // Deletes the handlers; the canvas must hold none of them by then (termina).
  ~ModosDeInteracao() override;

  // Makes the handlers over the window's canvas and installs the mode handler.
  void criaHandlers();
  // A polygonal slice still being laid is left as it is (no naming dialog while the window goes
  // away), and the canvas lets every handler go.
  void termina();
  void setModo(int id);
  InsereFatiaHandler* getInsereFatiaHandler() const { return insereFatiaHandler; }
  EdicaoPoligonalHandler* getEdicaoPoligonalHandler() const { return edicaoPoligonalHandler; }
  ScnAABBHandleManipulator* getAABBHandleManipulator() const { return aabbHandleManipulator; }
  ObjectSelectionHandler* getObjectSelectionHandler() const { return objectSelectionHandler; }
  ObjectValuePicking* getObjectValuePicking() const { return objectValuePicking; }

  static int teclaIgnorada(int, int, float, float, void*);

private:
  ScnModeHandler* modeHandler = nullptr;
  ScnManipHandler* manipHandler = nullptr;
  ScnNavigHandler* navigHandler = nullptr;
  ScnZoomHandler* zoomHandler = nullptr;
  ScnAABBManipulator* aabbManipulator = nullptr;
  ScnAABBHandleManipulator* aabbHandleManipulator = nullptr;
  InsereFatiaHandler* insereFatiaHandler = nullptr;
  EdicaoPoligonalHandler* edicaoPoligonalHandler = nullptr;
  // The pick handlers of the observation and value-query modes.
  ObjectSelectionHandler* objectSelectionHandler = nullptr;
  ObjectValuePicking* objectValuePicking = nullptr;
};

#endif
