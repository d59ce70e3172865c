// Who a user id is, as a refusal names the owner of a file: "usuario <name> (uid <n>)", or
// "uid <n>" when the system knows no name for it.
#ifndef TEXTODONO_H
#define TEXTODONO_H

#include <string>
#include <sys/types.h>

std::string textoDono(uid_t uid);

#endif
