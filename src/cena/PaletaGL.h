// The colour-table path of the byte textures: the byte codes in an 8-bit luminance texture on
// texture unit 0, a 256-entry RGBA table in a 1D texture on unit 1, joined by a small GLSL
// shader that looks each code up and filters after the look-up, as a paletted texture does: the
// four nearest codes are looked up and their colours blended, so an edge between codes 0 and 255
// never passes through the middle of the table. The table's alpha is forced to 255.
//
// One palette per drawing object; it belongs to the OpenGL context current when it was first
// prepared, and must be destroyed with that context current.
#ifndef PALETAGL_H
#define PALETAGL_H

#include <GL/gl.h>

class Lut1D;

class PaletaGL {
public:
  PaletaGL();
  PaletaGL(const PaletaGL&) = delete;
  PaletaGL& operator=(const PaletaGL&) = delete;
  // Releases the program and the table texture.
  ~PaletaGL();

  // The current context offers GLSL (its extension string names the shading language).
  static bool disponivel();

  // Creates the program and the table (a grey ramp) when they do not exist yet; false when the
  // shader does not build.
  bool prepara();
  // Entries 0 to 255 of the table, alpha 255.
  void carregaTabela(const Lut1D* lut);
  // Uploads W x H codes into the luminance texture bound to GL_TEXTURE_2D of unit 0 (level 0,
  // rows W long, nearest filtering, clamped): created anew, or replaced in place.
  static void carregaCodigos(int largura, int altura, const unsigned char* codigos, bool nova);
  // Turns the program on for a luminance texture of W x H texels and binds the table to unit 1;
  // unit 0 stays the active unit. desativa undoes it.
  void ativa(int largura, int altura);
  void desativa();

private:
  GLuint programa;
  GLuint tabela;
  GLint tamanho;
};

#endif
