/*
 * Asks for the canvas's context and then compares it with GLX's current one, so a failed switch
 * returns false.
 */
#include "tornaCorrenteGL.h"

#include "kelgl.h"

#include <GL/glx.h>

bool tornaCorrenteGL(KelElement* canvas)
{
  KelGLCanvasData* dados = kelGLCanvasData(canvas);
  if (dados == nullptr || dados->context == nullptr)
    return false;
  KelGLMakeCurrent(canvas);
  return glXGetCurrentContext() == static_cast<GLXContext>(dados->context);
}
