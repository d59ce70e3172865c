// Shared steps of the GLSL drawing paths: whether the current context names an extension, and
// a fragment-only program built from its source.
#ifndef PROGRAMAGL_H
#define PROGRAMAGL_H

#include <GL/gl.h>

// The current context's extension string holds the name as a whole word.
bool temExtensaoGL(const char* nome);
// A program of one fragment shader (the fixed-function vertex path stays), linked; 0 when it
// does not compile or link.
GLuint criaProgramaFragmentos(const char* fonte);

#endif
