/*
 * Draws the points and then the line strip by inverting the colours already in the frame buffer,
 * with the caller's state saved around it.
 */
#include "desenhaContornoXor.h"

#include "Ponto.h"

#include <GL/gl.h>

#include <initializer_list>

void desenhaContornoXor(const Ponto* pontos, int n, double tempo, float tamanhoPonto, float larguraLinha,
                        const double* extra)
{
  glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_LINE_BIT |
               GL_POINT_BIT);
  glDepthMask(GL_FALSE);
  // White must reach the logic operation as white.
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_1D);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_COLOR_LOGIC_OP);
  // White is all ones, so an 8-bit channel at 200 becomes 55 and, drawn over again, 200.
  glLogicOp(GL_XOR);
  glColor3f(1.0f, 1.0f, 1.0f);
  glPointSize(tamanhoPonto);
  glLineWidth(larguraLinha);
  for (GLenum primitiva : {GL_POINTS, GL_LINE_STRIP}) {
    glBegin(primitiva);
    // The scene's axes are time, crossline, inline, so a map point's y comes before its x.
    for (int i = 0; i < n; ++i)
      glVertex3d(tempo, pontos[i].y, pontos[i].x);
    if (extra)
      glVertex3dv(extra);
    glEnd();
  }
  glPopAttrib();
}
