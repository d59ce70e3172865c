/*
 * Gathers files in growing memory streams and, as each is closed, moves its bytes to the end of
 * escritos. For an object, objeto first looks for a kept text in textos that can be appended as it
 * is; otherwise it prints the object through abre and fecha and keeps the new text. The index
 * stored with a kept text is its place in escritos.
 */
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
    // Taken out of abertos before the close, so that a throw below leaves the destructor nothing
    // to close or free twice.
    std::unique_ptr<Aberto> a = std::move(abertos[i]);
    abertos.erase(abertos.begin() + static_cast<long>(i));
    // The error flag is read while the stream still exists; dados and tamanho are read after
    // fclose, which flushes and settles them.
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
  if (textos == nullptr) {
    DestinoDoProjeto::objeto(nome, item);
    return;
  }
  auto achado = textos->textos.find(item);
  const bool guardado = achado != textos->textos.end();
  // Volume files are marked vigiado below, so silence in mudados is not enough for them: they go
  // on to the comparison of marks.
  if (guardado && !achado->second.vigiado && textos->mudados.count(item) == 0) {
    escritos.emplace_back(nome, achado->second.bytes);
    achado->second.usado = true;
    achado->second.indice = escritos.size() - 1;
    return;
  }
  TextosDosObjetos::Texto novo{};
  novo.objeto = item;
  novo.vigiado = item->getTipo() == Item::ARQUIVO_VOLUMETRICO;
  novo.usado = true;
  MarcaDoTexto marca;
  novo.marcado = item->marcaDoTexto(marca);
  novo.marca = marca.get();
  if (guardado && novo.marcado && achado->second.marcado && achado->second.marca == novo.marca) {
    escritos.emplace_back(nome, achado->second.bytes);
    achado->second.usado = true;
    achado->second.indice = escritos.size() - 1;
    return;
  }
  DestinoDoProjeto::objeto(nome, item);
  // The base call ended in fecha, which appended the file: with 4 files before it, its index is 4.
  novo.indice = escritos.size() - 1;
  ++textos->refeitos;
  // The same bytes again: the kept text stays the shared one.
  if (guardado && *achado->second.bytes == escritos.back().conteudo())
    escritos.back().texto = achado->second.bytes;
  // Read after the exchange above, so that textos and escritos share one block whichever was
  // chosen.
  novo.bytes = escritos.back().texto;
  textos->textos[item] = std::move(novo);
}
