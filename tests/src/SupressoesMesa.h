// The libraries of Mesa's OpenGL driver keep blocks to the end of the process. A GL test program
// that watches its own leaks in sanitizer builds names them before it includes the GUI
// libraries' suppressions (the program's own blocks are never left aside):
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

#endif
