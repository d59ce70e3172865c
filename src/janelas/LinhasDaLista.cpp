#include "LinhasDaLista.h"

#include "Item.h"
#include "Lista.h"
#include "kel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

void LinhasDaLista::preenche(KelElement* lista, const Lista* itens, int linhas)
{
  const int n = std::max(0, std::min(linhas, itens ? itens->getNumero() : 0));
  // The lists are refilled after every notice: the chosen line stays chosen (the Fatias page
  // steps the slice chosen on it).
  const int escolhida = KelGetInt(lista, "VALUE");
  escreve(lista, itens, 0, n);
  // The lines after the last go, and the record of every one of them with them: a record left
  // behind would pass for a line the list still shows once it grows again.
  char chave[16];
  std::snprintf(chave, sizeof chave, "%d", n + 1);
  KelSetAttribute(lista, chave, nullptr);
  for (int k = n + 2;; ++k) {
    std::snprintf(chave, sizeof chave, "%d", k);
    if (!KelGetAttribute(lista, chave))
      break;
    KelSetAttribute(lista, chave, nullptr);
  }
  if (escolhida > 0 && escolhida <= n && KelGetInt(lista, "VALUE") != escolhida) {
    std::snprintf(chave, sizeof chave, "%d", escolhida);
    KelSetAttribute(lista, "VALUE", chave);
  }
}

void LinhasDaLista::escreve(KelElement* lista, const Lista* itens, int de, int ate)
{
  char chave[16];
  // Only the lines whose text changes are written: the toolkit takes a line written out of the
  // list and puts it back, and a page of thousands of objects is refilled after every notice. The
  // list's own record of each line is its text as last written here (every line of these lists is
  // written here), so it tells which lines change.
  for (int i = de; i < ate; ++i) {
    std::snprintf(chave, sizeof chave, "%d", i + 1);
    Item* item = itens->get(i);
    const char* nome = item ? item->getNome() : "";
    const char* atual = KelGetAttribute(lista, chave);
    if (!atual || std::strcmp(atual, nome) != 0)
      KelStoreAttribute(lista, chave, nome);
  }
}

int LinhasDaLista::conta(KelElement* lista)
{
  // Every line has its record and the records run from 1 without a gap (the lines are written
  // in order and taken out from the end or by REMOVEITEM, which moves the records up): the last
  // one is found in a number of look-ups that grows with the logarithm of the lines.
  auto tem = [lista](int linha) {
    char chave[16];
    std::snprintf(chave, sizeof chave, "%d", linha);
    return KelGetAttribute(lista, chave) != nullptr;
  };
  int com = 0, sem = 1;
  while (tem(sem)) {
    com = sem;
    sem *= 2;
  }
  while (sem - com > 1) {
    const int meio = com + (sem - com) / 2;
    (tem(meio) ? com : sem) = meio;
  }
  return com;
}
