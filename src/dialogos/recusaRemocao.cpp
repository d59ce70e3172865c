/*
 * Asks processos_usando for a process holding the object and, if one comes back, names both in a
 * message and refuses.
 */
#include "recusaRemocao.h"

#include "Item.h"
#include "Processo.h"
#include "kel.h"
#include "processos.h"
#include "textoFormatado.h"

#include <string>

bool recusaRemocao(const Item* objeto)
{
  Processo* processo = processos_usando(objeto);
  if (processo == nullptr)
    return false;
  std::string nome(Processo::TAMANHO_NOME, '\0');
  processo->getNome(&nome[0]);
  // The buffer has a fixed size, so the name is cut at its first zero before it is formatted.
  nome.resize(nome.find('\0'));
  const std::string texto = textoFormatado("%s está em uso pelo processo \"%s\".\n"
                                           "Por favor encerre o processo antes de remover o objeto.",
                                           objeto->getNome(), nome.c_str());
  KelMessage("Remover", texto.c_str());
  return true;
}
