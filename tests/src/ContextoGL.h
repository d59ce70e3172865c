// An off-screen OpenGL context for the drawing tests: a GLX pbuffer of L x A pixels, cleared
// to black, looking obliquely at the box time 0..1000, crossline 50..150, inline 100..200 (scene
// x = time, y = crossline, z = inline); le() reads the pixels back and saves them as PNG under
// TARN_TEST_OUTPUT. Runs under Xvfb; without a display a test is skipped, and fails under CI.
#ifndef CONTEXTOGL_H
#define CONTEXTOGL_H

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <png.h>
// Xlib's macros collide with GoogleTest's names.
#undef None
#undef Bool
const long NENHUM_X = 0L;

#include "ApoioRequisitos.h"

// The scene library's tests share this context without the program: only the program's tests
// have colour tables whose textures are kept per context.
#if __has_include("TexturasDeTabelas.h")
#include "TexturasDeTabelas.h"
#define CONTEXTO_GL_COM_TABELAS 1
#endif

#include <cmath>
#include <string>
#include <vector>

// Mesa's driver, loaded at run time, keeps a few blocks to the end of the process; in sanitizer
// builds they would fail this program.
extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}

namespace {

const int L = 400, A = 300;

// The names of the first hit of a picking draw in a lado x lado pixel region around a window
// point, over the projection given. The draw is entered in matrix mode modo; the mode it leaves
// goes into *modoDepois when asked. The matrices come back as they were.
template <typename Desenho>
std::vector<GLuint> escolhe(int px, int py, int lado, const GLdouble projecao[16], GLenum modo,
                            Desenho desenha, GLint* modoDepois = nullptr)
{
  std::vector<GLuint> buffer(64, 0);
  glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
  glRenderMode(GL_SELECT);
  glInitNames();
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  gluPickMatrix(px, py, lado, lado, vp);
  glMultMatrixd(projecao);
  glMatrixMode(modo);
  desenha();
  if (modoDepois)
    glGetIntegerv(GL_MATRIX_MODE, modoDepois);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  std::vector<GLuint> nomes;
  if (glRenderMode(GL_RENDER) > 0)
    nomes.assign(buffer.begin() + 3, buffer.begin() + 3 + buffer[0]);
  return nomes;
}

class ContextoGL : public ::testing::Test {
protected:
  void SetUp() override
  {
    dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr)
      FALTA_REQUISITO("um display X (scripts/with-xvfb)");
    int atributos[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_RED_SIZE, 8,
                       GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_DEPTH_SIZE, 24, static_cast<int>(NENHUM_X)};
    int n = 0;
    GLXFBConfig* configs = glXChooseFBConfig(dpy, DefaultScreen(dpy), atributos, &n);
    ASSERT_TRUE(configs != nullptr && n > 0);
    int pb[] = {GLX_PBUFFER_WIDTH, L, GLX_PBUFFER_HEIGHT, A, static_cast<int>(NENHUM_X)};
    pbuffer = glXCreatePbuffer(dpy, configs[0], pb);
    ctx = glXCreateNewContext(dpy, configs[0], GLX_RGBA_TYPE, nullptr, True);
    XFree(configs);
    ASSERT_TRUE(ctx != nullptr);
    ASSERT_TRUE(glXMakeContextCurrent(dpy, pbuffer, pbuffer, ctx));
    glViewport(0, 0, L, A);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Scene x = time, y = crossline, z = inline, seen obliquely so that the box has a silhouette.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.3, 1.3, -1.0, 1.0, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotated(20, 1, 0, 0);
    glRotated(-30, 0, 1, 0);
    glScaled(1.0 / 1000, 1.0 / 100, 1.0 / 100);
    glTranslated(-500, -100, -150);
  }

  void TearDown() override
  {
    if (dpy != nullptr) {
      glXMakeContextCurrent(dpy, NENHUM_X, NENHUM_X, nullptr);
      if (ctx) {
#ifdef CONTEXTO_GL_COM_TABELAS
        // As a canvas does: the tables' textures kept for the context go with it.
        TexturasDeTabelas::contextoTermina(ctx);
#endif
        glXDestroyContext(dpy, ctx);
      }
      if (pbuffer)
        glXDestroyPbuffer(dpy, pbuffer);
      XCloseDisplay(dpy);
    }
  }

  std::vector<unsigned char> le(const char* nomePng)
  {
    glFinish();
    std::vector<unsigned char> rgb(L * A * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, L, A, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    // PNG rows run top-down.
    std::vector<unsigned char> invertida(rgb.size());
    for (int y = 0; y < A; ++y)
      std::copy(rgb.begin() + (A - 1 - y) * L * 3, rgb.begin() + (A - y) * L * 3, invertida.begin() + y * L * 3);
    png_image imagem{};
    imagem.version = PNG_IMAGE_VERSION;
    imagem.width = L;
    imagem.height = A;
    imagem.format = PNG_FORMAT_RGB;
    std::string caminho = std::string(TARN_TEST_OUTPUT) + "/" + nomePng;
    png_image_write_to_file(&imagem, caminho.c_str(), 0, invertida.data(), 0, nullptr);
    return rgb;
  }

  static int conta(const std::vector<unsigned char>& rgb, int r, int g, int b)
  {
    int n = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
      if (std::abs(rgb[i] - r) <= 2 && std::abs(rgb[i + 1] - g) <= 2 && std::abs(rgb[i + 2] - b) <= 2)
        ++n;
    return n;
  }

  // Window position of a scene point under the current matrices.
  static void projeta(double x, double y, double z, int* px, int* py)
  {
    GLdouble mv[16], pr[16];
    GLint vp[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    glGetIntegerv(GL_VIEWPORT, vp);
    double wx, wy, wz;
    gluProject(x, y, z, mv, pr, vp, &wx, &wy, &wz);
    *px = static_cast<int>(std::lround(wx));
    *py = static_cast<int>(std::lround(wy));
  }

  Display* dpy = nullptr;
  GLXPbuffer pbuffer = 0;
  GLXContext ctx = nullptr;
};

} // namespace

#endif
