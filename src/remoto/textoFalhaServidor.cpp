/*
 * Turns the server message of a remote exception into a sentence for the user, telling the cases
 * apart by exact comparison with the client's own texts.
 */
#include "textoFalhaServidor.h"

#include "textoFormatado.h"
#include "zepOrb.h"
#include "zepTraducao.h"

bool falhaPorTempo(const std::string& mensagemServidor)
{
  return mensagemServidor == zeptraducao::EXCECAO_TEMPO_ESGOTADO;
}

std::string textoFalhaServidor(const std::string& mensagemServidor, const std::string& servidor,
                               const std::string& porta)
{
  if (servidor.empty())
    return "Galmora: \"" + mensagemServidor + "\"";
  // Only a message equal to the constant counts; the sentence gives the call limit in whole
  // seconds, the integer division dropping any remainder.
  if (falhaPorTempo(mensagemServidor))
    return textoFormatado("O servidor %s (porta %s) não respondeu em %d segundos.", servidor.c_str(), porta.c_str(),
                          ZEP_TEMPO_CHAMADA_MS / 1000);
  if (mensagemServidor == zeptraducao::EXCECAO_CORBA_SERVIDOR)
    return textoFormatado("O servidor %s (porta %s) deixou de responder ou a conexão com ele foi interrompida.",
                          servidor.c_str(), porta.c_str());
  return textoFormatado("Servidor: %s (porta %s)\nGalmora: \"%s\"", servidor.c_str(), porta.c_str(),
                        mensagemServidor.c_str());
}
