/*
 * Shows the available memory beside an estimate of what the selection needs. cria makes the labels
 * for the current mode, and atualizaMemoria reads the system's figure afresh, computes the
 * estimate in Kb from g and writes both. g.modo must be set before cria, because the layout is
 * chosen once while the later updates follow the mode.
 */
#include "PainelMemoria.h"

#include "LocalidadeC.h"
#include "kel.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

const char VAZIO43[] = "                                           ";

} // namespace

PainelMemoria::PainelMemoria(JanelaSubGrid& janela) : ParteDaJanelaSubGrid(janela)
{
  std::fill(memoria, memoria + 4, nullptr);
}

KelElement* PainelMemoria::cria()
{
  for (KelElement*& m : memoria)
    m = etiqueta(VAZIO43);
  if (g.modo == VOLUME) {
    return KelHbox(KelVbox(etiqueta("Mem. Disponivel:"), memoria[0], nullptr), KelFill(),
                   KelVbox(etiqueta("Mem. Superficie:"), memoria[1], nullptr), KelFill(),
                   KelVbox(etiqueta("Mem. Volume (s/ ilum):"), memoria[2], nullptr), KelFill(),
                   KelVbox(etiqueta("Mem. Volume (c/ ilum):"), memoria[3], nullptr), nullptr);
  }
  return KelHbox(etiqueta("Mem. Disponivel: "), memoria[0], KelFill(), etiqueta("Mem. Max Necessaria:"), memoria[1],
                 nullptr);
}

// Reads word by word until the key is found; a missing file, key or number gives 0, which
// atualizaMemoria takes as no reading.
float PainelMemoria::memoriaDisponivel()
{
  std::ifstream meminfo("/proc/meminfo");
  std::string chave;
  long long kb = 0;
  while (meminfo >> chave) {
    if (chave == "MemAvailable:") {
      if (!(meminfo >> kb))
        kb = 0;
      return static_cast<float>(kb);
    }
    // Drops the rest of the line so that the next word read is a key.
    meminfo.ignore(1 << 20, '\n');
  }
  return 0.0f;
}

void PainelMemoria::mostraDisponivel(float a)
{
  const std::string t = a < 1024.0f ? formata("%5.0f Kb", a) : formata("%5.0f Mb", a / 1024.0f);
  KelStoreAttribute(memoria[0], "TITLE", t.c_str());
}

void PainelMemoria::atualizaMemoria()
{
  float a = memoriaDisponivel();
  mostraDisponivel(a);
  float s;
  if (g.modo == VOLUME) {
    const float amostras = g.sTInc != 0.0f ? (g.sTFim - g.sTIni) / g.sTInc + 1.0f : 1.0f;
    // Both ends count, hence the + 1: inlines 100 to 200 by 2 give 51, as many crosslines 51, and
    // with 1024 samples n is 2663424, or 2601 Kb.
    const float n = ((g.sIlFim - g.sIlIni) / static_cast<float>(g.sIlInc) + 1.0f) *
                    ((g.sXlFim - g.sXlIni) / static_cast<float>(g.sXlInc) + 1.0f) * amostras;
    s = n / 1024.0f;
  } else {
    // The lines and rays left by the step, the first included: 101 rays by 2 give 51. The estimate
    // scales them by the selected share of each axis and counts 12 bytes a sample.
    const int d = (g.raiosPorLinha - 1) / std::max(g.sXlInc, 1) + 1;
    const int l = (g.nLinhasRaios - 1) / std::max(g.sIlInc, 1) + 1;
    const float fi = g.ilFim != g.ilIni ? (g.sIlFim - g.sIlIni) / static_cast<float>(g.ilFim - g.ilIni) : 1.0f;
    const float fx = g.xlFim != g.xlIni ? (g.sXlFim - g.sXlIni) / static_cast<float>(g.xlFim - g.xlIni) : 1.0f;
    s = (fi * l) * (fx * d) * g.amostrasPorRaio * 3.0f * 4.0f / 1024.0f;
  }
  const char* unidade = "Kb";
  // s alone picks the unit, and a is scaled with it so the shares stay right. At 300 Kb the larger
  // estimates read 1200 and 2100 Kb.
  if (s >= 1024.0f) {
    s /= 1024.0f;
    a /= 1024.0f;
    unidade = "Mb";
  }
  // Without a reading of the available memory, no share of it.
  auto parte = [a](float v) { return a > 0.0f ? v * 100.0f / a : 0.0f; };
  char t[128];
  LocalidadeC localidade;
  if (g.modo == VOLUME) {
    std::snprintf(t, sizeof t, "%5.0f %s (%5.3f %%)", s, unidade, parte(s));
    KelStoreAttribute(memoria[1], "TITLE", t);
    std::snprintf(t, sizeof t, "%5.0f %s (%5.3f %%)", 4 * s, unidade, parte(4 * s));
    KelStoreAttribute(memoria[2], "TITLE", t);
    std::snprintf(t, sizeof t, "%5.0f%s (%5.3f %%)", 7 * s, unidade, parte(7 * s));
    KelStoreAttribute(memoria[3], "TITLE", t);
  } else {
    std::snprintf(t, sizeof t, "%5.0f %s (%5.3f %%)", s, unidade, parte(s));
    KelStoreAttribute(memoria[1], "TITLE", t);
  }
}
