// The ten default 1D tables every project starts its list with (Projeto::NUMERO_LUTS_PADRAO):
// their names, colour marks and opacity ramps. They are never saved: every project makes them
// again.
#ifndef LUTSPADRAO_H
#define LUTSPADRAO_H

class Lut1D;

class LutsPadrao {
public:
  static const int NUMERO = 10;
  // A new table, the default of that index (0 <= indice < NUMERO); the first is the project's
  // default table.
  static Lut1D* cria(int indice);
};

#endif
