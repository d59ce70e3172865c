/*
 * Keeps Item pointers contiguous and in the order they were added, with the first numero slots in
 * use. Removal closes the gap, so later indices drop by one; the searches scan from the front.
 */
#include "Lista.h"

#include "Item.h"

#include <cstring>

Lista::Lista() : numero(0), capacidade(128), itens(new Item*[128]) {}

Lista::~Lista()
{
  delete[] itens;
}

void Lista::adiciona(Item* item)
{
  if (numero == capacidade) {
    int nova = capacidade + capacidade / 2;
    Item** maior = new Item*[nova]; // the old array stays intact if this throws
    std::memcpy(maior, itens, sizeof(Item*) * numero);
    delete[] itens;
    itens = maior;
    capacidade = nova;
  }
  itens[numero++] = item;
}

Item* Lista::get(int indice) const
{
  return itens[indice];
}

int Lista::getNumero() const
{
  return numero;
}

int Lista::getCapacidade() const
{
  return capacidade;
}

void Lista::removeIndice(int indice)
{
  // Also absorbs the -1 that remove passes on when indiceDe finds nothing.
  if (indice < 0 || indice >= numero)
    return;
  // The ranges overlap, hence memmove: with 5 items, removing index 1 moves 3 pointers.
  std::memmove(itens + indice, itens + indice + 1, sizeof(Item*) * (numero - indice - 1));
  --numero;
}

void Lista::remove(Item* item)
{
  removeIndice(indiceDe(item));
}

int Lista::indiceDoNome(const char* nome) const
{
  for (int i = 0; i < numero; ++i) {
    if (std::strcmp(itens[i]->getNome(), nome) == 0)
      return i;
  }
  return -1;
}

int Lista::indiceDoId(int id) const
{
  for (int i = 0; i < numero; ++i) {
    if (itens[i]->getId() == id)
      return i;
  }
  return -1;
}

int Lista::indiceDe(const Item* item) const
{
  for (int i = 0; i < numero; ++i) {
    if (itens[i] == item)
      return i;
  }
  return -1;
}

void Lista::limpa()
{
  numero = 0;
}
