// The texts of the last snapshot's objects that keep a mark (Item::marcaDoTexto), by object: an
// object whose mark has not changed is not written again.
#ifndef TEXTOSDOSOBJETOS_H
#define TEXTOSDOSOBJETOS_H

#include <cstdint>
#include <string>
#include <unordered_map>

class Item;

struct TextosDosObjetos {
  struct Texto {
    uint64_t marca;
    std::string bytes;
    bool usado;
  };
  std::unordered_map<const Item*, Texto> textos;
};

#endif
