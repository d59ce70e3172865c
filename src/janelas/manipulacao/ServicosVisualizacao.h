// What the interaction handlers of the main 3D view ask of the window that owns them: its
// scene objects, the project it shows, redraws, and the project window's polygonal slices.
// The main 3D view window implements it (the last three through its project window).
#ifndef SERVICOS_VISUALIZACAO_H
#define SERVICOS_VISUALIZACAO_H

class Poligonal;
class Projeto;
class ScnManipulatableContainer;
class VolumeUChar;

class ServicosVisualizacao {
public:
  virtual ~ServicosVisualizacao() = default;

  virtual ScnManipulatableContainer* getManipulaveis() = 0;
  virtual Projeto* getProjeto() = 0;
  // Asks the 3D view for a redraw.
  virtual void redesenha() = 0;
  // A new polygonal slice on the volume, named, added to the view and the project; null when
  // it could not be made.
  virtual Poligonal* criaPoligonal(VolumeUChar* volume, const char* nome) = 0;
  // Removes the slice from the view and the project and deletes it; null is ignored.
  virtual void removePoligonal(Poligonal* poligonal) = 0;
  virtual void atualizaListaPoligonais() = 0;
};

#endif
