// The libraries of Mesa's OpenGL driver keep blocks to the end of the process. A GL test program
// that watches its own leaks in sanitizer builds names them before it includes the GUI
// libraries' suppressions:
//   #define KEL_SUPRESSOES_EXTRAS KEL_SUPRESSOES_MESA
//   #include "KelCtlLeakSuppressions.h"
#ifndef SUPRESSOESMESA_H
#define SUPRESSOESMESA_H

#define KEL_SUPRESSOES_MESA \
  "leak:libGLX_mesa.so\n" \
  "leak:libGL.so\n" \
  "leak:libGLX.so\n" \
  "leak:libglapi.so\n" \
  "leak:swrast_dri.so\n" \
  "leak:libgallium\n" \
  "leak:libLLVM\n"

// Blocks of other parts of the program that a test building the whole project window meets: the
// named images defined once for the program's life, and the elements the 2D editor and the
// volume-rendering window leave behind (their own tests answer for them).
#define KEL_SUPRESSOES_JANELAS \
  "leak:criaImagens\n" \
  "leak:JanelaLut2D::criaDialogo\n" \
  "leak:JanelaVV::criaDialogo\n"

#endif
