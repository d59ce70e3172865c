/*
 * Wraps short sequences of OpenGL calls that draw inverting overlays, set up unit-square
 * coordinates, read depth and convert between object and window coordinates. The Begin and End
 * functions push and pop OpenGL's own stacks, so they must be paired and nested properly, and
 * everything here needs a current context.
 */
#include "scngl.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

void scnOverlayBegin()
{
  glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT);
  glDepthMask(GL_FALSE);
  glDisable(GL_LIGHTING);
  glEnable(GL_BLEND);
  // White times one minus the destination, plus nothing of the destination: 0.25 becomes 0.75, and
  // a second drawing brings back 0.25.
  glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
  glColor3f(1.0f, 1.0f, 1.0f);
}

void scnOverlayEnd()
{
  glPopAttrib();
  glFlush();
}

void scnUnitSquareBegin()
{
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  gluOrtho2D(0, 1, 0, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
}

void scnUnitSquareEnd()
{
  // Each stack is popped under its own matrix mode, with the model-view last so that it stays
  // selected.
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

float scnReadDepth(float x, float y)
{
  float d = 0.0f;
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // Adding a half before the floor rounds to the nearest pixel: 10.4 reads pixel 10 and 10.5 reads
  // pixel 11.
  glReadPixels(static_cast<int>(std::floor(x + 0.5f)), static_cast<int>(std::floor(y + 0.5f)), 1, 1,
               GL_DEPTH_COMPONENT, GL_FLOAT, &d);
  return d;
}

void scnCurrentMatrices(double* mv, double* pr, int* vp)
{
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  glGetDoublev(GL_PROJECTION_MATRIX, pr);
  glGetIntegerv(GL_VIEWPORT, vp);
}

void scnProject(float x, float y, float z, float* wx, float* wy, float* wz)
{
  GLdouble mv[16], pr[16];
  GLint vp[4];
  scnCurrentMatrices(mv, pr, vp);
  GLdouble a = 0, b = 0, c = 0;
  gluProject(x, y, z, mv, pr, vp, &a, &b, &c);
  *wx = static_cast<float>(a);
  *wy = static_cast<float>(b);
  *wz = static_cast<float>(c);
}

bool scnUnproject(float wx, float wy, float wz, float* x, float* y, float* z)
{
  GLdouble mv[16], pr[16];
  GLint vp[4];
  scnCurrentMatrices(mv, pr, vp);
  GLdouble a = 0, b = 0, c = 0;
  // The outputs are written even when this fails, so callers must test the answer before using
  // them.
  const bool ok = gluUnProject(wx, wy, wz, mv, pr, vp, &a, &b, &c) == GL_TRUE;
  *x = static_cast<float>(a);
  *y = static_cast<float>(b);
  *z = static_cast<float>(c);
  return ok;
}

ScnMatrix4 scnCurrentModelview()
{
  ScnMatrix4 m;
  glGetFloatv(GL_MODELVIEW_MATRIX, m.m);
  return m;
}

ScnMatrix4 scnCurrentProjection()
{
  ScnMatrix4 m;
  glGetFloatv(GL_PROJECTION_MATRIX, m.m);
  return m;
}
