#include "CmdCarregarTrajetoriaGM.h"

#include "ArquivoGM.h"
#include "ExcecaoBase.h"
#include "JanelaArquivoGM.h"
#include "Projeto.h"

CmdCarregarTrajetoriaGM::CmdCarregarTrajetoriaGM(Projeto* p, Janela* d) : CmdCarregarTrajetoria(p, d) {}

void CmdCarregarTrajetoriaGM::executa()
{
  if (projeto == nullptr)
    return;
  if (projeto->getConexao() == nullptr)
    throw ExcecaoBase("O projeto não está conectado ao repositório remoto.");
  JanelaArquivoGM* janela = JanelaArquivoGM::instancia();
  janela->escolheArquivoRemoto(projeto->getConexao());
  ArquivoGM* arquivo = janela->getArquivo();
  if (arquivo == nullptr)
    return;
  carrega(arquivo);
}
