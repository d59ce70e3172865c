// The lock that keeps one writer at a time in a project folder, so that two copies of the
// program never save into one folder together.
//
// The lock is an flock on a small file of the folder (ARQUIVO), taken without waiting: the
// kernel releases it when its holder closes it or dies, so a killed program never locks the user
// out. The holder writes its machine and process into the file, for the message another copy
// shows; it removes the file when it lets the lock go.
//
// The folder itself is flocked for the length of one save (exclusive) or of one read-only load
// (shared), so that a reader never sees a save half done.
#ifndef TRAVAPROJETO_H
#define TRAVAPROJETO_H

#include <string>

class TravaProjeto {
public:
  enum Estado {
    OBTIDA,      // this object holds the folder
    OCUPADA,     // another writer holds it
    INDISPONIVEL // no lock here: the file cannot be made (no such folder, a read-only disk) or
                 // the file system has no locks
  };
  // The lock file's name in the folder.
  static const char* const ARQUIVO;

  // Tries once, without waiting.
  explicit TravaProjeto(const std::string& pasta);
  TravaProjeto(const TravaProjeto&) = delete;
  TravaProjeto& operator=(const TravaProjeto&) = delete;
  // Removes the lock file, then lets the lock go (only when held).
  ~TravaProjeto();

  Estado getEstado() const;
  // Who holds the lock when OCUPADA, as "máquina X, processo N"; empty when not known.
  const std::string& getDono() const;

  // The project's folder, held since the lock was tried (NomesConjunto::abrePasta): the saves
  // go into it. -1 when it could not be opened (a link that may not be followed on the way).
  int getPasta() const;

  // Waits until the folder itself (the one held, pastaPresa, when given) is flocked, shared or
  // exclusive; answers the descriptor for liberaPasta, or -1 when the folder cannot be flocked
  // (then nothing waited).
  static int travaPasta(const std::string& pasta, bool exclusiva, int pastaPresa = -1);
  static void liberaPasta(int descritor);

private:
  void escreveDono();
  static std::string leDono(int descritor);

  int descritor = -1;
  int pastaPresa = -1;
  Estado estado = INDISPONIVEL;
  std::string dono;
};

#endif
