// A notice of the project's data (code 7: volume files, 1D and 2D tables) that names the one
// entry concerned: an entry that came, already the last of its kind's list, or an entry about to
// leave, still in its list. The observers then change that entry alone; a plain Aviso of code 7
// names none, and they go through every entry.
#ifndef AVISODADOS_H
#define AVISODADOS_H

#include "Aviso.h"

class Item;

class AvisoDados : public Aviso {
public:
  enum Mudanca { CHEGOU, SAI };

  AvisoDados(Mudanca mudanca, Item* item);

  Mudanca getMudanca() const { return mudanca; }
  Item* getItem() const { return item; }

private:
  Mudanca mudanca;
  Item* item;
};

#endif
