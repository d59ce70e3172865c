// The temporary folder of the fuzz targets' files: the one TMPDIR names, else /tmp.
#ifndef PASTATEMPORARIA_H
#define PASTATEMPORARIA_H

#include <cstdlib>
#include <string>

inline std::string pastaTemporaria()
{
  const char* pasta = std::getenv("TMPDIR");
  return pasta != nullptr && pasta[0] != '\0' ? pasta : "/tmp";
}

#endif
