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
//
// The temporary has no name while it is written where the file system allows it (a process
// killed in mid-write leaves nothing behind); it gets one, "<file>.tmp-<pid>-<n>", only to be
// exchanged with the old file. Elsewhere it is so named from the start and holds a lock while
// it lives; each new writing of a file removes the temporaries of it that processes gone left.
// The replacement keeps the old file's owner, permissions, access list and extended attributes,
// and never grants more than the old file did.
#ifndef GRAVACAOARQUIVO_H
#define GRAVACAOARQUIVO_H

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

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
  // Throws ExcecaoAbrirArquivoGravacao naming the path when it cannot be made, or when the
  // file could not be replaced at the end (impedimento). Sets left halfway by processes gone
  // are put back whole first, and the temporaries of this file that they left are removed.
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

  // Puts several writings, written and closed, in their files' places as one: a crash or a
  // kill at any instant leaves every old file or every new one (a journal beside the first
  // file lists the exchanges until all are made; abre and recupera undo those of a process
  // gone). A failure puts the old files back, drops every temporary and throws
  // ExcecaoGravarArquivo naming the file that could not be replaced.
  static void substituiJuntas(const std::vector<GravacaoArquivo*>& gravacoes);
  // Puts back whole the old files of any set whose replacement a process gone left halfway in
  // the folder of caminho, and removes the temporaries of caminho that processes gone left.
  static void recupera(const std::string& caminho);
  // Why a writing of caminho would be refused, known before anything is computed: a folder in
  // which the temporary cannot be made or which lets only a file's owner replace it, an old
  // file the user may not write. The text of ExcecaoAbrirArquivoGravacao naming caminho and
  // the reason; empty when nothing stands in the way.
  static std::string impedimento(const std::string& caminho);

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
  // Gives the temporary a name of its own beside the file (an unnamed one is linked): 0, or
  // the error's number.
  int nomeia();

  std::string caminho;
  std::string alvo;       // the path with its links followed
  std::string temporario; // the temporary's name; empty while it has none
  // This writing's own descriptor of the temporary (-1: none pending): it keeps an unnamed
  // temporary alive after the writer closes its stream, and holds the lock that tells other
  // processes this temporary is still in use.
  int descritor = -1;
  bool noLugar = false;
};

#endif
