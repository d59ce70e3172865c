// The one question every removal asks before an object leaves the project: a running process
// that still reads or changes the object would step into freed memory, so the removal is
// refused and the user is told which process to end first.
#ifndef RECUSAREMOCAO_H
#define RECUSAREMOCAO_H

class Item;

// True, after a message box titled "Remover" naming the object and the process, when a
// registered process that has not ended uses the object (processos_usando); false otherwise.
bool recusaRemocao(const Item* objeto);

#endif
