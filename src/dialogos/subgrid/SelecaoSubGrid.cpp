/*
 * Holds the grid's limits and the selection, and rounds the selection's ends. inicia copies the
 * grid and selects all of it; the adjusting methods then rework the ends that the callers wrote.
 * In each the start is rounded first, since the end is counted in steps from it.
 */
#include "SelecaoSubGrid.h"

#include "CabecalhoRaios.h"
#include "GridVolumetrico.h"

#include <cmath>

SelecaoSubGrid::SelecaoSubGrid()
    : modo(RAIOS), ilIni(0), ilFim(0), ilInc(0), xlIni(0), xlFim(0), xlInc(0), tIni(0.0f), tFim(0.0f), tInc(0.0f),
      sIlIni(0), sIlFim(0), sIlInc(0), sXlIni(0), sXlFim(0), sXlInc(0), sTIni(0.0f), sTFim(0.0f), sTInc(0.0f),
      raiosPorLinha(0), amostrasPorRaio(0), nLinhasRaios(0)
{
}

void SelecaoSubGrid::inicia(const GridVolumetrico& grid, int m)
{
  modo = m == VOLUME ? VOLUME : RAIOS;
  raiosPorLinha = amostrasPorRaio = nLinhasRaios = 0;

  ilIni = grid.getInlineInicial();
  ilFim = grid.getInlineFinal();
  ilInc = grid.getInlineIncremento();
  xlIni = grid.getCrosslineInicial();
  xlFim = grid.getCrosslineFinal();
  xlInc = grid.getCrosslineIncremento();
  tIni = grid.getTempoInicial();
  tFim = grid.getTempoFinal();
  tInc = grid.getTempoIncremento();
  // A step of 0 would divide by zero everywhere: one line at a time.
  if (ilInc == 0)
    ilInc = 1;
  if (xlInc == 0)
    xlInc = 1;

  sIlIni = ilIni;
  // The division drops the remainder: 100 to 205 by 10 ends at 200.
  sIlFim = (ilFim - ilIni) / ilInc * ilInc + ilIni;
  sIlInc = ilInc;
  sXlIni = xlIni;
  sXlFim = (xlFim - xlIni) / xlInc * xlInc + xlIni;
  sXlInc = xlInc;
  sTIni = tIni;
  sTFim = tFim;
  sTInc = tInc;
  ajustaTempo();
}

// Call it after inicia, which sets the ray counts to 0. The path is stored first, so it stands
// even if reading the header throws.
void SelecaoSubGrid::leCabecalhoRaios(const char* caminho)
{
  arqCabecalho = caminho;
  const CabecalhoRaios cabecalho(caminho);
  arqRaios = cabecalho.getArquivoRaios();
  raiosPorLinha = cabecalho.getRaiosPorLinha();
  amostrasPorRaio = cabecalho.getAmostrasPorRaio();
  nLinhasRaios = cabecalho.getNumLinhas();
}

int SelecaoSubGrid::ultimoRaio(int ultimo) const
{
  return modo == RAIOS ? ultimo - 1 : ultimo;
}

void SelecaoSubGrid::ajustaEixo(int primeiro, int ultimo, int base, int* inicio, int* fim, int passo) const
{
  // base is mended first because passo may take its value.
  if (base == 0)
    base = 1;
  if (passo == 0)
    passo = base;
  int d = *inicio - primeiro;
  // A remainder of exactly half goes down: from 100 by 2, a start of 103 becomes 102.
  int q = d / base, r = d % base;
  *inicio = (r <= base * 0.5 ? q : q + 1) * base + primeiro;
  if (*inicio > ultimo)
    *inicio -= base;
  else if (*inicio < primeiro)
    *inicio += base;
  d = *fim - *inicio;
  q = d / passo;
  r = d % passo;
  *fim = (r <= passo * 0.5 ? q : q + 1) * passo + *inicio;
  // Rounding up may pass the limit: from 100 by 35, an end of 200 becomes 205 and falls back to
  // 170.
  if (*fim > ultimo)
    *fim -= passo;
  else if (*fim < *inicio)
    *fim += passo;
}

void SelecaoSubGrid::ajustaInline()
{
  ajustaEixo(ilIni, ilFim, ilInc, &sIlIni, &sIlFim, sIlInc);
}

void SelecaoSubGrid::ajustaCrossline()
{
  ajustaEixo(xlIni, xlFim, xlInc, &sXlIni, &sXlFim, sXlInc);
}

void SelecaoSubGrid::ajustaTempo()
{
  // Without a time step there is nothing to round to: the whole range.
  if (tInc == 0.0f || sTInc == 0.0f) {
    sTIni = tIni;
    sTFim = tFim;
    return;
  }
  float r = std::fmod(sTIni - tIni, tInc);
  // Here a half goes up, unlike in ajustaEixo. From 0 by 4, a start of 10 becomes 12.
  if (r >= tInc * 0.5f)
    sTIni += tInc - r;
  else
    sTIni -= r;
  if (sTIni < tIni)
    sTIni += tInc;
  else if (sTIni >= tFim || sTIni >= sTFim)
    sTIni -= tInc;
  // Measured from the rounded start. On a grid of 0 to 100 by 4 with a selection step of 8, the
  // range 10 to 12 first gets start 12, taken back to 8 as it reaches the end, and then end 16.
  r = std::fmod(sTFim - sTIni, sTInc);
  if (r >= sTInc * 0.5f)
    sTFim += sTInc - r;
  else
    sTFim -= r;
  if (sTFim <= sTIni || sTFim <= tIni)
    sTFim += sTInc;
  else if (sTFim > tFim)
    sTFim -= sTInc;
}
