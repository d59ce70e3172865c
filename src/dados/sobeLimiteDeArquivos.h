// Lets the process hold open as many files as the system allows it: the soft limit on open files
// raised to the hard one, as the program starts. A desktop's session often sets the soft limit at
// 1024, far below what its hard limit lets a program with many volumes and large projects use.
// Nothing depends on it: a project's save holds a few files open at once, whatever the limit.
// Descriptors past 1024 are safe here: the program and its libraries wait on them with poll,
// and the few that select on a descriptor (the display's) open it first, with a low number.
#ifndef SOBELIMITEDEARQUIVOS_H
#define SOBELIMITEDEARQUIVOS_H

// The soft limit in force after the raise (it stays as it was where it cannot be raised).
unsigned long long sobeLimiteDeArquivos();

#endif
