/*
 * Gathers the choices behind a volume command and hands over its result. The file chooser filters
 * the project's list down to one-byte files, and the sub-grid dialog turns an area into the grid
 * the user confirmed. The name form fills a buffer of the caller's, and the finished volume passes
 * to the project.
 */
#include "dialogosVolume.h"

#include "ArquivoVolumetrico.h"
#include "AvisoObjeto.h"
#include "GridVolumetrico.h"
#include "JanelaSubGrid.h"
#include "Lista.h"
#include "Projeto.h"
#include "VolumeUChar.h"
#include "escolheItemLista.h"
#include "kel.h"
#include "mensagem.h"

#include <memory>

ArquivoVolumetrico* escolheArquivoUmByte(Projeto* projeto)
{
  Lista arquivos;
  const Lista* todos = projeto->getArquivos();
  for (int i = 0; todos != nullptr && i < todos->getNumero(); ++i) {
    auto* a = static_cast<ArquivoVolumetrico*>(todos->get(i));
    if (a != nullptr && a->getBytesPorAmostra() == 1)
      arquivos.adiciona(a);
  }
  if (arquivos.getNumero() == 0)
    return nullptr;
  // The cast holds because the filtered list received only ArquivoVolumetrico pointers; the answer
  // is the project's own object, not a copy.
  return static_cast<ArquivoVolumetrico*>(escolheItemLista("Arquivo", &arquivos));
}

bool escolheSubGridVolume(const GridVolumetrico& area, const char* rotulo, const GridVolumetrico* valores,
                          GridVolumetrico* escolhido)
{
  std::unique_ptr<JanelaSubGrid> janela(new JanelaSubGrid(area, rotulo, JanelaSubGrid::VOLUME));
  if (valores != nullptr) {
    janela->setInlineInicial(valores->getInlineInicial());
    janela->setInlineFinal(valores->getInlineFinal());
    janela->setInlineIncremento(valores->getInlineIncremento());
    janela->setCrosslineInicial(valores->getCrosslineInicial());
    janela->setCrosslineFinal(valores->getCrosslineFinal());
    janela->setCrosslineIncremento(valores->getCrosslineIncremento());
    janela->setTempoInicial(valores->getTempoInicial());
    janela->setTempoFinal(valores->getTempoFinal());
    janela->setTempoIncremento(valores->getTempoIncremento());
    // The texts and the memory figure are refreshed after all nine values are set, so that they
    // reflect the complete preset.
    janela->atualizaTextosIX();
    janela->atualizaTextosTempo();
    janela->atualizaTextosIncremento();
    janela->atualizaMemoria();
  }
  janela->executa();
  // Without confirmation escolhido is left untouched.
  if (!janela->confirmado())
    return false;
  janela->getGrid(escolhido);
  return true;
}

bool pedeNomeVolume(char* nome)
{
  nome[0] = '\0';
  return KelFormattedInput("Volume\nNome = %256.40%s\n", nome) == 1 && aceitaNomeDigitado(nome);
}

VolumeUChar* entregaVolume(Projeto* projeto, std::unique_ptr<VolumeUChar> volume)
{
  // The unique_ptr still owns the volume during this call, so an exception here frees it; release
  // follows only once the project has it.
  projeto->adicionaVolume(volume.get());
  VolumeUChar* v = volume.release();
  AvisoObjeto aviso(1, v);
  projeto->notificaObservadores(&aviso);
  return v;
}
