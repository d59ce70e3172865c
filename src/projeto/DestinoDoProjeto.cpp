/*
 * Prints an object through the open and close that a derived destination supplies.
 */
#include "DestinoDoProjeto.h"

#include "Item.h"

void DestinoDoProjeto::objeto(const std::string& nome, Item* item)
{
  FILE* o = abre(nome);
  item->imprime(o);
  fecha(o);
}

void DestinoDoProjeto::mantem(const std::string&) {}
