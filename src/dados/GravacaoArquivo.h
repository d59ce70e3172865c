// Writes one file whole or not at all. The text goes into a temporary file of its own beside the
// file (same folder, so that the rename stays on one disk); every write, the flush, the sync and
// the close are checked, and only when all succeeded is the temporary renamed over the old
// file. A failure at any step (a full disk, a file-size limit, a folder that cannot be written)
// removes the temporary and leaves the old file byte for byte.
//
// The file replaced is the one the path leads to: symbolic links are followed and stay links.
// An existing file that is not a regular file (a device, a pipe) cannot be replaced by a rename:
// it is written in place, each step still checked.
#ifndef GRAVACAOARQUIVO_H
#define GRAVACAOARQUIVO_H

#include <cstdio>
#include <functional>
#include <string>

class GravacaoArquivo {
public:
  // Writes the file through escreve (which answers false when it could not write what it
  // meant to). True when the file now holds what escreve wrote. False otherwise, with the
  // reason in erro when given: the text of ExcecaoAbrirArquivoGravacao or ExcecaoGravarArquivo,
  // naming caminho and the system's description of the error.
  static bool grava(const std::string& caminho, const std::function<bool(FILE*)>& escreve, std::string* erro = nullptr);
  // The path a write to caminho replaces: caminho with its symbolic links followed (also a
  // link to a file that does not exist yet); caminho itself when it is no link.
  static std::string destino(const std::string& caminho);
  // Flushes, syncs (when asked) and closes a stream opened for writing: 0, or the number of the
  // first error met (a write that failed earlier counts: EIO when its number is lost).
  static int fecha(FILE* arquivo, bool sincroniza = true);
};

#endif
