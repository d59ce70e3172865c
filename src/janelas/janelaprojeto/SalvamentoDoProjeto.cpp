#include "SalvamentoDoProjeto.h"

#include "ExcecaoBase.h"
#include "Lista.h"
#include "Projeto.h"
#include "SalvamentoPreparado.h"
#include "SalvamentoProcesso.h"
#include "Volume.h"
#include "kel.h"
#include "textoFormatado.h"

#include <atomic>
#include <exception>
#include <memory>
#include <string>
#include <utility>

const char* const SalvamentoDoProjeto::AVISO_VOLUMES_SEM_ARQUIVO =
    "Os volumes acima não possuem arquivos associados.\nAo salvar o projeto esses volumes e os objetos derivados "
    "deles serão removidos.\nSalvar?";

SalvamentoDoProjeto::SalvamentoDoProjeto(JanelaProjeto& janela) : ParteDaJanelaProjeto(janela) {}

bool SalvamentoDoProjeto::salvaComCursor()
{
  cursorOcupado();
  // Saving drops the volumes without files and their slices: their textures go in the context
  // they were made in.
  tornaCorrenteVisualizacao();
  const int volumes = projeto->getVolumes()->getNumero();
  try {
    projeto->salva();
  } catch (ExcecaoBase& e) {
    cursorNormal();
    // Saving failed: said so, never taken for done.
    KelMessage("Projeto", e.getMensagem());
    atualizaSeDescartou(volumes);
    return false;
  }
  cursorNormal();
  atualizaSeDescartou(volumes);
  // A recovered project is no longer marked as not saved.
  janelaProjeto.atualizaResumo();
  return true;
}

void SalvamentoDoProjeto::atualizaSeDescartou(int volumesAntes)
{
  // The pages follow the project only when refilled: those the dropped volumes were on are.
  if (projeto && projeto->getVolumes()->getNumero() != volumesAntes)
    janelaProjeto.atualizaAbaProjeto();
}

void SalvamentoDoProjeto::salva()
{
  cursorOcupado();
  tornaCorrenteVisualizacao();
  std::unique_ptr<SalvamentoPreparado> preparado;
  const int volumes = projeto->getVolumes()->getNumero();
  try {
    preparado = projeto->preparaSalvamento();
    if (preparado->getTotal() <= ARQUIVOS_EM_PROCESSO) {
      const std::atomic<bool> nuncaPara{false};
      preparado->grava(nuncaPara);
      projeto->concluiSalvamento(preparado->getBase());
      preparado.reset();
    }
  } catch (ExcecaoBase& e) {
    cursorNormal();
    KelMessage("Projeto", e.getMensagem());
    atualizaSeDescartou(volumes);
    return;
  }
  cursorNormal();
  atualizaSeDescartou(volumes);
  if (!preparado) {
    janelaProjeto.atualizaResumo();
    return;
  }
  // The project cannot be closed while a process runs: the one saved is still the one open at
  // the hand-over.
  Projeto* salvo = projeto;
  auto entrega = [this, salvo](std::exception_ptr falha, const CopiaDeRecuperacao::Base& base) {
    if (falha) {
      try {
        std::rethrow_exception(falha);
      } catch (ExcecaoBase& e) {
        KelMessage("Projeto", e.getMensagem());
      }
      return;
    }
    if (projeto != salvo)
      return;
    salvo->concluiSalvamento(base);
    janelaProjeto.atualizaResumo();
  };
  SalvamentoProcesso::iniciaComJanela(std::move(preparado), std::string("Salvar projeto ") + projeto->getNome(),
                                      &janelaProjeto, "Projeto", entrega);
}

std::string SalvamentoDoProjeto::volumesSemArquivo()
{
  std::string nomes;
  const Lista* volumes = projeto->getVolumes();
  for (int i = 0; i < volumes->getNumero(); ++i) {
    Volume* v = dynamic_cast<Volume*>(volumes->get(i));
    if (v && !v->getArquivo())
      nomes = textoFormatado("%s%s\n", nomes.c_str(), v->getNome());
  }
  return nomes;
}
