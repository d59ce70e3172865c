/*
 * Draws the editor's button pictures and the pen cursor from lines, boxes and triangles in colour
 * numbers, then registers them under their toolkit names. Each helper returns an Icone that holds
 * no real colours; define() pairs it with a list in which entry n colours number n. One drawing
 * can so be registered twice, normal and grey, with different lists. A new number in a drawing
 * needs an entry in every list used with it.
 */
#include "ImagensEdHorizonte.h"

#include "Icone.h"
#include "kel.h"

#include <initializer_list>

namespace {

// Stands in a palette where an "r g b" triple would: at entry 0 in most lists, at entry 1 for the
// cut and pen-size pictures.
const char* const FUNDO = "BGCOLOR";

Icone lupaCortada()
{
  Icone i(20, 19);
  i.circulo(8, 7, 5, 0);
  i.linha(12, 11, 17, 16, 2);
  i.linha(13, 11, 18, 16, 2);
  i.caixa(2, 6, 14, 8, 0);
  return i;
}

Icone quadrado(int lado)
{
  Icone i(20, 19);
  // Integer division centres the square, and the far corner is inclusive, hence the - 1: side 7
  // gives x = 6, y = 6 and a box from 6 to 12.
  const int x = (20 - lado) / 2, y = (19 - lado) / 2;
  i.caixa(x, y, x + lado - 1, y + lado - 1, 2);
  return i;
}

// A triangle pointing right (or left), light on top, darker below, with a dark outline.
Icone triangulo(bool direita, int x1, int x2, unsigned char claro, unsigned char escuro, unsigned char contorno)
{
  Icone i(20, 20, 0);
  const int ponta = direita ? x2 : x1, base = direita ? x1 : x2;
  // The dark colour fills the whole triangle first, the light one then covers rows 3 to 9, and the
  // outline goes last so that neither fill hides it.
  i.triangulo(base, 3, base, 16, ponta, 9, escuro);
  i.triangulo(base, 3, base, 9, ponta, 9, claro);
  i.linha(base, 3, base, 16, contorno);
  i.linha(base, 3, ponta, 9, contorno);
  i.linha(base, 16, ponta, 9, contorno);
  return i;
}

Icone comBarra(Icone i, int x, unsigned char cor)
{
  i.caixa(x, 3, x + 1, 16, cor);
  return i;
}

Icone balde()
{
  Icone i(20, 20, 0);
  // The two triangles share the edge (4,8)-(15,10) and together make the tilted body, light above
  // and darker below.
  i.triangulo(4, 8, 11, 3, 15, 10, 1);
  i.triangulo(4, 8, 15, 10, 9, 16, 6);
  i.linha(4, 8, 11, 3, 3);
  i.linha(11, 3, 15, 10, 3);
  i.linha(15, 10, 9, 16, 5);
  i.linha(9, 16, 4, 8, 5);
  i.linha(7, 6, 9, 2, 4);
  i.ponto(10, 2, 4);
  i.linha(16, 11, 17, 17, 4);
  i.linha(15, 12, 16, 18, 2);
  return i;
}

Icone lapis()
{
  Icone i(20, 20, 0);
  // Four parallel strokes, each one pixel right and down of the last: d = 0 runs (7,12)-(15,2), d
  // = 3 runs (10,15)-(18,5).
  for (int d = 0; d < 4; ++d)
    i.linha(7 + d, 15 + d - 3, 16 + d - 1, 3 + d - 1, d < 2 ? 6 : 2);
  i.linha(14, 2, 18, 5, 1);
  i.linha(15, 1, 19, 4, 3);
  i.triangulo(3, 17, 5, 12, 8, 15, 5);
  i.ponto(3, 17, 7);
  i.ponto(4, 16, 7);
  i.linha(6, 11, 16, 1, 4);
  return i;
}

Icone cursorLapis()
{
  Icone i(20, 20, 0);
  i.linha(3, 18, 5, 12, 1);
  i.linha(3, 18, 9, 16, 1);
  i.linha(5, 12, 15, 2, 1);
  i.linha(9, 16, 19, 6, 1);
  i.linha(15, 2, 19, 6, 1);
  i.linha(6, 13, 15, 4, 2);
  i.linha(8, 15, 17, 6, 2);
  return i;
}

Icone borracha()
{
  Icone i(20, 20, 0);
  i.triangulo(3, 13, 10, 6, 14, 10, 5);
  i.triangulo(3, 13, 14, 10, 7, 17, 5);
  i.triangulo(10, 6, 14, 2, 18, 6, 1);
  i.triangulo(10, 6, 18, 6, 14, 10, 2);
  i.linha(10, 6, 14, 10, 4);
  i.linha(3, 13, 7, 17, 8);
  i.linha(7, 17, 18, 6, 6);
  i.linha(3, 13, 14, 2, 7);
  i.linha(14, 2, 18, 6, 9);
  return i;
}

Icone borrachaNaArea()
{
  Icone i = borracha();
  // Number 3 is left unused by borracha(), so the frame has a palette entry of its own and both
  // erasers can share their lists.
  i.retangulo(0, 0, 19, 19, 3);
  return i;
}

} // namespace

