// Puts a set of files of one folder in place whole: a DVP pair, a multi-part SEG-Y with its
// description, a project's files, or one file alone. A kill, a crash or a power cut at any
// instant leaves the set whole old, whole new, or refused with a message naming it; old data is
// never let go while the new set is not whole.
//
// One writer per set: inicia takes the set's lock ("<nome>.trava", a flock held while the writer
// lives; a second writer is refused with a message). The lock file is also the writer's record
// of the names it made in the folder (named temporaries, names reserved for new members): the
// next writer removes those, and only those, that are still what was made. Each member is written
// to a temporary of its own in the set's folder (unnamed while the file system allows it, else
// "<membro>.tmp-<marca>" under a flock). A set may have tens of thousands of members, more than
// the files a process may hold open: the writer holds the descriptors of a few temporaries only.
// Once its stream is closed, an older one is named, synced and let go, and known from then on
// by its name and by what it was (device, inode, size and checksum), looked at again without
// following links wherever the commit needs the file written. confirma puts them in place forward:
//   1. where an old file would be replaced, the new data is synced first; every temporary is
//      named, and every member's name that does not exist yet is reserved (an empty file of
//      the user's), so that no one can take it before the renames;
//   2. a list of the renames and removals, marked, with its owner, the identity of each new file
//      and of each file it replaces or removes, and a checksum of its content, is written,
//      synced and renamed to a free "<nome>.lista" (the commit), once every temporary's name is
//      seen to still hold the file written (a file put at one since is named and left there);
//      where another user's file that can record no change of this user's files stands at that
//      name (ListaConjunto::alheiaInofensiva), the list takes the user's own "<nome>.lista.<uid>";
//   3. every temporary is renamed over its member, the old names that the new set drops are
//      removed, the folder is synced (a replacement is on disk once reported done);
//   4. the record of names made is cleared and the list removed.
// A failure of any step before the commit (a sync's included) leaves the old set and removes the
// temporaries; after it, the list stays for the next taker and the refusal names what failed.
// A set without old files waits for no sync; a set of one file needs no list. The names of the
// lock and the list fit a name's limit: a set's name too long for the suffix is cut short and
// marked with its checksum.
//
// Whoever next takes the set (a writer's inicia, a reader's LeituraConjunto::verificaLeitura) finishes a list
// that is provably its own: a regular file of the folder owned by the user with one name only,
// opened without following links and without blocking, with the mark and a checksum that
// matches, naming only plain names that the set accepts; each entry is acted on only for the file
// it recorded, a temporary looked at again just before its rename (a member or a temporary
// replaced since is named, never overwritten, renamed nor removed). Where the file
// system makes inode numbers up at each mount (FAT), a file is known by its size and a checksum
// of its first and last bytes. Anything else (a list of another user, one cut short by a power
// cut, a journal of an older version of the program) is left where it is and named in the
// refusal; nothing outside the folder is ever touched, and every operation is relative to the
// folder's descriptor. Another user's file at the list's name that cannot have changed this
// user's files (in a folder with the sticky bit) is neither read nor acted on, and keeps no one
// out: it is named to the taker (recupera's aviso), and the user's own list is looked for at the
// user's own name.
//
// This class is the writer and its commit; beside it: ListaConjunto (the list's format, reading
// and check), RegistroTrava (the lock and its record of names made), IdentidadeMembro (a file's
// identity), RecuperacaoConjunto (the finishing of a list left committed), NomesConjunto (the
// set's own names and the texts naming what stands at one), AtributosDoAntigo (what a new file
// keeps of the old one).
#ifndef GRAVACAOCONJUNTO_H
#define GRAVACAOCONJUNTO_H

#include "IdentidadeMembro.h"
#include "NomesConjunto.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct EntradaConjunto;

class GravacaoConjunto {
public:
  // Which plain names of the folder may be members of the set (the list's own names aside).
  using Aceita = NomesConjunto::Aceita;
  // Told after every step that changes the folder (a temporary made or closed, a name reserved,
  // the list put in place, each rename or removal), numbered from 1 for each set. Tests stop a
  // writing or a reading there; the program passes none.
  class Observador {
  public:
    virtual ~Observador() = default;
    virtual void aposPasso(int passo) = 0;
  };

  // The set named nome (a plain name) in the folder pasta; aceita null: only the members opened.
  GravacaoConjunto(const std::string& pasta, const std::string& nome, Aceita aceita = nullptr,
                   Observador* observador = nullptr);
  GravacaoConjunto(const GravacaoConjunto&) = delete;
  GravacaoConjunto& operator=(const GravacaoConjunto&) = delete;
  // A set not put in place is abandoned.
  ~GravacaoConjunto();

