/*
 * Starts a slice comparison that outlives the command. executa gathers candidates through
 * volumesCompativeis, passes the marked ones to a ComparacaoFatia and opens its window, holding
 * both in unique_ptr until the start has succeeded.
 */
#include "CmdCompararFatia.h"

#include "ComparacaoFatia.h"
#include "ExcecaoBase.h"
#include "Fatia.h"
#include "GridVolumetrico.h"
#include "JanelaComparacao.h"
#include "Lista.h"
#include "Projeto.h"
#include "VolumeUChar.h"
#include "escolheItemLista.h"
#include "mensagem.h"

#include <memory>

CmdCompararFatia::CmdCompararFatia(Fatia* f, Projeto* p) : fatia(f), projeto(p) {}

void CmdCompararFatia::volumesCompativeis(Fatia* fatia, Projeto* projeto, Lista* candidatos)
{
  const GridVolumetrico& proprio = *fatia->getVolume()->getGrid();
  const Lista* volumes = projeto->getVolumes();
  for (int i = 0; i < volumes->getNumero(); ++i) {
    VolumeUChar* v = dynamic_cast<VolumeUChar*>(volumes->get(i));
    // Containment is tested both ways because one direction alone would also accept a volume that
    // is merely larger or merely smaller than the slice's.
    if (v != nullptr && v->getGrid()->contemSubGrid(proprio) && proprio.contemSubGrid(*v->getGrid()))
      candidatos->adiciona(v);
  }
}

void CmdCompararFatia::executa()
{
  if (fatia == nullptr || projeto == nullptr || fatia->getVolume() == nullptr)
    return;
  Lista candidatos;
  volumesCompativeis(fatia, projeto, &candidatos);
  if (candidatos.getNumero() == 0) {
    mostraMensagem("Erro", "Não há volumes com a mesma dimensão do volume desta fatia");
    return;
  }
  std::unique_ptr<Lista> escolhidos(new Lista());
  escolheItensLista("Volumes para Comparação", &candidatos, escolhidos.get());
  if (escolhidos->getNumero() == 0)
    return;

  std::unique_ptr<ComparacaoFatia> comparacao(new ComparacaoFatia());
  // The list of marked volumes is given up to the comparison here; escolhidos is null from now on.
  comparacao->configura(300, escolhidos.release());
  // The window releases itself and the comparison once the comparison has ended.
  std::unique_ptr<JanelaComparacao> janela(new JanelaComparacao(comparacao.get()));
  janela->mostra();
  try {
    comparacao->iniciaComparacao(fatia);
  } catch (const ExcecaoBase& e) {
    mostraMensagem("Erro em Comparacao da Fatia", e.getMensagem());
    return;
  }
  // Reached only after a successful start. On the exception path above both pointers still own
  // their objects, and the window, declared last, is destroyed first, while its comparison still
  // exists.
  janela.release();
  comparacao.release();
}
