// A folder opened for the writes into it, held by its descriptor from the check to the last
// write: whatever is done to the path meanwhile (the folder renamed, a link put in its place),
// the writes land in the folder that was opened, or fail there.
//
// The path is walked name by name, each opened without following a link; a link on the way is
// followed by hand, except a link in a folder everyone may write (with or without the sticky
// bit) that is neither the user's nor the folder's owner's: the opening is then refused, naming
// the link, its owner and the folder. The system's own protected_symlinks setting changes
// nothing of it.
#ifndef PASTAPRESA_H
#define PASTAPRESA_H

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

class PastaPresa {
public:
  // The folder at caminho ("": the working folder), opened for reading (its names listed, the
  // folder synced and locked) and as the base of the *at calls; -1 with errno when it cannot
  // be, and with recusa (when given) the reason when a link was refused (errno EACCES).
  static int abre(const std::string& caminho, std::string* recusa = nullptr);
  // Whose the entry l of the folder p is, when it is a link that may not be followed (see
  // above); empty when it may.
  static std::string donoAlheio(const struct stat& l, const struct stat& p);
  // The reason a link is refused: it names the link, its owner and the folder.
  static std::string razaoLigacao(const std::string& ligacao, const std::string& dono, const std::string& pasta);
  // Whether two descriptors or stats are of one folder.
  static bool mesma(const struct stat& a, const struct stat& b);
};

#endif
