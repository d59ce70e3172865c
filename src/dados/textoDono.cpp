/*
 * Looks the id up in the user database; a failed lookup, including a record too long for 1024
 * bytes, gives the number alone.
 */
#include "textoDono.h"

#include <pwd.h>

std::string textoDono(uid_t uid)
{
  struct passwd p;
  struct passwd* achado = nullptr;
  char bloco[1024];
  if (::getpwuid_r(uid, &p, bloco, sizeof bloco, &achado) == 0 && achado != nullptr)
    return std::string("usuario ") + achado->pw_name + " (uid " + std::to_string(uid) + ")";
  return "uid " + std::to_string(uid);
}
