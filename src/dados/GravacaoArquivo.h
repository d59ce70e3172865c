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
// The file replaced is the one the path leads to: symbolic links are followed and stay links,
// except another user's link (neither the user's nor the superuser's) in a folder others can
// write, by its group or by everyone (the kernel's protected_symlinks rule, widened to every
// folder of the path, and applied whatever the system's own setting; the one walk of PastaPresa):
// the writing is then refused before it starts, naming the link and its owner. The file's folder is held from the check to the last write (PastaPresa):
// a folder swapped for another, or for a link, after the check changes nothing. An
// existing file that is not a regular file (a device, a pipe) cannot be replaced: it is written
// in place, each step still checked, opened without waiting; a pipe no one reads, and another
// user's pipe or device in such a shared folder, are refused.
//
// The file is a set of one (GravacaoConjunto): one writer at a time, its temporary unnamed while
// the file system allows it, the new data synced before it replaces an old file, the folder
// synced after (a new file's folder too, in grava); a sync that fails fails the writing. A writing may also be a member of a larger set (a DVP pair, a multi-part
// SEG-Y), which then puts every member in place as one.
// The replacement keeps the old file's owner, permissions, access list and extended attributes,
// and never grants more than the old file did; where the owner or group could not be kept, the
// writing is refused before it starts.
#ifndef GRAVACAOARQUIVO_H
#define GRAVACAOARQUIVO_H

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "GravacaoConjunto.h"

class GravacaoArquivo {
public:
  // A writing of the file at caminho, not started.
  explicit GravacaoArquivo(const std::string& caminho);
  // A writing of the file at caminho as a member of the set (which must be in the file's folder):
  // the set puts it in place (GravacaoConjunto::confirma) or drops it; substitui and abandona
  // leave it to the set.
  GravacaoArquivo(const std::string& caminho, GravacaoConjunto* conjunto);
  GravacaoArquivo(const GravacaoArquivo&) = delete;
  GravacaoArquivo& operator=(const GravacaoArquivo&) = delete;
  // A writing started and not put in place is abandoned.
  ~GravacaoArquivo();

  // Starts the writing (a writing started before is abandoned first): a new temporary beside
  // the file, with the old file's permissions, or the file itself when it exists and is not a
  // regular file. Answers a stream open for writing, which the caller writes and closes (fecha).
  // Throws ExcecaoAbrirArquivoGravacao naming the path when it cannot be made, when another
  // writer holds the file, or when the file could not be replaced at the end (impedimento).
  FILE* abre();
  // Puts the temporary, written and closed, in the file's place (GravacaoConjunto::confirma:
  // the new data synced first where it replaces an old file, whose blocks are let go off the
  // calling thread). Throws ExcecaoGravarArquivo naming the path when it cannot: the temporary
  // is then removed and the old file stays.
  void substitui();
  // Drops the writing: the temporary is removed (its blocks let go off the calling thread); the
  // old file stays as it was. A writing in place is left as written.
  void abandona();
  const std::string& getCaminho() const;
  // Told after every step of putting the file in place, when it is a set of its own (tests).
  void setObservador(GravacaoConjunto::Observador* observador);
  // Whether the writing goes to a temporary (false: written in place).
  bool temTemporario() const;
  // The file's folder, already opened and held by the caller since its check
  // (ArquivosDeSaida::prendePasta), that abre writes into (a copy of the descriptor) instead of
  // opening the path again: the file lands in the folder checked, whatever the path leads to
  // since. -1: abre opens the path.
  void usaPasta(int descritor);
  // The file now at its name in the folder held since abre (links not followed), as a later
  // reading knows it: 0, or the system's error number (EBADF before abre).
  int estadoNoLugar(struct stat* st) const;

  // Why a writing of caminho would be refused, known before anything is computed: a link that
  // is not followed (see above), a folder in
  // which the temporary cannot be made or which lets only a file's owner replace it, an old
  // file the user may not write or whose owner or group the new one could not keep, another
  // writer at work on it. The text of ExcecaoAbrirArquivoGravacao naming caminho and
  // the reason; empty when nothing stands in the way.
  static std::string impedimento(const std::string& caminho);

  // Writes the file through escreve (which answers false when it could not write what it
  // meant to). True when the file now holds what escreve wrote. False otherwise, with the
  // reason in erro when given: the text of ExcecaoAbrirArquivoGravacao or ExcecaoGravarArquivo,
  // naming caminho and the system's description of the error.
  static bool grava(const std::string& caminho, const std::function<bool(FILE*)>& escreve, std::string* erro = nullptr);
  // The path a write to caminho replaces: caminho with its symbolic links followed (also a
  // link to a file that does not exist yet), up to a link that may not be followed (see above);
  // caminho itself when it is no link.
  static std::string destino(const std::string& caminho);
  // The folder of a path ("." without one) and its last name.
  static std::string pastaDe(const std::string& caminho);
  static std::string nomeDe(const std::string& caminho);
  // Flushes, syncs (when asked) and closes a stream opened for writing: 0, or the number of the
  // first error met (a write that failed earlier counts: EIO when its number is lost).
  static int fecha(FILE* arquivo, bool sincroniza = true);

private:
  std::string caminho;
  std::string alvo; // the path with its links followed
  GravacaoConjunto* conjunto = nullptr;
  std::unique_ptr<GravacaoConjunto> proprio; // the set of this file alone
  GravacaoConjunto::Observador* observador = nullptr;
  bool aberta = false;
  bool noLugar = false;
  int pastaDoArquivo = -1; // the folder held since abre
  int pastaDada = -1;      // the caller's folder (usaPasta), a copy of its own

};

#endif
