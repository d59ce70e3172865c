// What the cache of the tables' textures (TexturasDeTabelas) needs of a table: to load itself
// into the bound 1D texture, and the number of its entries' state. The table implements it, so
// the cache stands above the table without the table's destructor, which tells the cache to let
// its textures go, reaching back up.
#ifndef TABELAEMTEXTURA_H
#define TABELAEMTEXTURA_H

#include <cstdint>

class TabelaEmTextura {
public:
  // Loads the entries into the 1D texture the caller has bound.
  virtual void carregaTextura1D() const = 0;
  // The number of the entries as they are now: a new one at every change.
  virtual uint64_t getVersao() const = 0;

protected:
  ~TabelaEmTextura() = default;
};

#endif
