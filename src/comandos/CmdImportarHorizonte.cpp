#include "CmdImportarHorizonte.h"

#include "Horizonte.h"
#include "Projeto.h"
#include "dialogosHorizonte.h"
#include "mensagem.h"

#include <memory>

CmdImportarHorizonte::CmdImportarHorizonte(Projeto* p) : projeto(p) {}

void CmdImportarHorizonte::executa()
{
  if (projeto == nullptr)
    return;
  const int formato = escolheFormatoHorizonte();
  if (formato < 0)
    return;
  std::string caminho;
  if (!escolheArquivoHorizonte("OPEN", "Abrir arquivo de horizonte", "*.xyz", nullptr, &caminho))
    return;
  std::unique_ptr<Horizonte> h(formato == 0 ? Horizonte::importaInlineCrosslineZ(caminho.c_str())
                                            : Horizonte::importaXYZ(projeto->getGrid(), caminho.c_str()));
  if (!h || h->getLinhas() <= 0 || h->getColunas() <= 0) {
    mostraMensagem("Horizonte", "Arquivo Inválido");
    return;
  }
  h->setLut1D(projeto->getLut1DPadrao());
  h->setNome(caminho.c_str());
  horizonte = h.release();
  entregaHorizonte(projeto, horizonte);
}

void CmdImportarHorizonte::desfaz() {}
