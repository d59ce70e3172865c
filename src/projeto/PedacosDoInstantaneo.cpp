#include "PedacosDoInstantaneo.h"

#include <utility>

PedacosDoInstantaneo::PedacosDoInstantaneo(std::vector<Pedaco> pedacos) : n(pedacos.size())
{
  blocos.reserve((n + BLOCO - 1) / BLOCO);
  for (size_t i = 0; i < n; i += BLOCO) {
    const size_t fim = i + BLOCO < n ? i + BLOCO : n;
    blocos.push_back(std::make_shared<std::vector<Pedaco>>(std::make_move_iterator(pedacos.begin() + i),
                                                                 std::make_move_iterator(pedacos.begin() + fim)));
  }
}

PedacosDoInstantaneo::PedacosDoInstantaneo(std::initializer_list<Pedaco> pedacos)
    : PedacosDoInstantaneo(std::vector<Pedaco>(pedacos))
{
}

void PedacosDoInstantaneo::trocaTexto(size_t i, std::shared_ptr<const std::string> texto)
{
  std::shared_ptr<const std::vector<Pedaco>>& bloco = blocos[i / BLOCO];
  // A block this one alone holds (copied for an earlier change of this snapshot) is changed in
  // place: every block is made as a changeable vector, and no other snapshot sees it.
  if (bloco.use_count() == 1) {
    (*const_cast<std::vector<Pedaco>*>(bloco.get()))[i % BLOCO].texto = std::move(texto);
    return;
  }
  std::shared_ptr<std::vector<Pedaco>> novo = std::make_shared<std::vector<Pedaco>>(*bloco);
  (*novo)[i % BLOCO].texto = std::move(texto);
  bloco = std::move(novo);
}

std::vector<PedacosDoInstantaneo::Pedaco> PedacosDoInstantaneo::vetor() const
{
  std::vector<Pedaco> v;
  v.reserve(n);
  for (const auto& bloco : blocos)
    v.insert(v.end(), bloco->begin(), bloco->end());
  return v;
}
