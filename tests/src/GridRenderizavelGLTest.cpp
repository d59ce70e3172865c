// The grid outline and its labels drawn with OpenGL into an off-screen GLX pbuffer, read back
// and saved as PNG.
#include "GridRenderizavel.h"
#include "Objeto.h"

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

class ContextoGL : public ::testing::Test {
protected:
  void SetUp() override
  {
    dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr)
      GTEST_SKIP() << "no X display (run under xvfb-run)";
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
      if (ctx)
        glXDestroyContext(dpy, ctx);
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

class ObjetoComGrid : public Objeto {
public:
  explicit ObjetoComGrid(bool comGrid) : Objeto(Item::VOLUME)
  {
    possuiGrid = comGrid;
    grid.setLimites(100, 200, 2, 50, 150, 1, 0, 1000, 4);
  }
  void desenha(OpcoesDesenho*) override {}
};

} // namespace

TEST_F(ContextoGL, ContornoERotulos)
{
  GridRenderizavel g(100, 200, 2, 50, 150, 1, 0.0f, 1000.0f, 4.0f);
  g.setCores(0);
  g.desenha();
  std::vector<unsigned char> contorno = le("grid_contorno.png");
  int brancos = conta(contorno, 255, 255, 255);
  EXPECT_GT(brancos, 600); // twelve edges of a box filling much of the view
  // Each corner of the box is lit.
  double x[8], y[8], z[8];
  g.cantos(x, y, z);
  for (int k = 0; k < 8; ++k) {
    int px, py;
    projeta(x[k], y[k], z[k], &px, &py);
    bool aceso = false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int i = ((py + dy) * L + (px + dx)) * 3;
        if (px + dx >= 0 && px + dx < L && py + dy >= 0 && py + dy < A && contorno[i] == 255)
          aceso = true;
      }
    EXPECT_TRUE(aceso) << "corner " << k << " at " << px << "," << py;
  }

  // Labels: tick numbers in the numbers' colour, and the axis names when the option is on.
  g.setOpcaoRotulos(true);
  g.desenhaRotulos(L, A, "tempo");
  std::vector<unsigned char> rotulos = le("grid_rotulos.png");
  EXPECT_GT(conta(rotulos, 229, 204, 0), 100);
  EXPECT_GT(conta(rotulos, 0, 178, 0), 50);
  // The matrices are restored: the outline drawn again lands on the same pixels.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  g.desenha();
  EXPECT_EQ(conta(le("grid_contorno2.png"), 255, 255, 255), brancos);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ContextoGL, DesenhaGridDoObjeto)
{
  ObjetoComGrid sem(false);
  sem.desenhaGrid(1, true, true, L, A, "TEMPO");
  std::vector<unsigned char> vazio = le("objeto_sem_grid.png");
  EXPECT_EQ(conta(vazio, 0, 0, 0), L * A);

  ObjetoComGrid com(true);
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  com.desenhaGrid(1, true, false, L, A, "PROFUNDIDADE");
  std::vector<unsigned char> branco = le("objeto_com_grid.png");
  EXPECT_GT(conta(branco, 0, 0, 0), 600);   // the outline in black on white
  EXPECT_GT(conta(branco, 51, 51, 51), 50); // the numbers in dark grey
  EXPECT_EQ(conta(branco, 76, 76, 76), 0);  // no axis names: the option is off
}
