// What a new file takes from the file it replaces: owner, group, extended attributes (its
// access list among them) and permissions.
#ifndef ATRIBUTOSDOANTIGO_H
#define ATRIBUTOSDOANTIGO_H

#include <sys/stat.h>

class AtributosDoAntigo {
public:
  // Given from antigo (whose status is existente) to fd. 0, or the system's error number where
  // the owner, the group or permissions that grant no more cannot be kept.
  static int copia(int fd, int antigo, const struct stat& existente);
};

#endif
