// Makes an OpenGL canvas's context current: false (and no context current) while the canvas has
// none, before it is mapped or when no context could be made, so that nothing is drawn then.
#ifndef TORNACORRENTEGL_H
#define TORNACORRENTEGL_H

struct KelElement;

bool tornaCorrenteGL(KelElement* canvas);

#endif
