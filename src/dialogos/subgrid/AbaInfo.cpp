/*
 * Builds a page of five labelled texts from g and, in volume mode, from the two strings
 * descreveVolume left behind. The values are read once, in cria, so descreveVolume has to come
 * first. In ray mode AbaArea::cria raises ilFim and xlFim by one; run after it, this page would
 * show the raised ends.
 */
#include "AbaInfo.h"

#include "kel.h"

#include <algorithm>

AbaInfo::AbaInfo(JanelaSubGrid& janela) : ParteDaJanelaSubGrid(janela)
{
}

void AbaInfo::descreveVolume(const char* texto, const char* tamanhoDado)
{
  rotulo = texto != nullptr ? texto : "";
  // A time step of 0 counts as one sample. One byte is counted per sample and the division by 1024
  // drops the remainder: 9 times (0 to 4 by 0.5), 10 inlines and 20 crosslines make 1800, shown as
  // "1 Kbytes".
  const double amostras = g.tInc != 0.0f ? (g.tFim - g.tIni) / g.tInc + 1.0 : 1.0;
  const double n = amostras * ((g.xlFim - g.xlIni) / static_cast<double>(g.xlInc) + 1.0) *
                   ((g.ilFim - g.ilIni) / static_cast<double>(g.ilInc) + 1.0);
  tamanho = tamanhoDado != nullptr ? tamanhoDado : std::to_string(static_cast<long long>(n) / 1024) + " Kbytes";
}

KelElement* AbaInfo::cria()
{
  const std::string inlines = std::to_string(g.ilIni) + " - " + std::to_string(g.ilFim);
  const std::string xlines = std::to_string(g.xlIni) + " - " + std::to_string(g.xlFim);
  const std::string tempos = formata("%5.2f - %5.2f", g.tIni, g.tFim);
  const char* rotulos[5];
  std::string valores[5];
  if (g.modo == VOLUME) {
    const char* r[5] = {"Nome do arquivo       ", "Tamanho do volume ", "Inlines                       ",
                        "Xlines                        ", "Tempo                      "};
    std::copy(r, r + 5, rotulos);
    valores[0] = rotulo;
    valores[1] = tamanho;
  } else {
    const char* r[5] = {"Arquivo de cabecalho    ", "Arquivo binario de raios  ", "Inlines (Linhas Sismicas) ",
                        "Xlines  (Raios)                 ", "Tempo (Amostras)          "};
    std::copy(r, r + 5, rotulos);
    valores[0] = g.arqCabecalho;
    valores[1] = g.arqRaios;
  }
  valores[2] = inlines;
  valores[3] = xlines;
  valores[4] = tempos;
  // Five rows between two fills, then the null that ends the array, make 8 entries.
  KelElement* linhas[8];
  linhas[0] = KelFill();
  for (int i = 0; i < 5; ++i) {
    KelElement* c = campo(valores[i], "100", "null_act", true);
    KelSetAttribute(c, "EXPAND", "HORIZONTAL");
    linhas[i + 1] = KelHbox(etiqueta(rotulos[i]), c, nullptr);
  }
  linhas[6] = KelFill();
  linhas[7] = nullptr;
  KelElement* pagina = KelVboxFromArray(linhas);
  KelSetAttribute(pagina, "TABTITLE", "Info");
  return pagina;
}
