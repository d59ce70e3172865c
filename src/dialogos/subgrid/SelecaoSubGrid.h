// What the sub-grid dialog chooses in and what it chooses: the whole grid's limits and steps on
// the inline, crossline and time axes, the selection's own (the s- members), and in ray mode what
// the ray header gave. Its rules keep the selection on the grid's lines. The dialog's parts read
// and write the members directly and then bring what shows them up to date.
#ifndef SELECAO_SUB_GRID_H
#define SELECAO_SUB_GRID_H

#include <string>

class GridVolumetrico;

class SelecaoSubGrid {
public:
  enum { RAIOS = 0, VOLUME = 1 };

  // No grid yet: every limit 0.
  SelecaoSubGrid();
  // The grid's limits taken and the whole grid selected, its ends on its lines and the time
  // rounded to the steps.
  void inicia(const GridVolumetrico& grid, int modo);
  // Ray mode: what the header at caminho gives; its faults throw ExcecaoLerArquivo.
  void leCabecalhoRaios(const char* caminho);

  // An axis's selection rounded: the start to the grid's lines, the end to the selection's step,
  // both kept within the axis.
  void ajustaInline();
  void ajustaCrossline();
  void ajustaTempo();
  void ajustaEixo(int primeiro, int ultimo, int base, int* inicio, int* fim, int passo) const;
  // The last line of an axis that ends at ultimo: in ray mode the area view's extra cell is no
  // line of the grid.
  int ultimoRaio(int ultimo) const;

  int modo;
  // The whole grid. In ray mode, once the Area page is made, ilFim and xlFim count one cell more
  // than the lines and rays.
  int ilIni, ilFim, ilInc, xlIni, xlFim, xlInc;
  float tIni, tFim, tInc;
  // The selection.
  int sIlIni, sIlFim, sIlInc, sXlIni, sXlFim, sXlInc;
  float sTIni, sTFim, sTInc;
  // Ray mode: the header's path and what it gave.
  std::string arqCabecalho, arqRaios;
  int raiosPorLinha, amostrasPorRaio, nLinhasRaios;
};

#endif