  // Takes the set for this writer: the lock, then a list left committed by this user finished,
  // then the names recorded by an earlier writer that are still what it made removed. Throws
  // ExcecaoAbrirArquivoGravacao naming what stands in the way (another writer, a list or journal
  // not provably this user's, a lock file that is not the user's own).
  void inicia();
  // A new temporary of the member (a plain name of the folder), opened for writing (the caller
  // writes and closes the stream). An old file's owner, group, permissions, access list and
  // extended attributes go to the temporary; where the owner or the group cannot be kept, the
  // member is refused. Throws ExcecaoAbrirArquivoGravacao naming the member; or, when an earlier
  // member's temporary, let go, could not be named or synced, ExcecaoGravarArquivo naming that
  // member (the set is then dropped, as by a failure of confirma before its commit).
  FILE* abre(const std::string& membro);
  // Puts every member written in place as one (see above), then removes the old names listed
  // in obsoletos (plain names the set accepts). Throws ExcecaoGravarArquivo naming the file:
  // before the commit the temporaries go and the old set stays; after it the list stays for the
  // next taker to finish, and the text says where the new files are.
  void confirma(const std::vector<std::string>& obsoletos = {});
  // Drops the temporaries and lets the set go; the old files stay as they were.
  void abandona();
  // Counts a step of this set (abre's callers closing a temporary count theirs here).
  void passo();
  // The folder, already opened and held by the caller (NomesConjunto::abrePasta), that inicia
  // takes (a copy of the descriptor) instead of opening the path again: the writes land in the
  // folder the caller checked, whatever the path leads to since. -1: inicia opens the path.
  void usaPasta(int descritor);
  // The folder this set writes into while it is taken (-1 before inicia).
  int getDescritorPasta() const;

  bool isIniciado() const;
  const std::string& getPasta() const;
  const std::string& getNome() const;
  // The path of a member (the folder joined with the name).
  std::string caminho(const std::string& membro) const;

  // What a writer's inicia does, with nothing written after: the lock taken and let go, a list of
  // this user's finished, the names an earlier writer made removed. Empty when done; otherwise
  // the refusal's text (nothing touched).
  // pastaPresa: the folder held by the caller (see usaPasta), or -1.
  // aviso: the text naming another user's file left unread at the list's name (see above).
  static std::string recupera(const std::string& pasta, const std::string& nome, const Aceita& aceita,
                              Observador* observador = nullptr, int pastaPresa = -1, std::string* aviso = nullptr);
  // Why a writing of the set would be refused before any work (another writer holds it); empty
  // when nothing stands in the way. Text of ExcecaoAbrirArquivoGravacao's kind.
  static std::string ocupado(const std::string& pasta, const std::string& nome);
  // The most bytes a temporary adds to its member's name.
  static size_t tamanhoMaximoSufixo();
  // The folder joined with a name.
  static std::string junta(const std::string& pasta, const std::string& nome);

private:
  struct Membro {
    std::string nome;
    std::string temporario; // empty while unnamed
    int descritor = -1;     // this writer's own, locked; -1 once let go (solta)
    int doChamador = -1;    // the descriptor of the stream abre answered (the caller's)
    // What the temporary was when its descriptor was let go: it is known again by its name.
    uint64_t dispositivo = 0;
    IdentidadeMembro escrito;
  };
  int nomeia(Membro& m);
  void soltaEscritos();
  int solta(Membro& m);
  bool ehOEscrito(const Membro& m) const;
  int registra(const char* tipo, const std::string& feito, int descritor, bool noDisco);
  int reserva(const std::string& membro, int* fd);
  std::vector<std::string> obsoletosDe(const std::vector<std::string>& pedidos) const;
  bool substituiAlgum(const std::vector<std::string>& obsoletos) const;
  std::vector<EntradaConjunto> preparaEntradas(const std::vector<std::string>& obsoletos, bool substitui);
  void reservaNomes(std::vector<EntradaConjunto>& entradas);
  void escreveLista(const std::vector<EntradaConjunto>& entradas, bool substitui);
  void poeNoLugar(const std::vector<EntradaConjunto>& entradas, bool comLista, bool substitui);
  [[noreturn]] void falhaAntes(const std::string& arquivo, int erro);
  [[noreturn]] void falhaDepois(const std::string& texto);
  void soltaTrava();
  void largaMembros(bool remove);

  std::string pasta;
  std::string nome;
  Aceita aceita;
  Observador* observador = nullptr;
  int passos = 0;
  int descritorPasta = -1;
  int pastaDada = -1; // the caller's folder (usaPasta), a copy of its own
  int descritorTrava = -1;
  std::vector<Membro> membros;
  std::vector<size_t> presos; // the members whose descriptor is held, oldest first
  std::vector<std::string> reservados; // names this writer reserved in confirma
  std::string recusa;                  // the text of inicia's last refusal
  std::string aviso;                   // another user's file inicia found at the list's name, named
  std::string listaUsada;              // the name the commit put the list at
};

#endif
