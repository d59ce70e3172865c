// The files of a snapshot into memory, each a block, in the order closed: the recovery copy's
// content. An object kept in textos that told of no change (not in textos->mudados), or whose mark
// (Item::marcaDoTexto) is still the one kept, is not written again: its kept text is shared, not
// copied. The stream writes through the places of its block's address and size, which therefore
// never move while it is open.
#ifndef DESTINOMEMORIA_H
#define DESTINOMEMORIA_H

#include "CopiaDeRecuperacao.h"
#include "DestinoDoProjeto.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct TextosDosObjetos;

class DestinoMemoria : public DestinoDoProjeto {
public:
  // textos: the texts kept between snapshots (null: every object written).
  explicit DestinoMemoria(TextosDosObjetos* textos = nullptr);
  DestinoMemoria(const DestinoMemoria&) = delete;
  DestinoMemoria& operator=(const DestinoMemoria&) = delete;
  ~DestinoMemoria() override;
  // ExcecaoMemoriaInsuficiente when the block cannot be had or a write into it failed.
  FILE* abre(const std::string& nome) override;
  void fecha(FILE* arquivo) override;
  void objeto(const std::string& nome, Item* item) override;
  // The files closed, by name, in order.
  std::vector<CopiaDeRecuperacao::Pedaco> escritos;

private:
  TextosDosObjetos* textos;
  struct Aberto {
    std::string nome;
    FILE* arquivo;
    char* dados;
    size_t tamanho;
  };
  std::vector<std::unique_ptr<Aberto>> abertos;
};

#endif
