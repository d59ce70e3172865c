// The recovery copy of a project: what a save would write, kept while the work is unsaved (kept
// up to date as the user works, and at an end without the user's word), in one file beside the
// project, "<name>.pcq.recuperacao", never over the saved files. Where it cannot be kept there
// (another user's file at its name or at its lock, a folder the user cannot write), it is kept in
// the user's state folder under a name tied to the project's folder (caminhoNoEstado).
//
// The project's folder is the one held since the project was opened (pastaPresa, a descriptor):
// the copy beside the project is written, read, compared with the saved files and removed in
// that folder, by its name there, never through the project's path again; -1 where none is held
// (the path is then opened once, PastaPresa::abre). The state folder's copy is named after the
// held folder's identity (device and inode), so that a folder renamed while open still finds it.
//
// The file is one block: a mark line, the project's name, a checksum of the rest, the saved state
// the copy was taken from (its base: a checksum of the saved project's files, its folder's
// identity and when it was saved), then each file of the project (".pcq", ".grid", ".ocq") as its
// name, its size and its bytes. A copy written before the base was recorded reads with an unknown
// base: it is whole, but nothing says which save it continues. It is read whole
// into memory, and taken only when it is provably this program's copy of this project: a regular
// file (opened without following links and without blocking), owned by the user, one name only,
// bearing the mark, the name and a checksum that match, and holding only plain names of project
// files. Anything else is left where it is, untouched.
#ifndef COPIADERECUPERACAO_H
#define COPIADERECUPERACAO_H

