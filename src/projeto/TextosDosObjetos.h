// The texts of the last snapshot's objects that keep a mark (Item::marcaDoTexto), by object: an
// object whose mark has not changed is not written again, and its text is shared, not copied.
#ifndef TEXTOSDOSOBJETOS_H
#define TEXTOSDOSOBJETOS_H

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

class Item;

struct TextosDosObjetos {
  struct Texto {
    uint64_t marca;
    // Never changed once made: the snapshots handed to the copy's writer hold it too.
    std::shared_ptr<const std::string> bytes;
    bool usado;
  };
  std::unordered_map<const Item*, Texto> textos;
  // The objects' texts made (not taken from those kept) by the last snapshot.
  int refeitos = 0;
};

#endif
