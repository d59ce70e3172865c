// The lock that keeps one writer at a time in a project folder, so that two copies of the
// program never save into one folder together.
//
// The lock is an flock on a small file of the folder (ARQUIVO), taken without waiting: the
// kernel releases it when its holder closes it or dies, so a killed program never locks the user
// out. An flock does not cross every way of reaching a folder (two FUSE mounts of one folder, two
// machines on a shared disk each keep their own), so the file's text names its holder as well:
// machine, process, the process's start (from /proc) and the system's boot. The file is made whole
// under a name of its own and then linked at ARQUIVO, which fails when the name is taken: two
// programs never both make it. A program that finds another's file holds the lock only when that
// file names no live holder: on this machine, a process gone or started since (a reused number),
// or a boot before this one; another machine's holder is taken as alive. Only a stale file is
// replaced, and only its own file is removed at the end (never one found by name). A save asks
// first whether the file at the name is still the one held (perdida): where the flock does not
// reach, a program that found the name free holds the folder too, and the save is refused.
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
  // While OBTIDA: empty as long as the file at ARQUIVO is still the one this object holds;
  // otherwise what stands at the name now (nothing, another program's file). A program that
  // reaches the folder where this flock does not (another mount, another machine) and finds the
  // name free makes its own file there and holds the folder too: a save is then refused.
  std::string perdida() const;

  // The project's folder, held since the lock was tried (NomesConjunto::abrePasta): the saves
  // go into it. -1 when it could not be opened (a link that may not be followed on the way).
  int getPasta() const;

  // Waits until the folder itself (the one held, pastaPresa, when given) is flocked, shared or
  // exclusive; answers the descriptor for liberaPasta, or -1 when the folder cannot be flocked
  // (then nothing waited).
  static int travaPasta(const std::string& pasta, bool exclusiva, int pastaPresa = -1);
  static void liberaPasta(int descritor);

private:
  // The file made under nomeTemporario put at ARQUIVO: linked where the name is free, or over a
  // stale file (substitui). True when the name leads to it, the lock then held.
  bool tomaNome(int temporaria, const std::string& nomeTemporario, bool substitui);
  static std::string leDono(int descritor);

  int descritor = -1;
  int pastaPresa = -1;
  // The file at ARQUIVO is the one this object made (removed at the end only then).
  bool feita = false;
  Estado estado = INDISPONIVEL;
  std::string dono;
};

#endif
