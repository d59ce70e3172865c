#include "criaImagens.h"

#include "kel.h"

#include <cstddef>
#include <vector>

void criaImagens(void)
{
  // Palette entry i is the attribute named by the decimal text of i.
  static const char* const NOMES_CORES[DefinicaoImagem::MAXIMO_CORES] = {"0", "1", "2",  "3",  "4",  "5",  "6", "7",
                                                                        "8", "9", "10", "11", "12", "13", "14"};
  int quantidade = 0;
  const DefinicaoImagem* imagens = definicoesImagens(&quantidade);
  for (int k = 0; k < quantidade; ++k)
  {
    const DefinicaoImagem& d = imagens[k];
    std::vector<unsigned char> tmpmap(static_cast<std::size_t>(d.largura) * static_cast<std::size_t>(d.altura));
    for (int y = 0; y < d.altura; ++y)
      for (int x = 0; x < d.largura; ++x)
        tmpmap[static_cast<std::size_t>(y) * static_cast<std::size_t>(d.largura) + static_cast<std::size_t>(x)] = d.indice(x, y);
    // No result is tested: an image the toolkit cannot make takes no colours (a null element is
    // ignored) and its name stays unregistered, while the others are defined as usual.
    KelElement* imagem = KelImage(static_cast<unsigned>(d.largura), static_cast<unsigned>(d.altura), tmpmap.data());
    const int n = d.numCores();
    for (int i = 0; i < n && i < DefinicaoImagem::MAXIMO_CORES; ++i)
      KelSetAttribute(imagem, NOMES_CORES[i], d.paleta[i]);
    KelSetHandleName(d.nome, imagem);
  }
}
