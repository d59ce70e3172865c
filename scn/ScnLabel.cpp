/*
 * Draws a line of bitmap text with its own colour, font and position. draw sets up the OpenGL
 * state, fixes the raster position, sends the characters and then restores what it saved; drawf
 * formats first and hands the result to draw.
 */
#include "ScnLabel.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <cstdarg>
#include <cstdio>

namespace {

// Each drawf overwrites this, so the text lasts only until the next one, and two threads must not
// format at once.
char bufferCompartilhado[1023];

// 0.5 gives 127.5 and is cut to 127. The test !(b > 0) also catches a NaN, which fails every
// comparison and would otherwise reach the cast.
unsigned char paraByte(float v)
{
  const float b = v * 255.0f;
  // Out-of-range components stay inside the byte instead of wrapping round.
  if (!(b > 0.0f))
    return 0;
  if (b >= 255.0f)
    return 255;
  return static_cast<unsigned char>(b);
}

} // namespace

ScnLabel::ScnLabel(float px, float py, float pz)
  : r(255), g(255), b(255), font(GLUT_BITMAP_HELVETICA_10), x(px), y(py), z(pz), screenSpace(true)
{
}

void ScnLabel::setColor(float cr, float cg, float cb)
{
  r = paraByte(cr);
  g = paraByte(cg);
  b = paraByte(cb);
}

void ScnLabel::setFont(void* f)
{
  font = f;
}

void ScnLabel::setPosition(float px, float py, float pz)
{
  x = px;
  y = py;
  z = pz;
}

void ScnLabel::setScreenSpace(bool screen)
{
  screenSpace = screen;
}

bool ScnLabel::isScreenSpace() const
{
  return screenSpace;
}

void ScnLabel::getColor(unsigned char* cr, unsigned char* cg, unsigned char* cb) const
{
  *cr = r;
  *cg = g;
  *cb = b;
}

void* ScnLabel::getFont() const
{
  return font;
}

void ScnLabel::draw(const char* text) const
{
  glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT);
  glColor3ub(r, g, b);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  if (screenSpace) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
  }
  // OpenGL fixes the bitmap colour at this call, so the colour and the lighting switch must be set
  // before it. A position that is clipped away hides the whole text.
  glRasterPos3f(x, y, z);
  // The cast keeps characters above 127 from becoming negative codes. A null text draws nothing.
  for (const char* c = text; c && *c; ++c)
    glutBitmapCharacter(font, static_cast<unsigned char>(*c));
  if (screenSpace) {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    // Model-view is restored last, so it is the current matrix mode after a screen-space draw.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
  }
  glPopAttrib();
}

void ScnLabel::drawf(const char* format, ...) const
{
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(bufferCompartilhado, sizeof bufferCompartilhado, format, ap);
  va_end(ap);
  draw(bufferCompartilhado);
}
