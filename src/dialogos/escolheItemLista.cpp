// List-choice dialogs over the program's own lists.
#include "escolheItemLista.h"

#include "Item.h"
#include "Lista.h"
#include "kel.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Copies of the items' names, so that the dialog never reads a name an item could change.
std::vector<std::string> nomesDe(const Lista* lista)
{
  std::vector<std::string> nomes;
  const int n = lista ? lista->getNumero() : 0;
  for (int i = 0; i < n; ++i) {
    const char* nome = lista->get(i) ? lista->get(i)->getNome() : nullptr;
    nomes.push_back(nome ? nome : "");
  }
  return nomes;
}

std::vector<const char*> ponteirosDe(const std::vector<std::string>& nomes)
{
  std::vector<const char*> p;
  for (const std::string& s : nomes)
    p.push_back(s.c_str());
  p.push_back(nullptr);
  return p;
}

} // namespace

int escolhePosicaoLista(const char* titulo, const Lista* lista, int larguraMinima)
{
  const int n = lista ? lista->getNumero() : 0;
  const std::vector<std::string> nomes = nomesDe(lista);
  int largura = larguraMinima;
  for (const std::string& s : nomes)
    largura = std::max(largura, static_cast<int>(s.size()));
  const int altura = std::max(n, 8);
  std::vector<const char*> itens = ponteirosDe(nomes);
  const int escolhido = KelListDialog(1, titulo, n, itens.data(), 1, largura, altura, nullptr);
  return escolhido < 0 || escolhido >= n ? -1 : escolhido;
}

Item* escolheItemLista(const char* titulo, const Lista* lista)
{
  std::printf("lista: %d \n", lista ? lista->getNumero() : 0);
  std::fflush(stdout);
  const int escolhido = escolhePosicaoLista(titulo, lista, 64);
  return escolhido < 0 ? nullptr : lista->get(escolhido);
}

void escolheItensLista(const char* titulo, const Lista* origem, Lista* resultado)
{
  const int n = origem ? origem->getNumero() : 0;
  const std::vector<std::string> nomes = nomesDe(origem);
  std::vector<const char*> itens = ponteirosDe(nomes);
  // Every item starts unmarked: the dialog reads the array as the marks to show first.
  std::vector<int> marcas(static_cast<size_t>(n) + 1, 0);
  const int resposta = KelListDialog(2, titulo, n, itens.data(), 1, 64, 16, marcas.data());
  // Only OK (1) confirms: Cancel answers -1 and the close box 0.
  if (resposta != 1 || n <= 0 || !resultado)
    return;
  resultado->limpa();
  for (int i = 0; i < n; ++i) {
    if (marcas[static_cast<size_t>(i)])
      resultado->adiciona(origem->get(i));
  }
}
