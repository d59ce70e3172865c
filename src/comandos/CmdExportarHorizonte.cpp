#include "CmdExportarHorizonte.h"

#include "Horizonte.h"
#include "Projeto.h"
#include "dialogosHorizonte.h"

#include <string>

CmdExportarHorizonte::CmdExportarHorizonte(Projeto* p, Horizonte* h) : projeto(p), horizonte(h) {}

void CmdExportarHorizonte::executa()
{
  if (projeto == nullptr || horizonte == nullptr)
    return;
  const int formato = escolheFormatoHorizonte();
  if (formato < 0)
    return;
  const std::string proposta = std::string(horizonte->getNome()) + ".xyz";
  std::string caminho;
  if (!escolheArquivoHorizonte("SAVE", "Salvar arquivo de horizonte", "*.xyz", proposta.c_str(), &caminho))
    return;
  if (!confirmaSobrescrita(caminho))
    return;
  if (formato == 0)
    horizonte->exportaInlineCrosslineZ(caminho.c_str());
  else
    horizonte->exportaXYZ(projeto->getGrid(), caminho.c_str());
}

void CmdExportarHorizonte::desfaz() {}
