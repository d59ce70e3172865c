// The 1D textures of the colour tables, kept from one frame to the next: one texture per table
// and per OpenGL context, uploaded when first drawn and again only once the table changed
// (Lut1D::getVersao), not at every frame of every object that draws with it.
//
// A context is known by its handle and the drawable it is current on. What a context holds is
// let go when it ends (contextoTermina, told by its owner before it destroys it); a table's
// textures go when the table does (esquece, from the table's destructor): deleted at once in the
// current context, and in any other the next time a texture is bound there. The contexts share
// no objects, so a context's textures end with it.
//
// On the GUI thread, like every GL call; esquece may come from any thread.
#ifndef TEXTURASDETABELAS_H
#define TEXTURASDETABELAS_H

#include <GL/gl.h>

class TabelaEmTextura;

class TexturasDeTabelas {
public:
  // Binds the table's texture of the current context to GL_TEXTURE_1D of the active unit,
  // uploading the table first when the texture is new or older than the table, with the
  // parameters of Lut1D::carregaTextura1D (the unit's mode is set to modulate every time); the
  // texture's name. Without a current context: the table is uploaded into whatever is bound, 0.
  static GLuint vincula(const TabelaEmTextura& tabela);
  // The table ends: its textures are let go.
  static void esquece(const TabelaEmTextura* tabela);
  // The context (a GLXContext) ends: what it held is forgotten (its textures end with it).
  static void contextoTermina(void* contexto);
  // How many textures are kept for the current context.
  static int quantasNoContexto();

  // A frame of many objects drawn in the current context: while it lasts (on the GUI thread),
  // vincula finds the context's textures as they were found once at its start, not by asking
  // GLX at every binding (a system call each). The context stays current throughout.
  class Quadro {
  public:
    Quadro();
    Quadro(const Quadro&) = delete;
    Quadro& operator=(const Quadro&) = delete;
    ~Quadro();

  private:
    void* anterior;
  };
};

#endif
