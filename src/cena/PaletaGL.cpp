// Uploads byte codes and a 256-entry colour table to OpenGL and draws with a fragment shader that
// joins the two. prepara must succeed first, since it creates the program and the table that
// carregaTabela and ativa use; textured drawing then goes between ativa and desativa.
// GL_GLEXT_PROTOTYPES has to be defined before the first OpenGL header, or the extension functions
// are not declared.
#define GL_GLEXT_PROTOTYPES 1
#include "PaletaGL.h"

#include "Lut1D.h"
#include "programaGL.h"

#include <GL/glext.h>

#include <cstring>

namespace {

// The scale and offset are 255/256 and 0.5/256, so a code lands on the centre of its table entry:
// 128 is sampled as 128/255, becomes 128.5/256 and picks entry 128.
const char* const FONTE_FRAGMENTOS =
    "#version 110\n"
    "uniform sampler2D codigos;\n"
    "uniform sampler1D tabela;\n"
    "uniform vec2 tamanho;\n"
    "vec4 cor(vec2 texel)\n"
    "{\n"
    "  float c = texture2D(codigos, (texel + 0.5) / tamanho).r;\n"
    "  return texture1D(tabela, c * 0.99609375 + 0.001953125);\n"
    "}\n"
    "void main()\n"
    "{\n"
    "  vec2 p = gl_TexCoord[0].st * tamanho - 0.5;\n"
    "  vec2 b = floor(p);\n"
    "  vec2 f = p - b;\n"
    "  vec4 c = mix(mix(cor(b), cor(b + vec2(1.0, 0.0)), f.x),\n"
    "               mix(cor(b + vec2(0.0, 1.0)), cor(b + vec2(1.0, 1.0)), f.x), f.y);\n"
    "  gl_FragColor = vec4(c.rgb, 1.0);\n"
    "}\n";

} // namespace

PaletaGL::PaletaGL() : programa(0), tabela(0), tamanho(-1) {}

PaletaGL::~PaletaGL()
{
  // Handles still 0 mean prepara never created them, and then no OpenGL call is made.
  if (tabela != 0)
    glDeleteTextures(1, &tabela);
  if (programa != 0)
    glDeleteProgram(programa);
}

bool PaletaGL::disponivel()
{
  return temExtensaoGL("GL_ARB_shading_language_100") && temExtensaoGL("GL_ARB_fragment_shader");
}

// A failed build leaves programa at 0, so the next call tries again; once both objects exist a
// call changes nothing, and a table loaded since then stays.
bool PaletaGL::prepara()
{
  if (programa == 0) {
    GLuint p = criaProgramaFragmentos(FONTE_FRAGMENTOS);
    if (p == 0)
      return false;
    programa = p;
    GLint anterior = 0;
    // glUniform1i writes to the program in use, so this one is made current for a moment and the
    // caller's is put back.
    glGetIntegerv(GL_CURRENT_PROGRAM, &anterior);
    glUseProgram(programa);
    glUniform1i(glGetUniformLocation(programa, "codigos"), 0);
    glUniform1i(glGetUniformLocation(programa, "tabela"), 1);
    tamanho = glGetUniformLocation(programa, "tamanho");
    glUseProgram(static_cast<GLuint>(anterior));
  }
  if (tabela == 0) {
    glGenTextures(1, &tabela);
    Lut1D cinza(256);
    carregaTabela(&cinza);
  }
  return true;
}

void PaletaGL::carregaTabela(const Lut1D* lut)
{
  if (tabela == 0 || lut == nullptr)
    return;
  unsigned char rgba[256 * 4];
  for (int i = 0; i < 256; ++i) {
    unsigned char opacidade;
    lut->getCorOpacidadeBytes(i, &rgba[4 * i], &rgba[4 * i + 1], &rgba[4 * i + 2], &opacidade);
    rgba[4 * i + 3] = 255;
  }
  GLint unidade = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &unidade);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_1D, tabela);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  // Unpack settings are context state: a skip left by another upload would make this one read rgba
  // from the wrong place.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA8, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glActiveTexture(static_cast<GLenum>(unidade));
}

// Needs nova true for a texture's first upload or a larger size, since glTexSubImage2D only writes
// into storage already allocated.
void PaletaGL::carregaCodigos(int largura, int altura, const unsigned char* codigos, bool nova)
{
  glPixelStorei(GL_UNPACK_ROW_LENGTH, largura);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  if (nova) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE8, largura, altura, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, codigos);
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, largura, altura, GL_LUMINANCE, GL_UNSIGNED_BYTE, codigos);
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void PaletaGL::ativa(int largura, int altura)
{
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_1D, tabela);
  glActiveTexture(GL_TEXTURE0);
  glUseProgram(programa);
  // glUniform2f acts on the program in use, so it has to follow glUseProgram.
  glUniform2f(tamanho, static_cast<float>(largura), static_cast<float>(altura));
}

void PaletaGL::desativa()
{
  glUseProgram(0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_1D, 0);
  glActiveTexture(GL_TEXTURE0);
}
