/*
 * Draws the button pictures by geometry instead of stored bitmaps. A predicate per figure, built
 * from triangles, bars and the digit one, tells whether a pixel is lit. The drawing pass then
 * picks each lit pixel's index from which neighbours are unlit, and the palette is attached when
 * the image is registered under its name.
 */
#include "imagensPlayer.h"

#include "kel.h"

#include <cstdlib>

namespace {

const int N = LADO_IMAGEM_PLAYER;

// A triangle with its apex at column ponta and its base at column base (either side), rows
// 4 to 19.
bool triangulo(int x, int y, int ponta, int base)
{
  const int esquerda = ponta < base ? ponta : base, direita = ponta < base ? base : ponta;
  if (x < esquerda || x > direita)
    return false;
  const int largura = direita - esquerda;
  // Doubling keeps the middle row, 11.5, in whole numbers. With ponta 4 and base 19 the width is
  // 15: column 4 allows 0 and stays empty, column 5 allows 16 / 15 = 1 and lights rows 11 and 12,
  // column 19 allows 16 and lights rows 4 to 19. ponta and base must differ, or the division is by
  // zero.
  return std::abs(2 * y - 23) <= 16 * std::abs(x - ponta) / largura;
}

bool barra(int x, int y, int x0, int x1)
{
  return x >= x0 && x <= x1 && y >= 4 && y <= 19;
}

// The digit one at columns 13 to 18: its stem and its flag.
bool um(int x, int y)
{
  // The sum cuts the flag on a slant: row 4 starts at column 15, row 5 at 14, row 6 at 13.
  return barra(x, y, 16, 18) || (y >= 4 && y <= 7 && x >= 13 && x <= 16 && x + y >= 19);
}

bool dentro(FiguraPlayer figura, int x, int y)
{
  switch (figura) {
  case FIGURA_VOLTA:
    return triangulo(x, y, 4, 19);
  case FIGURA_PAUSA:
    return barra(x, y, 6, 10) || barra(x, y, 13, 17);
  case FIGURA_CONTINUA:
    return triangulo(x, y, 19, 4);
  case FIGURA_CANCELA:
    return x >= 5 && x <= 18 && y >= 5 && y <= 18;
  case FIGURA_INICIO:
    return barra(x, y, 3, 5) || triangulo(x, y, 7, 20);
  case FIGURA_FIM:
    return triangulo(x, y, 16, 3) || barra(x, y, 18, 20);
  case FIGURA_ANTERIOR:
    return (y >= 11 && y <= 13 && x >= 2 && x <= 10) || um(x, y);
  case FIGURA_PROXIMO:
    return (y >= 11 && y <= 13 && x >= 2 && x <= 10) || (x >= 5 && x <= 7 && y >= 8 && y <= 16) || um(x, y);
  }
  return false;
}

} // namespace

void desenhaFiguraPlayer(FiguraPlayer figura, unsigned char pixels[LADO_IMAGEM_PLAYER * LADO_IMAGEM_PLAYER])
{
  auto em = [figura](int x, int y) { return x >= 0 && x < N && y >= 0 && y < N && dentro(figura, x, y); };
  // The stop square's face is its brightest colour, its edges the two others.
  const bool quadrado = figura == FIGURA_CANCELA;
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      unsigned char c = 0;
      if (em(x, y)) {
        // The upper and left test comes first and wins at shared corners: the stop square's pixel
        // (18, 5) is open above and to the right and gets 2, while (18, 18) gets 3.
        if (!em(x, y - 1) || !em(x - 1, y))
          c = quadrado ? 2 : 1;
        else if (!em(x, y + 1) || !em(x + 1, y))
          c = 3;
        else
          c = quadrado ? 1 : 2;
      }
      pixels[y * N + x] = c;
    }
}

void defineImagemPlayer(const char* nome, FiguraPlayer figura)
{
  unsigned char pixels[N * N];
  desenhaFiguraPlayer(figura, pixels);
  KelElement* imagem = KelImage(N, N, pixels);
  if (imagem == nullptr)
    return;
  if (figura == FIGURA_CANCELA)
    KelSetAttributes(imagem, "0 = BGCOLOR, 1 = \"128 30 30\", 2 = \"255 50 50\", 3 = \"80 10 10\"");
  else
    KelSetAttributes(imagem, "0 = BGCOLOR, 1 = \"0 255 0\", 2 = \"0 128 0\", 3 = \"0 64 64\"");
  KelSetHandleName(nome, imagem);
}
