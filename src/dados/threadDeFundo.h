// Makes the calling thread batch work (SCHED_BATCH): it keeps its share of the processors, but
// does not take a processor from the window's thread when it wakes, and the window's thread,
// waking, is not kept waiting behind it as long. For the computing threads of long runs, so that
// on a busy machine the window's loop comes before them. Nothing changes when the system refuses.
#ifndef THREADDEFUNDO_H
#define THREADDEFUNDO_H

void threadDeFundo();

#endif
