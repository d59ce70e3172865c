// A set's list "<nome>.lista", the commit of a writing: a mark, the user's uid, one line per
// entry (temporary, member, the new file's identity, the old one's, tab-separated), and a
// checksum of all before it. A list of the first form (inodes only) is still read.
#ifndef LISTACONJUNTO_H
#define LISTACONJUNTO_H

#include "EntradaConjunto.h"
#include "NomesConjunto.h"

#include <string>
#include <vector>

class ListaConjunto {
public:
  // The list's text for these entries.
  static std::string texto(const std::vector<EntradaConjunto>& entradas);
  // The entries of a list's text, or the reason it is not this user's own list.
  static bool le(const std::string& texto, const std::string& nome, const NomesConjunto::Aceita& aceita,
                 std::vector<EntradaConjunto>* entradas, std::string* razao);
  // The set's list as found in the folder: 0 none, 1 read (a regular file of the user's with one
  // name, opened without following links nor blocking, whose text reads), -1 refused (recusa
  // says why, naming it).
  static int leDaPasta(int pasta, const std::string& caminhoPasta, const std::string& nome,
                       const NomesConjunto::Aceita& aceita, std::vector<EntradaConjunto>* entradas,
                       std::string* recusa);
};

#endif
