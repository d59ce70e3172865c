/*
 * Proposes a file name made from the horizon's, lets the user choose the path and writes the
 * horizon there; a refusal at either check ends the command before anything is written.
 */
#include "CmdSalvarHorizonte.h"

#include "Horizonte.h"
#include "dialogosHorizonte.h"
#include "mensagem.h"

#include <string>

CmdSalvarHorizonte::CmdSalvarHorizonte(Projeto* p, Horizonte* h) : projeto(p), horizonte(h) {}

void CmdSalvarHorizonte::executa()
{
  if (horizonte == nullptr)
    return;
  const std::string proposta = std::string(horizonte->getNome()) + ".hzn";
  std::string caminho;
  if (!escolheArquivoHorizonte("SAVE", "Salvar arquivo de horizonte", "*.hzn", proposta.c_str(), &caminho))
    return;
  if (!aceitaArquivoDeSaida(projeto, caminho, "Horizonte"))
    return;
  std::string erro;
  if (!horizonte->salva(caminho.c_str(), &erro))
    mostraMensagem("Horizonte", erro.c_str());
}

void CmdSalvarHorizonte::desfaz() {}
