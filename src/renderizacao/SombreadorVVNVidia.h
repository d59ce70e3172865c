// The hardware volume renderer's fragment shader (VVNVidia.h tells what it draws): its source,
// built for each combination of shading, opacity correction and secondary code when first asked
// for, with the places of its inputs; and whether a context can run it at all.
#ifndef SOMBREADORVVNVIDIA_H
#define SOMBREADORVVNVIDIA_H

#include <GL/gl.h>

class SombreadorVVNVidia {
public:
  // The inputs whose places the drawing sets.
  enum Entrada {
    INVERSA,
    VIEWPORT,
    ORIGEM,
    EXTENSAO,
    MINIMO,
    MAXIMO,
    FATIAS,
    ZFAR,
    DELTA,
    EXPOENTE,
    LUZ,
    TABELA,
    NUM_ENTRADAS
  };
  // The variants: shading (bit 0), opacity correction (bit 1), secondary code (bit 2).
  static const int SOMBREAMENTO = 1, CORRECAO = 2, DUPLA = 4, NUM_VARIANTES = 8;

  SombreadorVVNVidia() = default;
  // Deletes the programs built (with the context they were built in current).
  ~SombreadorVVNVidia();
  SombreadorVVNVidia(const SombreadorVVNVidia&) = delete;
  SombreadorVVNVidia& operator=(const SombreadorVVNVidia&) = delete;

  // GLSL 1.40 with the compatibility profile's built-ins, 3D textures, buffer textures of at
  // least texelsTijolo texels (a brick) and five texture units, from the current context's
  // version and extension strings.
  static bool contextoServe(int texelsTijolo);
  // The program of a variant, built when first asked for (its samplers bound to units 0 to 4:
  // codes, normals, table, scene depth, secondary codes); 0 when it does not build.
  GLuint programa(int variante);
  // The places of the variant's inputs, by Entrada (once its program is built).
  const GLint* entradas(int variante) const { return locais[variante]; }

private:
  GLuint programas[NUM_VARIANTES] = {};
  GLint locais[NUM_VARIANTES][NUM_ENTRADAS] = {};
};

#endif
