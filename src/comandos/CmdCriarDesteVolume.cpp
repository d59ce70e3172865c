#include "CmdCriarDesteVolume.h"

#include "ArquivoVolumetrico.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "Projeto.h"
#include "VolumeUChar.h"
#include "dialogosVolume.h"
#include "mensagem.h"

#include <memory>
#include <utility>

CmdCriarDesteVolume::CmdCriarDesteVolume(Projeto* p, Volume* origem) : projeto(p), volumeOrigem(origem) {}

void CmdCriarDesteVolume::executa()
{
  if (projeto == nullptr || volumeOrigem == nullptr)
    return;
  ArquivoVolumetrico* arquivo = escolheArquivoUmByte(projeto);
  if (arquivo == nullptr)
    return;
  GridVolumetrico daOrigem, area, gridProjeto;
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
  std::unique_ptr<VolumeUChar> novo;
  try {
    novo.reset(new VolumeUChar(arquivo, escolhido));
  } catch (const ExcecaoBase& e) {
    mostraMensagem("Erro na carga de _volume_org", e.getMensagem());
    return;
  }
  novo->setNome(nome);
  volume = entregaVolume(projeto, std::move(novo));
}

void CmdCriarDesteVolume::desfaz() {}

VolumeUChar* CmdCriarDesteVolume::getVolume() const
{
  return volume;
}
