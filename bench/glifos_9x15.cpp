// Prints the printable ASCII glyphs of the 9 x 15 bitmap font that the main view's value read-out
// is drawn with, as GL draws them: bench/sessao_tarn.sh reads the read-out off the screen with
// them. Each glyph is one line with its code followed by ALTURA rows of LARGURA characters, '#'
// for a lit pixel and '.' for a dark one, top row first; the raster position of every glyph is
// column ORIGEM_X of its cell, ORIGEM_Y rows above the cell's bottom.
//   glifos_9x15 > glifos.txt        (needs an X display)
#include <GL/gl.h>
#include <GL/glut.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const int LARGURA = 16, ALTURA = 24, ORIGEM_X = 3, ORIGEM_Y = 6;
const int PRIMEIRO = 32, ULTIMO = 126, N = ULTIMO - PRIMEIRO + 1;

void desenha()
{
  const int w = N * LARGURA, h = ALTURA;
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, w, 0, h, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3ub(255, 255, 255);
  for (int c = PRIMEIRO; c <= ULTIMO; ++c) {
    glRasterPos2i((c - PRIMEIRO) * LARGURA + ORIGEM_X, ORIGEM_Y);
    glutBitmapCharacter(GLUT_BITMAP_9_BY_15, c);
  }
  glFinish();
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  for (int c = PRIMEIRO; c <= ULTIMO; ++c) {
    std::printf("%d\n", c);
    for (int y = h - 1; y >= 0; --y) {
      for (int x = 0; x < LARGURA; ++x)
        std::putchar(rgb[(static_cast<size_t>(y) * w + (c - PRIMEIRO) * LARGURA + x) * 3] > 127 ? '#' : '.');
      std::putchar('\n');
    }
  }
  std::fflush(stdout);
  std::exit(0);
}

} // namespace

int main(int argc, char** argv)
{
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
  glutInitWindowSize(N * LARGURA, ALTURA);
  glutCreateWindow("glifos_9x15");
  glutDisplayFunc(desenha);
  glutMainLoop();
  return 1;
}
