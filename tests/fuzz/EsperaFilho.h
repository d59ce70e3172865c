// Waits for a child process of a fuzz target. libFuzzer's timer (-timeout) raises SIGALRM every
// half a timeout through a handler that does not restart the call it interrupts: a plain waitpid
// then fails with EINTR while the child still runs, and the target would take it for a child
// lost, or go on to its next input with the child still writing in the folder.
#ifndef ESPERAFILHO_H
#define ESPERAFILHO_H

#include <cerrno>
#include <sys/types.h>
#include <sys/wait.h>

// waitpid(filho, estado, 0), again as long as a signal interrupts it.
inline pid_t esperaFilho(pid_t filho, int* estado)
{
  pid_t r;
  do
    r = waitpid(filho, estado, 0);
  while (r < 0 && errno == EINTR);
  return r;
}

#endif
