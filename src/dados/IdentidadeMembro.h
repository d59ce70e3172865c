// A file as a set's list knows it: which inode, how many bytes, a checksum of its first and
// last bytes (what survives where inode numbers do not), and where the file system tells it, its
// birth (birth time and inode generation: what tells a file from a later one given the same
// inode number). Written in a list as "<inode>:<bytes>:<checksum>[:<birth>]", or "-" for no
// file.
#ifndef IDENTIDADEMEMBRO_H
#define IDENTIDADEMEMBRO_H

#include <cstdint>
#include <string>

class IdentidadeMembro {
public:
  bool existe = false;
  uint64_t inode = 0;
  uint64_t tamanho = 0;
  uint64_t pontas = 0;
  uint64_t nascimento = 0; // 0: not told by the file system

  std::string texto() const;
  static bool le(const std::string& texto, IdentidadeMembro* id);
  // The identity of an open regular file: 0, or the system's error number.
  static int de(int fd, IdentidadeMembro* id);
  // The identity of what stands at the name (links not followed): none when nothing does. 0, or
  // the system's error number.
  static int doNome(int pasta, const std::string& nome, IdentidadeMembro* id);
  // Whether two identities are one file (on a file system that keeps inode numbers, also the
  // same inode; where both know their birth, also the same birth).
  static bool mesma(const IdentidadeMembro& a, const IdentidadeMembro& b, bool inodesFixos);
  // Whether mesma proves the file the one recorded, not a later file alike in every field it
  // compares: the same inode, and the same birth, on a file system that keeps both.
  static bool provada(const IdentidadeMembro& registrada, const IdentidadeMembro& atual, bool inodesFixos);
  // Whether the folder's file system keeps a file's inode number (not FAT, exFAT nor FUSE).
  static bool inodesFixos(int pasta);
  // Whether the name (links not followed) still holds the open file: not a file put there since.
  static bool nomeDoArquivo(int pasta, const std::string& nome, int fd);
  // Reads n bytes at the offset into texto; false with errno when it cannot.
  static bool leEm(int fd, uint64_t inicio, uint64_t n, std::string* texto);
};

#endif
