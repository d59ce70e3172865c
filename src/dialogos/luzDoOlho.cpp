/*
 * Configures and enables light 1 only; it has no effect on drawing unless GL_LIGHTING is enabled
 * too.
 */
#include "luzDoOlho.h"

#include <GL/gl.h>

void ligaLuzDoOlho(const float posicao[4])
{
  const GLfloat difusa[] = {0.9f, 0.9f, 0.9f, 1.0f}, ambiente[] = {0.1f, 0.1f, 0.1f, 1.0f};
  glLightfv(GL_LIGHT1, GL_POSITION, posicao);
  glLightfv(GL_LIGHT1, GL_DIFFUSE, difusa);
  glLightfv(GL_LIGHT1, GL_AMBIENT, ambiente);
  glEnable(GL_LIGHT1);
}
