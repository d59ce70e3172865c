/*
 * Prepares a volume reading from two separate intersections: file with origin volume gives the
 * dialog's preset, project with file gives the area offered. Either one being empty ends the
 * command with its own message. The dialogs all come before the process starts, so cancelling one
 * of them starts no reading.
 */
#include "CmdCriarDesteVolume.h"

#include "ArquivoVolumetrico.h"
#include "GridVolumetrico.h"
#include "Projeto.h"
#include "Volume.h"
#include "dialogosVolume.h"
#include "mensagem.h"

CmdCriarDesteVolume::CmdCriarDesteVolume(Projeto* p, Volume* origem, Janela* d, CarregaVolumeProcesso::Observador* o)
    : projeto(p), volumeOrigem(origem), dono(d), observador(o)
{
}

void CmdCriarDesteVolume::executa()
{
  if (projeto == nullptr || volumeOrigem == nullptr)
    return;
  ArquivoVolumetrico* arquivo = escolheArquivoUmByte(projeto);
  if (arquivo == nullptr)
    return;
  GridVolumetrico daOrigem, area, gridProjeto;
  // The preset depends on the file and the origin volume alone; the project's grid enters only
  // through area, below.
  if (!arquivo->getGrid()->intersecao(*volumeOrigem->getGrid(), &daOrigem)) {
    mostraMensagem("Erro ao Carregar Volume", "Grids deste _volume_org e do arquivo volumetrico nao se intersectam!");
    return;
  }
  projeto->copiaGrid(&gridProjeto);
  if (!gridProjeto.intersecao(*arquivo->getGrid(), &area)) {
    mostraMensagem("Erro ao Carregar Volume", "Grids do projeto e do arquivo volumetrico nao se intersectam!");
    return;
  }
  GridVolumetrico escolhido;
  if (!escolheSubGridVolume(area, arquivo->getNomeArquivo(), &daOrigem, &escolhido))
    return;
  char nome[TAMANHO_NOME_VOLUME];
  if (!pedeNomeVolume(nome))
    return;
  // The fixed true stands where CmdCarregarVolume passes a test for a non-empty name, so here the
  // typed text is applied whatever its length.
  processo = CarregaVolumeProcesso::iniciaComJanela(projeto, arquivo, escolhido, nome, true,
                                                    "Erro na carga de _volume_org", dono, observador);
}

void CmdCriarDesteVolume::desfaz() {}

VolumeUChar* CmdCriarDesteVolume::getVolume() const
{
  return volume;
}

CarregaVolumeProcesso* CmdCriarDesteVolume::getProcesso() const
{
  return processo;
}
