/*
 * The horizon made by leitor waits in the member between le and entrega, which rejects it or
 * passes it on.
 */
#include "CargaHorizonte.h"

#include "Horizonte.h"
#include "Projeto.h"
#include "dialogosHorizonte.h"
#include "mensagem.h"

#include <utility>

CargaHorizonte::CargaHorizonte(Projeto* p, const std::string& c, Leitor l)
    : projeto(p), caminho(c), leitor(std::move(l))
{
}

CargaHorizonte::~CargaHorizonte() = default;

void CargaHorizonte::le()
{
  horizonte = leitor(caminho);
}

void CargaHorizonte::entrega()
{
  if (!horizonte || horizonte->getLinhas() <= 0 || horizonte->getColunas() <= 0) {
    mostraMensagem("Horizonte", "Arquivo Inválido");
    return;
  }
  horizonte->setLut1D(projeto->getLut1DPadrao());
  horizonte->setNome(caminho.c_str());
  // release ends this load's ownership; a rejected horizon stays in the member and goes with the
  // load.
  entregaHorizonte(projeto, horizonte.release());
}
