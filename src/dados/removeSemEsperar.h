// Lets a file go without waiting for the system to free its blocks. Removing the last name of a
// large file, or closing its last descriptor once it has no name, can take a long time (the
// system drops its cached pages and waits for those under way), which would hold the window's
// loop: here the name goes at once, and the file's last descriptor is closed on a short-lived
// thread of its own, where that time is spent (files under 64 MB are let go at once). The thread
// touches nothing else.
#ifndef REMOVESEMESPERAR_H
#define REMOVESEMESPERAR_H

// True when the name was removed (as std::remove).
bool removeSemEsperar(const char* caminho);
// Closes a descriptor of a file whose name is gone (-1 does nothing).
void fechaSemEsperar(int descritor);
// Gives the system back the cached pages of a large file that is about to be replaced, then
// closes the descriptor (-1 does nothing): the file keeps its bytes, and its pages no longer
// stand in the way of those of the file being written in its place. Dropping a gigabyte of
// pages takes tens of milliseconds, spent on the thread of its own.
void largaPaginasSemEsperar(int descritor);

#endif
