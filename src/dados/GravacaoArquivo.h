// Writes one file whole or not at all. The bytes go into a temporary file of its own beside the
// file (same folder, so that putting it in place stays on one disk); every write, the flush and
// the close are checked, and only when all succeeded does the temporary take the file's place.
// A failure at any step (a full disk, a file-size limit, a folder that cannot be written)
// removes the temporary and leaves the old file byte for byte.
//
// Two ways: grava writes a small file (a horizon, a table) in one call, synced to the disk
// before it replaces the old one; an object of the class is a writing that lasts (a volume
// written trace by trace over a long run): abre makes the temporary, the writer writes and
// closes it, and substitui puts it in place, or abandona (also the destructor) drops it.
//
// The file replaced is the one the path leads to: symbolic links are followed and stay links.
// An existing file that is not a regular file (a device, a pipe) cannot be replaced: it is
// written in place, each step still checked.
#ifndef GRAVACAOARQUIVO_H
#define GRAVACAOARQUIVO_H

#include <cstdio>
#include <functional>
#include <string>

class GravacaoArquivo {
public:
  // A writing of the file at caminho, not started.
  explicit GravacaoArquivo(const std::string& caminho);
  GravacaoArquivo(const GravacaoArquivo&) = delete;
  GravacaoArquivo& operator=(const GravacaoArquivo&) = delete;
  // A writing started and not put in place is abandoned.
  ~GravacaoArquivo();

  // Starts the writing (a writing started before is abandoned first): a new temporary beside
  // the file, with the old file's permissions, or the file itself when it exists and is not a
  // regular file. An old file keeps its bytes, but its cached pages are given back at once (off
  // the calling thread), as the new file will need as many. Answers a stream open for writing,
  // which the caller writes and closes (fecha).
  // Throws ExcecaoAbrirArquivoGravacao naming the path when it cannot be made.
  FILE* abre();
  // Puts the temporary, written and closed, in the file's place. An old file gives up its name
  // in one step with the new one, and its blocks are let go off the calling thread (a volume of
  // gigabytes takes a while to free). Throws ExcecaoGravarArquivo naming the path when it
  // cannot: the temporary is then removed and the old file stays. Nothing is synced here.
  void substitui();
  // Drops the writing: the temporary is removed (its blocks let go off the calling thread); the
  // old file stays as it was. A writing in place is left as written.
  void abandona();
  const std::string& getCaminho() const;
  // Whether the writing goes to a temporary (false: written in place).
  bool temTemporario() const;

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

private:
  std::string caminho;
  std::string alvo;       // the path with its links followed
  std::string temporario; // empty: none pending
  bool noLugar = false;
};

#endif
