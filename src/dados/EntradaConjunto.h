// One entry of a set's list: a temporary renamed over its member, or a member removed.
#ifndef ENTRADACONJUNTO_H
#define ENTRADACONJUNTO_H

#include "IdentidadeMembro.h"

#include <string>

struct EntradaConjunto {
  std::string temporario; // empty: the member is removed
  std::string membro;
  IdentidadeMembro nova;   // the temporary's file (none for a removal)
  IdentidadeMembro antiga; // what the member's name held when the list was written (none: nothing)
  bool forma1 = false;     // of a list of the first form: the new file known by its inode alone
  // A writer's own removal: the file recorded, held open from its record to its removal (its
  // inode cannot be given to a file put back meanwhile). -1: not held.
  int presa = -1;
};

#endif
