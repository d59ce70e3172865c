// Puts a set of files of one folder in place whole: a DVP pair, a multi-part SEG-Y with its
// description, a project's files, or one file alone. A kill, a crash or a power cut at any
// instant leaves the set whole old, whole new, or refused with a message naming it; old data is
// never let go while the new set is not whole.
//
// One writer per set: inicia takes the set's lock ("<nome>.trava", a flock held while the writer
// lives; a second writer is refused with a message). Each member is written to a temporary of
// its own in the set's folder (unnamed while the file system allows it, else
// "<membro>.tmp-<marca>" under a flock). confirma puts them in place forward:
//   1. where an old file would be replaced, the new data is synced first;
//   2. a list of the renames, marked, with its owner and a checksum of its content, is written,
//      synced and renamed to "<nome>.lista" (the commit);
//   3. every temporary is renamed over its member, the old names that the new set drops are
//      removed, the folder is synced (a replacement is on disk once reported done);
//   4. the list is removed.
// A set without old files waits for no sync; a set of one file needs no list.
//
// Whoever next takes the set (a writer's inicia, a reader's verificaLeitura) finishes a list
// that is provably its own: a regular file of the folder owned by the user, opened without
// following links and without blocking, with the mark and a checksum that matches, naming only
// plain names that the set accepts. Anything else (a list of another user, one cut short by a
// power cut, a journal of an older version of the program) is left where it is and named in the
// refusal; nothing outside the folder is ever touched, and every operation is relative to the
// folder's descriptor. Temporaries of the set that are the user's own and whose lock no one
// holds are removed by the next writer.
#ifndef GRAVACAOCONJUNTO_H
#define GRAVACAOCONJUNTO_H

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class GravacaoConjunto {
public:
  // Which plain names of the folder may be members of the set (the list's own names aside).
  using Aceita = std::function<bool(const std::string& nome)>;

  // The set named nome (a plain name) in the folder pasta; aceita null: only the members opened.
  GravacaoConjunto(const std::string& pasta, const std::string& nome, Aceita aceita = nullptr);
  GravacaoConjunto(const GravacaoConjunto&) = delete;
  GravacaoConjunto& operator=(const GravacaoConjunto&) = delete;
  // A set not put in place is abandoned.
  ~GravacaoConjunto();

  // Takes the set for this writer: the lock, then a list left committed by this user finished,
  // the user's own temporaries no writer holds removed. Throws ExcecaoAbrirArquivoGravacao
  // naming what stands in the way (another writer, a list or journal not provably this user's).
  void inicia();
  // A new temporary of the member (a plain name of the folder), opened for writing (the caller
  // writes and closes the stream). An old file's owner, permissions, access list and extended
  // attributes go to the temporary. Throws ExcecaoAbrirArquivoGravacao naming the member.
  FILE* abre(const std::string& membro);
  // Puts every member written in place as one (see above), then removes the old names listed
  // in obsoletos (plain names the set accepts). Throws ExcecaoGravarArquivo naming the file:
  // before the commit the temporaries go and the old set stays; after it the list stays for the
  // next taker to finish.
  void confirma(const std::vector<std::string>& obsoletos = {});
  // Drops the temporaries and lets the set go; the old files stay as they were.
  void abandona();

  bool isIniciado() const;
  const std::string& getPasta() const;
  const std::string& getNome() const;
  // The path of a member (the folder joined with the name).
  std::string caminho(const std::string& membro) const;

  // Before a reading of the set: a list a writer of this user left committed is finished. Throws
  // ExcecaoLerArquivo naming what was found when the set may be mixed and cannot be made whole
  // (a list or journal not provably this user's, a writer at work, a folder the user cannot
  // write). Nothing to do: returns at once.
  static void verificaLeitura(const std::string& pasta, const std::string& nome, const Aceita& aceita);
  // What a writer's inicia does, with nothing written after: the lock taken and let go, a list of
  // this user's finished, the user's own temporaries no writer holds removed. Empty when done;
  // otherwise the refusal's text (nothing touched).
  static std::string recupera(const std::string& pasta, const std::string& nome, const Aceita& aceita);
  // Why a writing of the set would be refused before any work (another writer holds it); empty
  // when nothing stands in the way. Text of ExcecaoAbrirArquivoGravacao's kind.
  static std::string ocupado(const std::string& pasta, const std::string& nome);
  // The most bytes a temporary adds to its member's name.
  static size_t tamanhoMaximoSufixo();
  // The folder joined with a name.
  static std::string junta(const std::string& pasta, const std::string& nome);
  // Called after every step that changes the folder (a temporary made or closed, the list put
  // in place, each rename or removal), numbered from 1; null for none. Tests stop a save there.
  static void setAposPasso(void (*funcao)(int passo));
  // Counts a step (abre's callers closing a temporary count theirs here).
  static void passo();

private:
  struct Membro {
    std::string nome;
    std::string temporario; // empty while unnamed
    int descritor = -1;     // this writer's own, locked
  };
  int nomeia(Membro& m);
  void soltaTrava();
  void largaMembros(bool remove);

  std::string pasta;
  std::string nome;
  Aceita aceita;
  int descritorPasta = -1;
  int descritorTrava = -1;
  std::vector<Membro> membros;
  std::string recusa; // the text of inicia's last refusal
};

#endif
