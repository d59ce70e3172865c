// A folder opened for the writes into it, held by its descriptor from the check to the last
// write: whatever is done to the path meanwhile (the folder renamed, a link put in its place),
// the writes land in the folder that was opened, or fail there.
//
// Every path the program is given is walked the one way (here): name by name, each opened
// without following a link, from the descriptor of the folder before it. A link met on the way
// is followed by hand only when its owner is the user or the superuser, or when no other user
// can write the folder it sits in (neither its group nor the world): anyone else's link there
// may have been put by someone other than whoever made the path, to lead the user elsewhere.
// Such a link is refused, naming the link, its owner and the folder. The system's own
// protected_symlinks setting changes nothing of it.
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
  // The file at caminho opened with flags (O_NOFOLLOW added: the last name too is followed only
  // by the walk, under its rule); -1 with errno, and the reason of a refused link as abre.
  static int abreArquivo(const std::string& caminho, int flags, std::string* recusa = nullptr);
  // The file at relativo inside the folder held at pasta, following no link at all (not even a
  // folder's) and never leaving the folder (".." is refused: EACCES): a file of a project held
  // since its open is the one of that folder, whatever was done to any path meanwhile. -1 with
  // errno (ELOOP for a link).
  static int abreDentro(int pasta, const std::string& relativo, int flags);
  // The first link of the path that the walk would refuse, named (razaoLigacao); empty when
  // none, also when the path ends before it (a file yet to be made).
  static std::string ligacaoRecusada(const std::string& caminho);
  // Whose the link l in the folder p is, when it may not be followed (see above); empty when
  // it may.
  static std::string donoAlheio(const struct stat& l, const struct stat& p);
  // The reason a link is refused: it names the link, its owner and the folder.
  static std::string razaoLigacao(const std::string& ligacao, const std::string& dono, const std::string& pasta);
  // Whether two descriptors or stats are of one folder.
  static bool mesma(const struct stat& a, const struct stat& b);
};

#endif
