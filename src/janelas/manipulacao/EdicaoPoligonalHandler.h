// Edits the points of a polygonal slice in the main 3D view. A button-1 release on a slice
// starts editing it: its points and pieces are shown as a white outline (exclusive-or) at the
// first time of its volume. Then, on the slice's volume, button 3 appends a point (with Ctrl:
// removes the last one); on a point, Ctrl with button 3 removes it and a button-1 press drags
// it within the volume's inline and crossline range; on a piece, button 3 inserts a point
// there. A button-1 release on the volume, or any click on nothing, ends editing.
//
// The edited slice is known by its id and found again in the view's objects, so a slice removed
// meanwhile simply ends the editing.
#ifndef EDICAO_POLIGONAL_HANDLER_H
#define EDICAO_POLIGONAL_HANDLER_H

#include "ScnObjectHandler.h"

class Poligonal;
class ScnCanvas;
class ServicosVisualizacao;

class EdicaoPoligonalHandler : public ScnObjectHandler {
public:
  // The second selection name of the handler's own picking draw; a hit on the edited slice's
  // volume counts as VOLUME.
  enum { VERTEX = 0, EDGE = 1, VOLUME = 2 };

  EdicaoPoligonalHandler(ServicosVisualizacao* janela, ScnCanvas* canvas, int bufferSize);
  ~EdicaoPoligonalHandler() override;

  void attach() override;
  void detach() override;
  int drawAfter() override;
  int processHits(ScnHit* hits, int count) override;
  int onPick(ScnManipulatable* m, ScnHit* hit, int button, int pressed, float x, float y, float z) override;
  int onPickMotion(ScnManipulatable* m, ScnHit* hit, int button, float x, float y, float z) override;

  ScnManipulatable* obtemManipulavel(unsigned id);
  void desenhaSelecao();
  static ScnManipulatable* obtemManipulavelCb(unsigned id, void* handler);
  static void desenhaSelecaoCb(void* handler);

  // The slice being edited (null when idle or when it is gone).
  Poligonal* getPoligonal();
  bool isEditando();
  // The 1-based point being dragged, -1 when none.
  int getPontoArrastado() const;
  double getPlanoTempo() const;

private:
  void idle();
  // VERTEX, EDGE or VOLUME for a hit on the edited slice or its volume; -1 for any other.
  int tipo(const ScnHit& hit, Poligonal* p) const;

  ServicosVisualizacao* janela;
  bool editando;
  int idPoligonal;
  bool arrastando;
  int pontoArrastado;
  double planoTempo;
};

#endif
