// A small palette image drawn in code for a button, a toggle or a cursor: one palette index per
// pixel, row 0 at the top, drawn with a few shapes and then defined as a named toolkit image.
#ifndef ICONE_H
#define ICONE_H

#include <initializer_list>
#include <vector>

struct KelElement;

class Icone {
public:
  // Every pixel takes the index fundo.
  Icone(int largura, int altura, unsigned char fundo = 1);

  void ponto(int x, int y, unsigned char cor);
  void linha(int x1, int y1, int x2, int y2, unsigned char cor);
  // Outline and filled rectangle, corners included.
  void retangulo(int x1, int y1, int x2, int y2, unsigned char cor);
  void caixa(int x1, int y1, int x2, int y2, unsigned char cor);
  // Outline and filled circle of radius r around (cx, cy).
  void circulo(int cx, int cy, int r, unsigned char cor);
  void disco(int cx, int cy, int r, unsigned char cor);
  // A filled triangle.
  void triangulo(int x1, int y1, int x2, int y2, int x3, int y3, unsigned char cor);
  // Every pixel that is not the background takes the index cor (the greyed twin of a picture).
  Icone apenas(unsigned char cor) const;

  // Defines the image under the handle name with the colour texts "0", "1", ... in order (the
  // texts are kept by pointer: give literals; a null entry leaves that index unset). The image element, or null.
  KelElement* define(const char* nome, std::initializer_list<const char*> cores) const;

  int getLargura() const { return largura; }
  int getAltura() const { return altura; }
  unsigned char get(int x, int y) const;

private:
  int largura, altura;
  unsigned char fundo;
  std::vector<unsigned char> pixels;
};

#endif
