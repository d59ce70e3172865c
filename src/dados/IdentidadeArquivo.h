// What makes a file the one a reader checked: its device, its inode, its size and the time its
// content last changed. A volume records it for each file it checked when it read their
// description, and each later reading compares the file it opens with it: another file put at
// the name (a new writing of the pair, a copy) or the same file written again is refused by
// name instead of being read through a description that is not its own.
#ifndef IDENTIDADEARQUIVO_H
#define IDENTIDADEARQUIVO_H

#include <cstdint>
#include <string>

#include <sys/stat.h>

class IdentidadeArquivo {
public:
  // None recorded: every file is taken.
  IdentidadeArquivo() = default;
  explicit IdentidadeArquivo(const struct stat& st);

  bool isConhecida() const;
  // Whether the file with this status is the one recorded (always, when none is).
  bool confere(const struct stat& st) const;
  // The refusal of a reading of the file at caminho, whose status is st, that is not the one
  // recorded when descricao was read: what changed, named.
  std::string textoMudanca(const std::string& caminho, const std::string& descricao, const struct stat& st) const;

private:
  bool conhecida = false;
  uint64_t dispositivo = 0;
  uint64_t inode = 0;
  int64_t tamanho = 0;
  int64_t segundos = 0;
  long nanossegundos = 0;
};

#endif
