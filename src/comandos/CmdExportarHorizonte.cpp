/*
 * Writes the picked horizon to a file in one of two point formats. Choosing the format, choosing
 * the path and accepting the output file come in that order, and each can end the command before
 * anything is exported.
 */
#include "CmdExportarHorizonte.h"

#include "Horizonte.h"
#include "PontosDeHorizonte.h"
#include "Projeto.h"
#include "dialogosHorizonte.h"
#include "mensagem.h"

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
  if (!aceitaArquivoDeSaida(projeto, caminho, "Horizonte"))
    return;
  std::string erro;
  // Format 0 needs the horizon alone; the other choice also takes the project's grid. Both report
  // failure through erro, which is shown only when the export returns false.
  const bool escrito =
      formato == 0 ? PontosDeHorizonte::exportaInlineCrosslineZ(*horizonte, caminho.c_str(), &erro)
                   : PontosDeHorizonte::exportaXYZ(*horizonte, projeto->getGrid(), caminho.c_str(), &erro);
  if (!escrito)
    mostraMensagem("Horizonte", erro.c_str());
}

void CmdExportarHorizonte::desfaz() {}
