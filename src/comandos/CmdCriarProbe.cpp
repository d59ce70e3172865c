/*
 * Turns six limits typed in survey units into the sample indices a Probe is built from. executa
 * copies the chosen volume's grid, offers its full extent as the starting values, checks the
 * answers against it and converts them. The new probe gets its name and its place in the project
 * before the observers are notified, so they find it complete and already in the list.
 */
#include "CmdCriarProbe.h"

#include "AvisoObjeto.h"
#include "LocalidadeC.h"
#include "Probe.h"
#include "Projeto.h"
#include "VolumeUChar.h"
#include "escolheItemLista.h"
#include "kel.h"
#include "mensagem.h"
#include "textoFormatado.h"

CmdCriarProbe::CmdCriarProbe(Projeto* projeto) : projeto(projeto), probe(nullptr) {}

void CmdCriarProbe::executa()
{
  if (projeto == nullptr)
    return;
  // The cast is unchecked and relies on the project's list holding only VolumeUChar objects.
  VolumeUChar* volume = static_cast<VolumeUChar*>(escolheItemLista("Probe -- Selecionar Volume", projeto->getVolumes()));
  if (volume == nullptr)
    return;
  const GridVolumetrico g = *volume->getGrid();
  int inlineInicial = g.getInlineInicial(), inlineFinal = g.getInlineFinal();
  int crosslineInicial = g.getCrosslineInicial(), crosslineFinal = g.getCrosslineFinal();
  float tempoInicial = g.getTempoInicial(), tempoFinal = g.getTempoFinal();
  // The variables above are overwritten by the form; these constants keep the grid's own limits
  // and steps for the labels and the index arithmetic.
  const int ii = g.getInlineInicial(), if_ = g.getInlineFinal(), di = g.getInlineIncremento();
  const int ci = g.getCrosslineInicial(), cf = g.getCrosslineFinal(), dc = g.getCrosslineIncremento();
  const double ti = g.getTempoInicial(), tf = g.getTempoFinal(), dt = g.getTempoIncremento();
  const char* eixo = projeto->getEixoX();
  std::string formato;
  {
    LocalidadeC c;
    // The six fields must stay in the order of the pointers passed to KelFormattedInput. Doubled
    // '%' signs survive this pass as single ones and become the form's fields.
    formato = textoFormatado(
        "Probe (Posição)\nInline Inicial  (%d - %d) : %d  %%64.16%%d\nInline Final  (%d - %d) : %d  %%64.16%%d\n"
        "Crossline Inicial  (%d - %d) : %d  %%64.16%%d\nCrossline Final  (%d - %d) : %d  %%64.16%%d\n"
        "%s Inicial  (%.3f - %.3f) : %.3f  %%64.16%%f\n%s Final  (%.3f - %.3f) : %.3f  %%64.16%%f\n",
        ii, if_, di, ii, if_, di, ci, cf, dc, ci, cf, dc, eixo, ti, tf, dt, eixo, ti, tf, dt);
  }
  // Fewer than six values read means no probe, and the project is left as it was.
  if (KelFormattedInput(formato.c_str(), &inlineInicial, &inlineFinal, &crosslineInicial, &crosslineFinal,
                        &tempoInicial, &tempoFinal) != 6)
    return;
  if (inlineInicial < g.getInlineInicial() || inlineFinal > g.getInlineFinal() ||
      crosslineInicial < g.getCrosslineInicial() || crosslineFinal > g.getCrosslineFinal() ||
      tempoInicial < g.getTempoInicial() || tempoFinal > g.getTempoFinal()) {
    mostraMensagem("Probe", "Fora do grid do volume");
    return;
  }
  const std::string nome = textoFormatado("%s_probe", volume->getNome());
  // Whole lines in integer division; a typed time within 1e-4 of a sample is that sample.
  auto porLinha = [](int valor, int inicial, int incremento) {
    return incremento != 0 ? (valor - inicial) / incremento : 0;
  };
  // Indices count from the volume's first sample: inlines 100 to 200 in steps of 4, left at full
  // extent, become 0 and 25.
  Probe* novo = new Probe(volume, projeto->getLut1DPadrao(), porLinha(inlineInicial, ii, di),
                          porLinha(inlineFinal, ii, di), porLinha(crosslineInicial, ci, dc),
                          porLinha(crosslineFinal, ci, dc), indiceTruncado(tempoInicial, ti, dt),
                          indiceTruncado(tempoFinal, ti, dt));
  novo->setNome(nome.c_str());
  projeto->adicionaProbe(novo);
  probe = novo;
  AvisoObjeto aviso(1, probe);
  projeto->notificaObservadores(&aviso);
}

void CmdCriarProbe::desfaz() {}

Probe* CmdCriarProbe::getProbe() const
{
  return probe;
}
