/*
 * Builds the default 1D tables from constant data. Each row of LUTS_PADRAO gives a name, colour
 * marks and the kind of opacity curve; cria turns the row of the index asked for into a new Lut1D,
 * marks first, then an opacity for each of its 256 entries from opacidadePadrao. Nothing is kept
 * between calls.
 */
#include "LutsPadrao.h"

#include "Lut1D.h"

namespace {

// Opacity ramp of the "positive" and "negative" default tables, in millionths.
const int RAMPA[27] = {5171,   9943,   22705,  42791,  69536,  102273, 140336, 183061, 229781,
                       279830, 332542, 387251, 443293, 500000, 556707, 612749, 667458, 720170,
                       770219, 816939, 859664, 897727, 930464, 957209, 977295, 990057, 994829};

enum Opacidade { TOTAL, SUBIDA, DESCIDA };

// A mark is a position (0 to 255) and three colour components (0 to 255). Only the first
// numeroMarcas rows of marcas count; the rest are zero-filled.
struct LutPadrao {
  const char* nome;
  int numeroMarcas;
  int marcas[7][4];
  Opacidade opacidade;
};

// The order is the index cria takes, so moving a row changes which table an index gives, the
// project's default (index 0) included.
const LutPadrao LUTS_PADRAO[LutsPadrao::NUMERO] = {
    {"Lut1D_Padrao", 3, {{0, 0, 0, 255}, {127, 255, 255, 255}, {255, 255, 0, 0}}, TOTAL},
    {"Lut1D_Padrao_Inv", 3, {{0, 255, 0, 0}, {127, 255, 255, 255}, {255, 0, 0, 255}}, TOTAL},
    {"Lut1D_Padrao_Positivos", 3, {{127, 255, 255, 255}, {191, 255, 255, 0}, {255, 255, 0, 0}}, SUBIDA},
    {"Lut1D_Padrao_Positivos_2",
     5,
     {{127, 0, 255, 255}, {159, 0, 255, 0}, {192, 255, 255, 0}, {223, 255, 0, 0}, {255, 255, 0, 255}},
     SUBIDA},
    {"Lut1D_Padrao_Negativos", 4, {{0, 0, 255, 0}, {64, 0, 0, 255}, {127, 255, 255, 255}, {255, 0, 0, 0}}, DESCIDA},
    {"Lut1D_Padrao_Negativos_2",
     6,
     {{0, 191, 0, 191}, {32, 191, 0, 0}, {64, 191, 191, 0}, {96, 0, 191, 0}, {127, 0, 191, 191}, {255, 0, 0, 0}},
     DESCIDA},
    {"Lut1D_Padrao_Alturas",
     7,
     {{0, 255, 0, 0},
      {42, 255, 255, 0},
      {84, 0, 255, 0},
      {127, 255, 255, 255},
      {169, 0, 255, 255},
      {214, 0, 0, 255},
      {255, 255, 0, 255}},
     TOTAL},
    {"Lut1D_Padrao_Alturas_2",
     7,
     {{0, 127, 0, 0},
      {49, 255, 0, 0},
      {94, 255, 255, 0},
      {127, 0, 255, 0},
      {155, 0, 255, 255},
      {202, 0, 0, 255},
      {255, 0, 0, 127}},
     TOTAL},
    {"Lut1D_Padrao_Simetrica",
     5,
     {{0, 0, 255, 0}, {64, 0, 0, 0}, {127, 255, 255, 0}, {191, 0, 0, 0}, {255, 0, 255, 0}},
     TOTAL},
    {"Lut1D_Padrao_MathLab",
     7,
     {{0, 0, 0, 127},
      {48, 0, 0, 255},
      {94, 0, 255, 255},
      {127, 0, 255, 0},
      {156, 255, 255, 0},
      {203, 255, 0, 0},
      {255, 127, 0, 0}},
     TOTAL},
};

// Rising: 0 up to 128, RAMPA forwards over 129 to 155, then full; i = 142 reads RAMPA[13], 500000.
// Falling mirrors it: i = 113 also reads RAMPA[13].
int opacidadePadrao(Opacidade tipo, int i)
{
  switch (tipo) {
  case SUBIDA:
    return i <= 128 ? 0 : i <= 155 ? RAMPA[i - 129] : 1000000;
  case DESCIDA:
    return i <= 99 ? 1000000 : i <= 126 ? RAMPA[26 - (i - 100)] : 0;
  default:
    return 1000000;
  }
}

} // namespace

// The caller owns the table; indice is not checked here.
Lut1D* LutsPadrao::cria(int indice)
{
  const LutPadrao& p = LUTS_PADRAO[indice];
  Lut1D* lut = new Lut1D(256);
  lut->setNome(p.nome);
  for (int k = 0; k < p.numeroMarcas; ++k)
    lut->insereMarca(p.marcas[k][0], p.marcas[k][1] / 255.0f, p.marcas[k][2] / 255.0f, p.marcas[k][3] / 255.0f);
  for (int i = 0; i < 256; ++i)
    lut->setOpacidade(i, opacidadePadrao(p.opacidade, i) / 1000000.0f);
  return lut;
}
