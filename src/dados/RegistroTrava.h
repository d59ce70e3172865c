// A set's lock "<nome>.trava": a flock held while a writer lives, and in the file, the writer's
// record of the names it made in the folder (named temporaries "t", names reserved for new
// members "r", each with its inode), so that the next taker removes those still what was made.
// A line is in the record, on the disk, before the name it records exists: "t <inode> <name>",
// "r <inode> <name>", the inode "-" where the file could not be made before its name.
// A lock file is written only through the descriptor that made it, by appending: a record to
// empty or to shorten is written into a new lock file made at the name instead (some file systems
// served through FUSE, fusefat, lose or refuse writes at the end of a file opened again, and
// cross their table when an open file is emptied and written again).
#ifndef REGISTROTRAVA_H
#define REGISTROTRAVA_H

#include <string>
#include <vector>

class RegistroTrava {
public:
  // The set's lock, taken without waiting: its descriptor, or -1 with the refusal's text (-2:
  // the lock file cannot be made here, errno set). novo: whether the lock file was made by this
  // call (empty, never opened before).
  static int pega(int pasta, const std::string& caminhoPasta, const std::string& nome, std::string* recusa,
                  bool* novo = nullptr);
  // The lock held in *fd taken again in a new lock file made at its name, holding the record
  // lines ficam (none: an empty record), on the disk: true, or false with the refusal's text
  // (the lock let go; another writer may have taken it meanwhile).
  static bool renova(int pasta, const std::string& caminhoPasta, const std::string& nome, int* fd,
                     const std::string& ficam, std::string* recusa);
  // Lets the lock go, its file removed.
  static void solta(int pasta, const std::string& nome, int* fd);
  // Lets the lock go, its file removed unless it holds a record of names made.
  static void deixa(int pasta, const std::string& nome, int* fd);
  // Appends to the record the name made (tipo "t" a temporary, "r" a reserved name) and the
  // inode of the open file descritor ("-" for -1: a name recorded before its file is made);
  // noDisco: synced, so that the name is known after a power cut once it exists. 0, or the
  // system's error number.
  static int registra(int trava, const char* tipo, const std::string& feito, int descritor, bool noDisco);
  // The names the record says were reserved for new members (an earlier writer's, not yet put
  // in place) that something stands at now; empty when the lock file is not the user's own.
  static std::vector<std::string> reservados(int pasta, const std::string& nome);
  // Why a writing would be refused (another writer holds the lock); empty when free.
  static std::string ocupado(const std::string& pasta, const std::string& nome);
  // The same, looked at in the folder dir already open (pasta only names it in the text).
  static std::string ocupado(int dir, const std::string& pasta, const std::string& nome);
  // The names an earlier writer recorded that are still the file it made removed. Returns the
  // lines the record must keep (the reserved names it could not prove: a reading keeps refusing
  // them; soReservas: only the reserved names are looked at, the rest kept), for renova; the
  // lock file itself is not written. The caller holds the lock.
  static std::string limpa(int pasta, int trava, bool soReservas = false);
  // The record's lines of reserved names that are none of postos (the names a finished list put
  // its new members at): names a writing cut before its own commit reserved, no members. Empty
  // when there are none.
  static std::string reservasFora(int trava, const std::vector<std::string>& postos);
};

#endif
