// What the program's own bookkeeping files (a set's list, a project's recovery copy) use to tell
// that a file is whole and theirs: a checksum of the bytes, the rule for a plain name of a folder,
// which names a project save writes, and a folder's sync that says whether it worked.
#ifndef SELO_H
#define SELO_H

#include <cstddef>
#include <cstdint>
#include <string>

class Selo {
public:
  // FNV-1a of 64 bits, from the standard offset basis: what a recovery copy carries.
  static const uint64_t BASE = 14695981039346656037ULL;
  // The offset basis a set's list has always been sealed from (a digit short of the standard
  // one): a list left committed by any version is read back with it.
  static const uint64_t BASE_LISTA = 1469598103934665603ULL;

  // The FNV-1a checksum of the bytes, from the basis given.
  static uint64_t soma(const char* bytes, size_t tamanho, uint64_t base = BASE);
  static uint64_t soma(const std::string& texto, uint64_t base = BASE);
  // The checksum as 16 lowercase hexadecimal digits.
  static std::string hexa(uint64_t soma);

  // A plain name of a folder: not empty, not "." nor "..", at most NAME_MAX bytes, no '/', and
  // nothing a set's records cannot hold (caractereQueNaoCabe). A backslash is a character of the
  // name here, as the system takes it.
  static bool nomeSimples(const std::string& nome);
  // The first character of the name that a set's list and lock record cannot hold, as a refusal
  // names it ("uma tabulacao", "uma quebra de linha": they separate the fields and entries; '/'
  // and NUL no file name holds); empty when there is none.
  static std::string caractereQueNaoCabe(const std::string& nome);
  // Whether a save of a project writes a file of this name: a project file, its grid or an
  // object's file (".pcq", ".grid", ".ocq").
  static bool ehArquivoDoProjeto(const std::string& nome);

  // Syncs the folder's entries to the disk: 0, or the system's error number.
  static int sincronizaPasta(int descritor);
  static int sincronizaPasta(const std::string& pasta);
};

#endif
