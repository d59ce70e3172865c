#include "threadDeFundo.h"

#include <sched.h>

void threadDeFundo()
{
  sched_param p{};
  p.sched_priority = 0;
  // On Linux the policy is the calling thread's own (0: the caller).
  sched_setscheduler(0, SCHED_BATCH, &p);
}
