/*
 * Keeps the registered pointers packed at the front of a fixed array, so each index below numero
 * holds a process and the rest hold null. No null is ever stored, so looking one up answers -1.
 */
#include "tabelaDeProcessos.h"

namespace {

Processo* tabela[PROCESSOS_MAXIMO];
int numero = 0;

int indiceDe(const Processo* p)
{
  for (int i = 0; i < numero; ++i)
    if (tabela[i] == p)
      return i;
  return -1;
}

} // namespace

int processos_numero()
{
  return numero;
}

Processo* processos_processo(int indice)
{
  return indice >= 0 && indice < numero ? tabela[indice] : nullptr;
}

bool processos_contem(const Processo* p)
{
  return p != nullptr && indiceDe(p) >= 0;
}

bool processos_adiciona(Processo* p)
{
  if (p == nullptr)
    return false;
  if (indiceDe(p) >= 0)
    return true;
  if (numero >= PROCESSOS_MAXIMO)
    return false;
  tabela[numero++] = p;
  return true;
}

bool processos_remove(Processo* p)
{
  return processos_remove_indice(indiceDe(p));
}

bool processos_remove_indice(int indice)
{
  if (indice < 0 || indice >= numero)
    return false;
  // Moving the later entries down keeps registration order: removing index 0 from A, B, C leaves
  // B, C and clears slot 2.
  for (int i = indice; i + 1 < numero; ++i)
    tabela[i] = tabela[i + 1];
  tabela[--numero] = nullptr;
  return true;
}
