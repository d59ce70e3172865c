// The recovery copy of a project: what a save would have written when the program ended without
// the user's word (a signal, the display lost, the session's end), kept in one file beside the
// project, "<name>.pcq.recuperacao", never over the saved files.
//
// The file is one block: a mark line, the project's name, a checksum of the rest, then each file
// of the project (".pcq", ".grid", ".ocq") as its name, its size and its bytes. It is read whole
// into memory, and taken only when it is provably this program's copy of this project: a regular
// file (opened without following links and without blocking), owned by the user, one name only,
// bearing the mark, the name and a checksum that match, and holding only plain names of project
// files. Anything else is left where it is, untouched.
#ifndef COPIADERECUPERACAO_H
#define COPIADERECUPERACAO_H

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

class CopiaDeRecuperacao {
public:
  struct Arquivo {
    std::string nome;
    std::string conteudo;
  };
  enum Estado {
    AUSENTE,  // no file of that name
    VALIDA,   // read: this program's copy of the project
    RECUSADA  // something else is there (motivo says what), left alone
  };
  static const char* const SUFIXO;

  // The copy's path for the project nome in the folder pasta.
  static std::string caminho(const std::string& pasta, const std::string& nome);
  // The file's bytes for the project nome holding arquivos, and back. interpreta answers false
  // (with the reason) unless the bytes are whole and this program's, for that project.
  static std::string codifica(const std::string& nome, const std::vector<Arquivo>& arquivos);
  static bool interpreta(const std::string& bytes, const std::string& nome, std::vector<Arquivo>* arquivos,
                         std::string* motivo);

  // Writes the copy (whole, synced, in place of an older copy of this program); false with the
  // reason when it could not, or when something that is not such a copy holds the name.
  static bool grava(const std::string& pasta, const std::string& nome, const std::vector<Arquivo>& arquivos,
                    std::string* erro);
  // Reads the copy of the project, if there is one.
  Estado le(const std::string& pasta, const std::string& nome);
  // Removes the copy read by le (only that file: another one put under the name since is left).
  bool descarta();

  const std::vector<Arquivo>& getArquivos() const { return arquivos; }
  // The file of that name in the copy, opened for reading from memory; null when it holds none.
  FILE* abre(const std::string& nome) const;
  // When the copy was written; why it was refused.
  std::time_t getData() const { return data; }
  const std::string& getCaminho() const { return caminhoLido; }
  const std::string& getMotivo() const { return motivo; }

private:
  std::vector<Arquivo> arquivos;
  std::string caminhoLido;
  std::string motivo;
  std::time_t data = 0;
  unsigned long long dispositivo = 0, inode = 0;
};

#endif
