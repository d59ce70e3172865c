#include "CmdCarregarTrajetoriaGM.h"

#include "ArquivoGM.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "JanelaArquivoGM.h"
#include "Poco.h"
#include "Projeto.h"
#include "TrajetoriaArquivo.h"

#include <memory>
#include <string>

CmdCarregarTrajetoriaGM::CmdCarregarTrajetoriaGM(Projeto* p, Janela* d) : CmdCarregarTrajetoria(p, d) {}

void CmdCarregarTrajetoriaGM::executa()
{
  if (projeto == nullptr)
    return;
  if (projeto->getConexao() == nullptr)
    throw ExcecaoBase("O projeto não está conectado ao repositório remoto.");
  JanelaArquivoGM* janela = JanelaArquivoGM::instancia();
  janela->escolheArquivoRemoto(projeto->getConexao());
  // Taken from the chooser: from here on only the reading's thread touches the file.
  std::shared_ptr<std::unique_ptr<ArquivoGM>> arquivo =
      std::make_shared<std::unique_ptr<ArquivoGM>>(janela->tomaArquivo());
  if (!*arquivo)
    return;
  GridVolumetrico grid;
  projeto->copiaGrid(&grid);
  // The trajectory takes the file and the well the trajectory; a load given up before its
  // reading began deletes the file with the reader, off the loop.
  carregaComoProcesso(
      [arquivo, grid] { return std::unique_ptr<Poco>(new Poco(new TrajetoriaArquivo(arquivo->release()), grid)); },
      "Carregar trajetoria " + janela->getCaminho());
}
