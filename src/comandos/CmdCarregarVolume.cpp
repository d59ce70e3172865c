#include "CmdCarregarVolume.h"

#include "ArquivoVolumetrico.h"
#include "GridVolumetrico.h"
#include "Projeto.h"
#include "dialogosVolume.h"
#include "mensagem.h"

CmdCarregarVolume::CmdCarregarVolume(Projeto* p, Janela* d, CarregaVolumeProcesso::Observador* o)
    : projeto(p), dono(d), observador(o)
{
}

void CmdCarregarVolume::executa()
{
  if (projeto == nullptr)
    return;
  ArquivoVolumetrico* arquivo = escolheArquivoUmByte(projeto);
  if (arquivo == nullptr)
    return;
  GridVolumetrico gridProjeto, area;
  projeto->copiaGrid(&gridProjeto);
  if (!gridProjeto.intersecao(*arquivo->getGrid(), &area)) {
    mostraMensagem("Erro ao Carregar Volume", "Grids do _projeto e do arquivo volumetrico nao se intersectam!");
    return;
  }
  GridVolumetrico escolhido;
  if (!escolheSubGridVolume(area, arquivo->getNomeArquivo(), nullptr, &escolhido))
    return;
  // The name is asked before the reading, which runs as a process: its end hands the volume over
  // without a dialog, and a cancelled name costs no reading.
  char nome[TAMANHO_NOME_VOLUME];
  if (!pedeNomeVolume(nome))
    return;
  // An empty name leaves the name the volume was made with.
  processo = CarregaVolumeProcesso::iniciaComJanela(projeto, arquivo, escolhido, nome, nome[0] != '\0',
                                                    "Erro na carga de _volume", dono, observador);
}

void CmdCarregarVolume::desfaz() {}

VolumeUChar* CmdCarregarVolume::getVolume() const
{
  return volume;
}

CarregaVolumeProcesso* CmdCarregarVolume::getProcesso() const
{
  return processo;
}
