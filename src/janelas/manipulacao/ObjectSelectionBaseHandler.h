// The base of the main 3D view's pick handlers: it draws the view's visible objects for
// picking, turns a hit's first selection name into the view's object, and chooses among several
// hits the one the user meant: anything before a volume, a volume before a transfer function or
// a volume file, and among equals the nearest.
#ifndef OBJECT_SELECTION_BASE_HANDLER_H
#define OBJECT_SELECTION_BASE_HANDLER_H

#include "ScnObjectHandler.h"

class GridVolumetrico;
class JanelaVisualizacao;

class ObjectSelectionBaseHandler : public ScnObjectHandler {
public:
  // flags is kept for the callers; picking while the pointer moves is off.
  ObjectSelectionBaseHandler(JanelaVisualizacao* janela, ScnCanvas* canvas, int bufferSize, int flags,
                             double pickWidth, double pickHeight);

  // Sorts the hits in place by the choice and takes the last one.
  int processHits(ScnHit* hits, int count) override;

  // The pick priority of a type code: 1 volume, 2 transfer functions and volume files, else 0.
  static int prioridade(unsigned tipo);
  // Sorts the hits so that the chosen one comes last; its index, or -1 without hits.
  static int escolheHit(ScnHit* hits, int count);
  // The point (x time, y crossline, z inline) at the nearest sample of each axis of the grid, not
  // kept inside it; an axis of increment 0 gives its first value.
  static void posicionaNoGrid(const GridVolumetrico& grid, double x, double y, double z, double* tempo,
                              double* crossline, double* inlineNum);

  JanelaVisualizacao* getJanela() const { return janela; }

protected:
  JanelaVisualizacao* janela;

private:
  static ScnManipulatable* obtemManipulavel(unsigned id, void* handler);
  static void desenhaSelecao(void* handler);
};

#endif
