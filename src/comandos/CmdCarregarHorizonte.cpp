#include "CmdCarregarHorizonte.h"

#include "Horizonte.h"
#include "Projeto.h"
#include "dialogosHorizonte.h"
#include "mensagem.h"

#include <memory>

CmdCarregarHorizonte::CmdCarregarHorizonte(Projeto* p) : projeto(p) {}

void CmdCarregarHorizonte::executa()
{
  if (projeto == nullptr)
    return;
  std::string caminho;
  if (!escolheArquivoHorizonte("OPEN", "Abrir arquivo de horizonte", "*.hzn", nullptr, &caminho))
    return;
  std::unique_ptr<Horizonte> h(new Horizonte(caminho.c_str()));
  // A file that cannot be opened or read leaves a horizon without nodes: nothing was loaded.
  if (h->getLinhas() <= 0 || h->getColunas() <= 0) {
    mostraMensagem("Horizonte", "Arquivo Inválido");
    return;
  }
  h->setLut1D(projeto->getLut1DPadrao());
  h->setNome(caminho.c_str());
  entregaHorizonte(projeto, h.release());
}

void CmdCarregarHorizonte::desfaz() {}
