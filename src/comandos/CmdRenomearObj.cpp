/*
 * Asks for a new name, applies it and keeps the former one for the undo.
 */
#include "CmdRenomearObj.h"

#include "Item.h"
#include "Objeto.h"
#include "kel.h"
#include "mensagem.h"

#include <cstring>

CmdRenomearObj::CmdRenomearObj(Objeto* objeto) : objeto(objeto) {}

void CmdRenomearObj::executa()
{
  if (objeto == nullptr)
    return;
  nomeAnterior = objeto->getNome();
  // The field holds up to 256 characters; the name keeps 255 of them.
  char texto[257] = "";
  // Copies at most 256 characters into the zeroed 257, so the text stays terminated even when the
  // name is longer.
  std::strncpy(texto, objeto->getNome(), sizeof texto - 1);
  if (KelFormattedInput("Renomear\nNome = %256.40%s\n", texto) != 1 || !aceitaNomeDigitado(texto))
    return;
  objeto->setNome(texto);
  objeto->notificaObservadores(nullptr);
}

void CmdRenomearObj::desfaz()
{
  if (objeto == nullptr)
    return;
  objeto->setNome(nomeAnterior.c_str());
  objeto->notificaObservadores(nullptr);
}
