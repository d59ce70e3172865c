// Looks up extension names and builds fragment programs in the current context. The macro must
// precede glext.h, which declares the shader functions only when it is defined.
#define GL_GLEXT_PROTOTYPES 1
#include "programaGL.h"

#include <GL/glext.h>

#include <cstring>

bool temExtensaoGL(const char* nome)
{
  const char* lista = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (lista == nullptr)
    return false;
  const size_t n = std::strlen(nome);
  // A name that is only the start of a longer one is followed by neither space nor end, so the
  // search goes on.
  for (const char* p = std::strstr(lista, nome); p != nullptr; p = std::strstr(p + 1, nome))
    if ((p == lista || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0'))
      return true;
  return false;
}

GLuint criaProgramaFragmentos(const char* fonte)
{
  GLuint sombreador = glCreateShader(GL_FRAGMENT_SHADER);
  glShaderSource(sombreador, 1, &fonte, nullptr);
  glCompileShader(sombreador);
  GLint ok = 0;
  glGetShaderiv(sombreador, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    glDeleteShader(sombreador);
    return 0;
  }
  GLuint programa = glCreateProgram();
  glAttachShader(programa, sombreador);
  glLinkProgram(programa);
  // While attached, the shader is only marked for deletion; it goes with the program.
  glDeleteShader(sombreador);
  glGetProgramiv(programa, GL_LINK_STATUS, &ok);
  if (!ok) {
    glDeleteProgram(programa);
    return 0;
  }
  return programa;
}
