#include "CmdSalvarHorizonte.h"

#include "Horizonte.h"
#include "dialogosHorizonte.h"

#include <string>

CmdSalvarHorizonte::CmdSalvarHorizonte(Horizonte* h) : horizonte(h) {}

void CmdSalvarHorizonte::executa()
{
  if (horizonte == nullptr)
    return;
  const std::string proposta = std::string(horizonte->getNome()) + ".hzn";
  std::string caminho;
  if (!escolheArquivoHorizonte("SAVE", "Salvar arquivo de horizonte", "*.hzn", proposta.c_str(), &caminho))
    return;
  if (!confirmaSobrescrita(caminho))
    return;
  horizonte->salva(caminho.c_str());
}

void CmdSalvarHorizonte::desfaz() {}
