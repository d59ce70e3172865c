// The texts of the last snapshot's objects, by object: an object that has not told of a change
// (MudancasDoTexto) is not written again, and its text is shared, not copied. One whose mark
// (Item::marcaDoTexto) is still the one kept is not written again either, though it told. A
// text read from the object's file (Projeto::textoLido) is not known to be what the object writes
// until it was compared with it (lido): a save writes such an object again.
#ifndef TEXTOSDOSOBJETOS_H
#define TEXTOSDOSOBJETOS_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <unordered_map>
#include <unordered_set>

class Item;

struct TextosDosObjetos {
  struct Texto {
    Item* objeto;
    uint64_t marca;
    bool marcado; // the object keeps a mark (marca is it)
    // Never changed once made: the snapshots handed to the copy's writer hold it too.
    std::shared_ptr<const std::string> bytes;
    bool usado;
    // Its file's place among the last snapshot's files.
    size_t indice;
    // A volume file: its mark is taken again at every snapshot (its values change along paths
    // that tell of no change), its text only when the mark moved or the kind keeps none.
    bool vigiado;
    // The bytes of the file the object was read from, not yet found equal to what its imprime
    // writes: right for the recovery copy (the project's text just after the load), not for a save.
    bool lido;
  };
  // The entries lie together in a pool of their own rather than among the texts made with them:
  // every snapshot that writes the whole list goes through all of them, and the pages it touches
  // are then a few hundred for a project of thousands of objects, not one an entry.
  std::pmr::unsynchronized_pool_resource reserva;
  std::pmr::unordered_map<const Item*, Texto> textos{&reserva};
  // The objects that told of a change since the snapshot before: their texts are not taken as kept.
  std::unordered_set<const Item*> mudados;
  // The objects whose texts the last snapshot wrote.
  int refeitos = 0;
};

#endif
