#include "DestinoMemoria.h"

#include "ExcecaoMemoriaInsuficiente.h"
#include "Item.h"
#include "MarcaDoTexto.h"
#include "TextosDosObjetos.h"

#include <cstdlib>

DestinoMemoria::DestinoMemoria(TextosDosObjetos* textos) : textos(textos) {}

DestinoMemoria::~DestinoMemoria()
{
  for (const std::unique_ptr<Aberto>& a : abertos) {
    std::fclose(a->arquivo);
    std::free(a->dados);
  }
}

FILE* DestinoMemoria::abre(const std::string& nome)
{
  std::unique_ptr<Aberto> a(new Aberto{nome, nullptr, nullptr, 0});
  a->arquivo = open_memstream(&a->dados, &a->tamanho);
  if (a->arquivo == nullptr)
    throw ExcecaoMemoriaInsuficiente("Nao conseguiu alocar memoria para a copia de recuperacao.");
  abertos.push_back(std::move(a));
  return abertos.back()->arquivo;
}

void DestinoMemoria::fecha(FILE* arquivo)
{
  for (size_t i = 0; i < abertos.size(); ++i) {
    if (abertos[i]->arquivo != arquivo)
      continue;
    std::unique_ptr<Aberto> a = std::move(abertos[i]);
    abertos.erase(abertos.begin() + static_cast<long>(i));
    const bool falhou = std::ferror(arquivo) != 0;
    const bool fechou = std::fclose(arquivo) == 0;
    if (falhou || !fechou || a->dados == nullptr) {
      std::free(a->dados);
      throw ExcecaoMemoriaInsuficiente("Nao conseguiu alocar memoria para a copia de recuperacao.");
    }
    escritos.emplace_back(std::move(a->nome), std::string(a->dados, a->tamanho));
    std::free(a->dados);
    return;
  }
}

void DestinoMemoria::objeto(const std::string& nome, Item* item)
{
  MarcaDoTexto marca;
  if (textos == nullptr || !item->marcaDoTexto(marca)) {
    DestinoDoProjeto::objeto(nome, item);
    return;
  }
  auto achado = textos->textos.find(item);
  if (achado != textos->textos.end() && achado->second.marca == marca.get()) {
    escritos.emplace_back(nome, achado->second.bytes);
    achado->second.usado = true;
    return;
  }
  DestinoDoProjeto::objeto(nome, item);
  ++textos->refeitos;
  textos->textos[item] = {marca.get(), escritos.back().texto, true};
}