#include "GravacaoConjunto.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class CopiaDeRecuperacao {
public:
  struct Arquivo {
    std::string nome;
    std::string conteudo;
  };
  // The shared bytes of a file of a snapshot. Each text's count of owners lies with the others',
  // apart from the bytes: a snapshot of the whole list shares every unchanged text, and the counts
  // it touches for that are then a few hundred pages for a project of thousands of objects, not
  // one page a text.
  static std::shared_ptr<const std::string> novoTexto(std::string conteudo);
  // A file of a snapshot of the project (what a save would write). Its bytes are never changed
  // once made: the snapshots that follow share an unchanged object's text instead of copying it,
  // and the copy's writer reads them on its own thread without a lock.
  struct Pedaco {
    Pedaco() = default;
    Pedaco(std::string nome, std::string conteudo) : nome(std::move(nome)), texto(novoTexto(std::move(conteudo))) {}
    Pedaco(std::string nome, std::shared_ptr<const std::string> texto) : nome(std::move(nome)), texto(std::move(texto)) {}
    const std::string& conteudo() const { return *texto; }
    std::string nome;
    std::shared_ptr<const std::string> texto; // never null
  };
  enum Estado {
    AUSENTE,  // no file of that name
    VALIDA,   // read: this program's copy of the project
    RECUSADA  // something else is there (motivo says what), left alone
  };
  static const char* const SUFIXO;

  // The saved state of a project: a checksum of its saved files (the project file, its grid, the
  // objects' files it lists, then the seeds' file, each by name and bytes), its folder's identity
  // (device and inode) and when it was saved (the newest of those files' times, in seconds).
  // Unknown (conhecida false) when the saved project could not be read, and for a copy that does
  // not record it.
  struct Base {
    Base() : conhecida(false), soma(0), dispositivo(0), inode(0), data(0) {}
    bool conhecida;
    uint64_t soma;
    uint64_t dispositivo, inode;
    int64_t data;
    // The same save of the same folder: only then may a copy taken from one be applied over the
    // other. Never for an unknown base.
    bool mesmaQue(const Base& outra) const
    {
      return conhecida && outra.conhecida && soma == outra.soma && dispositivo == outra.dispositivo &&
             inode == outra.inode;
    }
    // The folder alone is the same (a project of that folder, whatever its save).
    bool mesmaPasta(const Base& outra) const
    {
      return conhecida && outra.conhecida && dispositivo == outra.dispositivo && inode == outra.inode;
    }
  };
  // The base of the project nome as it is saved in the folder pasta (the one held, pastaPresa)
  // now.
  static Base baseDoSalvo(const std::string& pasta, const std::string& nome, int pastaPresa = -1);

  // Whether a writing under way is still wanted: asked between blocks of bytes and, holding trava
  // (when given), once more right before the copy takes its name, the name taken still holding
  // it: whoever removes the copy under trava knows that no older writing lands after.
  // A test's observer (none in the program) hears each step of the writing, as the set writer's do.
  struct Vigia {
    std::function<bool()> vale;
    std::mutex* trava = nullptr;
    GravacaoConjunto::Observador* observador = nullptr;
  };

  // The copy's path for the project nome in the folder pasta.
  static std::string caminho(const std::string& pasta, const std::string& nome);
  // The user's state folder for the program: "$XDG_STATE_HOME/tarn" (an absolute path), else
  // "$HOME/.local/state/tarn"; empty when neither can be told.
  static std::string pastaDeEstado();
  // The copy's path in the state folder for the project nome in the folder pasta (the one held,
  // pastaPresa): the project's name (cut to fit), for the user's eyes, and a mark of the folder's
  // identity, its device and inode, which a rename of the folder keeps; empty without a state
  // folder or when the folder cannot be opened.
  static std::string caminhoNoEstado(const std::string& pasta, const std::string& nome, int pastaPresa = -1);
  // Where earlier versions kept it: a checksum of the folder's full path (the held folder's name
  // as the system tells it now). Such a copy is taken only when it records this folder as its
  // base (see Base::mesmaPasta); empty as above.
  static std::string caminhoNoEstadoPeloNome(const std::string& pasta, const std::string& nome, int pastaPresa = -1);
  // The file's bytes for the project nome holding arquivos, taken from the saved state base, and
  // back. interpreta answers false (with the reason) unless the bytes are whole and this
  // program's, for that project; *lida (when given) is the base the copy records (unknown for a
  // copy that records none).
  static std::string codifica(const std::string& nome, const std::vector<Arquivo>& arquivos,
                              const Base& base = Base());
  static std::string codifica(const std::string& nome, const std::vector<Pedaco>& pedacos,
                              const Base& base = Base());
  static bool interpreta(const std::string& bytes, const std::string& nome, std::vector<Arquivo>* arquivos,
                         std::string* motivo, Base* lida = nullptr);

  // Writes the copy (whole, synced, in place of an older copy of this program); false with the
  // reason when it could not, or when something that is not such a copy holds the name.
  static bool grava(const std::string& pasta, const std::string& nome, const std::vector<Arquivo>& arquivos,
                    std::string* erro, const Base& base = Base());
  // The same at the path caminho, of the bytes codifica gave; false also when vigia (if any) no
  // longer wants it (erro then empty), nothing changed. With pasta (a folder held, >= 0), the
  // file is caminho's last name in that folder, caminho only naming it for the user; the same
  // for removeSeFor and leEm.
  static bool gravaEm(const std::string& caminho, const std::string& bytes, std::string* erro,
                      const Vigia* vigia = nullptr, int pasta = -1);
  // Removes the file at caminho when it is a whole copy of the project nome (le answers VALIDA):
  // true when it was removed or nothing is there; anything else is left as it is.
  static bool removeSeFor(const std::string& caminho, const std::string& nome, int pasta = -1);
  // Reads the copy of the project, if there is one; leEm at the path caminho.
  Estado le(const std::string& pasta, const std::string& nome);
  Estado leEm(const std::string& caminho, const std::string& nome, int pasta = -1);
  // Removes the copy read by le (only that file: another one put under the name since is left).
  bool descarta();
  // Moves the copy read by le out of the copy's name, to a free name beside it (the copy's name
  // followed by ".anterior" and, when taken, a number), so that no later copy or save of the
  // project replaces or removes it; true with that path in destino. Only that file is moved.
  bool poeAParte(std::string* destino, std::string* erro);

  const std::vector<Arquivo>& getArquivos() const { return arquivos; }
  // The file of that name in the copy, opened for reading from memory; null when it holds none.
  FILE* abre(const std::string& nome) const;
  // When the copy was written; why it was refused.
  std::time_t getData() const { return data; }
  // Written after the other copy read (by their modification times).
  bool maisNovaQue(const CopiaDeRecuperacao& outra) const;
  const std::string& getCaminho() const { return caminhoLido; }
  // The saved state the copy was taken from (unknown for a copy that does not record it).
  const Base& getBase() const { return base; }
  const std::string& getMotivo() const { return motivo; }

private:
  std::vector<Arquivo> arquivos;
  Base base;
  std::string caminhoLido;
  // The folder the copy was read in (a copy of the descriptor given to leEm), where descarta and
  // poeAParte act; null: caminhoLido as a path.
  std::shared_ptr<const int> pastaLida;
  std::string motivo;
  std::time_t data = 0;
  long dataNs = 0;
  unsigned long long dispositivo = 0, inode = 0;
};

#endif
