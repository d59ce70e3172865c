// Text in an OpenGL view with a built-in 32 x 32 pixel bitmap font (character codes 0..255).
// Everything is class-level; nothing creates a Fonte object.
#ifndef FONTE_H
#define FONTE_H

class Fonte {
public:
  static const int LARGURA_GLIFO = 32;
  static const int ALTURA_GLIFO = 32;

  virtual ~Fonte();

  // Writes the text at the raster position (x, y, z) / (x, y) with one glBitmap per character
  // (x move = advance + spacing); answers the number of characters.
  static int escreve3D(double x, double y, double z, const char* texto);
  static int escreve2D(double x, double y, const char* texto);
  // Width = sum of (spacing cut toward zero + advance); height = the largest
  // (highest - lowest ink row), at least 0; answers the number of characters.
  static int dimensoes(const char* texto, int* largura, int* altura);
  // ceil(glyph width / 8) x glyph height (128).
  static int calculaBytesDoGlifo();
  static int getBytesGlifo();

  // Added to every advance; 0 at start.
  static void setEspacamento(float espacamento);
  static float getEspacamento();

  // The glyph image of a code: 32 rows of 4 bytes, the bottom row first, the leftmost pixel in
  // the most significant bit of a row's first byte; the baseline is row 4.
  static const unsigned char* getGlifo(unsigned char codigo);
  // Advance width, lowest and highest ink row of a code.
  static void getMetricas(unsigned char codigo, int* avanco, int* menorLinha, int* maiorLinha);

private:
  static int escreve(const char* texto);

  static int bytesGlifo;
  static float espacamento;
};

#endif
