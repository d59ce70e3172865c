#include "CmdCarregarVolume.h"

#include "ArquivoVolumetrico.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "Projeto.h"
#include "VolumeUChar.h"
#include "dialogosVolume.h"
#include "mensagem.h"

#include <memory>
#include <utility>

CmdCarregarVolume::CmdCarregarVolume(Projeto* p) : projeto(p) {}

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
  std::unique_ptr<VolumeUChar> novo;
  try {
    novo.reset(new VolumeUChar(arquivo, escolhido));
    char nome[TAMANHO_NOME_VOLUME];
    if (!pedeNomeVolume(nome))
      return;
    if (nome[0] != '\0')
      novo->setNome(nome);
  } catch (const ExcecaoBase& e) {
    mostraMensagem("Erro na carga de _volume", e.getMensagem());
    return;
  }
  volume = entregaVolume(projeto, std::move(novo));
}

void CmdCarregarVolume::desfaz() {}

VolumeUChar* CmdCarregarVolume::getVolume() const
{
  return volume;
}
