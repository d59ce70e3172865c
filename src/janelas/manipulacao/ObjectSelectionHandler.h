// The pick handler of the observation mode: a left click names the picked object in the main
// view's information label; a right click names it and opens its popup, with the picked point
// placed on the survey grid for the types that use one.
#ifndef OBJECT_SELECTION_HANDLER_H
#define OBJECT_SELECTION_HANDLER_H

#include "ObjectSelectionBaseHandler.h"

#include <string>

class ObjectSelectionHandler : public ObjectSelectionBaseHandler {
public:
  ObjectSelectionHandler(JanelaVisualizacao* janela, ScnCanvas* canvas, int bufferSize, int flags, double pickWidth,
                         double pickHeight);

  // Answers 1: the event goes on to the other handlers.
  int onPick(ScnManipulatable* m, ScnHit* hit, int button, int pressed, float x, float y, float z) override;

  // "VOLUME (7)\n" and so on by the type code, with the manipulatable id; empty for a code
  // without a word.
  static std::string rotulo(int tipo, int id);
};

#endif
