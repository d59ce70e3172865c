// One named image: its handle name, its size, its palette and the drawing of its pixels.
#pragma once

struct DefinicaoImagem
{
  // The most colours an image has: all of them fit a 16-entry palette.
  static const int MAXIMO_CORES = 15;

  const char* nome;
  int largura;
  int altura;
  // The i-th character stands for palette index i in the rows of the drawing.
  const char* simbolos;
  // One colour text per symbol (see CoresImagens.h); null past the last.
  const char* paleta[MAXIMO_CORES];
  // altura rows of largura symbols each, the top row first.
  const char* const* linhas;

  int numCores() const;
  // The palette index of the pixel at column x of row y (0 for a symbol not in the palette).
  unsigned char indice(int x, int y) const;
};