void ImagensEdHorizonte::define()
{
  const Icone corte = lupaCortada();
  corte.define("picImgCorteButton", {"0 0 0", FUNDO, "112 112 112"});
  corte.define("picImgCorteButton_gray", {"0 0 0", FUNDO, "112 112 112"});
  const char* const tamanhos[3][2] = {{"picImgWinPointSize1", "picImgWinPointSize1_gray"},
                                      {"picImgWinPointSize2", "picImgWinPointSize2_gray"},
                                      {"picImgWinPointSize3", "picImgWinPointSize3_gray"}};
  for (int k = 0; k < 3; ++k) {
    // Sides 7, 11 and 15 for k = 0, 1 and 2.
    const Icone q = quadrado(7 + 4 * k);
    // quadrado() draws nothing in number 0, so that entry has no colour.
    q.define(tamanhos[k][0], {nullptr, FUNDO, "0 0 0"});
    q.define(tamanhos[k][1], {nullptr, FUNDO, "112 112 112"});
  }
  const Icone avanca = triangulo(true, 5, 15, 1, 2, 3);
  const Icone recua = triangulo(false, 4, 14, 1, 3, 2);
  const Icone comeco = comBarra(triangulo(false, 7, 16, 1, 3, 2), 3, 2);
  const Icone ultimo = comBarra(triangulo(true, 3, 12, 1, 3, 2), 15, 2);
  avanca.define("picImgAvanca", {FUNDO, "0 255 0", "0 128 0", "0 64 64"});
  // Numbers 2 and 3 trade roles against picImgAvanca, in the drawing and here alike, so the green
  // arrows match.
  recua.define("picImgRecua", {FUNDO, "0 255 0", "0 64 64", "0 128 0"});
  comeco.define("picImgComeco", {FUNDO, "0 255 0", "0 64 64", "0 128 0"});
  ultimo.define("picImgUltimo", {FUNDO, "0 255 0", "0 64 64", "0 128 0"});
  const std::initializer_list<const char*> cinzas = {FUNDO, "100 100 100", "112 112 112", "100 100 100"};
  avanca.define("picImgAvanca_gray", cinzas);
  recua.define("picImgRecua_gray", cinzas);
  comeco.define("picImgComeco_gray", cinzas);
  ultimo.define("picImgUltimo_gray", cinzas);
  const Icone b = balde();
  b.define("picImgPreencheButton", {FUNDO, "176 176 176", "255 255 255", "96 96 96", "0 0 0", "70 70 70", "110 110 110"});
  b.define("picImgPreencheButton_gray", {FUNDO, "80 80 80", "112 112 112", "50 50 50 ", "0 0 0", "30 30 30", "65 65 65"});
  const Icone l = lapis();
  l.define("picImgDesenhaButton",
           {FUNDO, "255 128 128", "128 128 0", "255 0 0", "128 0 0", "255 255 128", "255 255 0", "0 0 0"});
  l.define("picImgDesenhaButton_gray",
           {FUNDO, "150 150 150", "80 80 80", "150 150 150", "90 90 90", "140 140 140", "150 150 150", "0 0 0"});
  KelElement* cursor = cursorLapis().define("pen_cursor", {"", "80 80 80", "200 200 200"});
  // The pencil's tip, where two lines of cursorLapis() start at (3,18); move both together.
  if (cursor)
    KelSetAttribute(cursor, "HOTSPOT", "3:18");
  const std::initializer_list<const char*> apaga = {FUNDO,         "0 255 0",     "0 192 0",     "0 64 64",   "0 128 0",
                                                    "208 208 208", "128 128 128", "180 180 180", "96 96 96", "255 255 255"};
  const std::initializer_list<const char*> apagaCinza = {FUNDO,          "150 150 150", "135 135 135", "25 25 25", "85 85 85",
                                                         "135 135 135", "65 65 65",  "90 90 90",    "45 45 45", "150 150 150"};
  const Icone e = borracha(), ea = borrachaNaArea();
  e.define("picImgApagaButton", apaga);
  e.define("picImgApagaButton_gray", apagaCinza);
  ea.define("picImgApagaAreaButton", apaga);
  ea.define("picImgApagaAreaButton_gray", apagaCinza);
}
