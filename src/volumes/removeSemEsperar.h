// Removes a file without waiting for the system to let go of its blocks. Removing the last name
// of a large file that is still being written to the disk can take a long time (the system
// drops its cached pages and waits for those under way), which would hold the window's loop:
// here the name goes at once, and the file's last descriptor is closed on a short-lived thread
// of its own, where that time is spent (files under 64 MB are removed at once). The thread
// touches nothing else.
#ifndef REMOVESEMESPERAR_H
#define REMOVESEMESPERAR_H

// True when the name was removed (as std::remove).
bool removeSemEsperar(const char* caminho);

#endif
