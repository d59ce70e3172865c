#include "SalvamentoDoProjeto.h"

#include "ExcecaoBase.h"
#include "Lista.h"
#include "Projeto.h"
#include "Volume.h"
#include "kel.h"
#include "textoFormatado.h"

#include <string>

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
  try {
    projeto->salva();
  } catch (ExcecaoBase& e) {
    cursorNormal();
    // Saving failed: said so, never taken for done.
    KelMessage("Projeto", e.getMensagem());
    return false;
  }
  cursorNormal();
  // A recovered project is no longer marked as not saved.
  janelaProjeto.atualizaAbaProjeto();
  return true;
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
