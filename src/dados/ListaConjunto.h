// A set's list "<nome>.lista", the commit of a writing: a mark, the user's uid, one line per
// entry (temporary, member, the new file's identity, the old one's, tab-separated), and a
// checksum of all before it. A list of the first form (inodes only) is still read.
#ifndef LISTACONJUNTO_H
#define LISTACONJUNTO_H

#include "EntradaConjunto.h"
#include "NomesConjunto.h"

#include <string>
#include <sys/stat.h>
#include <vector>

class ListaConjunto {
public:
  // The list's text for these entries.
  static std::string texto(const std::vector<EntradaConjunto>& entradas);
  // The entries of a list's text, or the reason it is not this user's own list.
  static bool le(const std::string& texto, const std::string& nome, const NomesConjunto::Aceita& aceita,
                 std::vector<EntradaConjunto>* entradas, std::string* razao);
  // The set's list at the name arquivo (the list's, or the user's own: NomesConjunto) as found
  // in the folder: 0 none, 1 read (a regular file of the user's with one name, opened without
  // following links nor blocking, whose text reads), 2 another user's file that records no change
  // of this user's (alheiaInofensiva: recusa names it, nothing read), -1 refused (recusa says why,
  // naming it).
  static int leDaPasta(int pasta, const std::string& caminhoPasta, const std::string& nome, const std::string& arquivo,
                       const NomesConjunto::Aceita& aceita, std::vector<EntradaConjunto>* entradas,
                       std::string* recusa);
  // Whether what stands at the name arquivo in the folder (not followed; s, when given, is what
  // stands there as opened) is a file of another user that cannot have changed this user's files
  // there: the folder lets a file be replaced or removed only by its owner or the folder's (the
  // sticky bit), and that user is neither this one, nor the folder's owner, nor the superuser.
  // Such a file at a list's name is no commit of this user's set: it is neither read nor acted on,
  // and it keeps neither a reading nor a writing out (the writer's list takes the user's own
  // name). aviso: the text naming it.
  static bool alheiaInofensiva(int pasta, const std::string& caminhoPasta, const std::string& nome,
                               const std::string& arquivo, const struct stat* s, std::string* aviso);
};

#endif
