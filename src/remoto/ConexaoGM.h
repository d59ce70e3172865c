// The connection of a project to the remote repository: the server, port, user and password
// the user typed, the broker started once per run, and the file-system client over the
// repository's address. It lists the user's remote projects and opens a remote file as a
// byte-stream file.
#ifndef CONEXAOGM_H
#define CONEXAOGM_H

#include <string>

class ArquivoGM;

namespace zepapi {
class ZEPFileSystem;
}

class ConexaoGM {
public:
  // Empty texts and no file system.
  ConexaoGM();
  // Starts the broker (once per run), builds the file-system client and asks once for the
  // user's projects (a refusal is ignored). A client exception of the file system's
  // construction (zepapi::Exception*) leaves the constructor; the caller deletes it. So does a
  // server that does not answer the first request in time: its server message names the server.
  ConexaoGM(const char* servidor, const char* porta, const char* usuario, const char* senha);
  ConexaoGM(const ConexaoGM&) = delete;
  ConexaoGM& operator=(const ConexaoGM&) = delete;
  virtual ~ConexaoGM();

  // The names of the user's projects (new[] texts in a new[] array; the caller deletes the
  // texts, then the array) and their count; null after any failure.
  char** getProjetos(int* n);
  // The file at the path in the named project, over its own open project; a leading "/" is
  // dropped. A failed read of the file names the project, the path as given and the server.
  // Null after any failure.
  ArquivoGM* abreArquivo(const char* projeto, const char* caminho);
  // Still owned by the connection.
  zepapi::ZEPFileSystem* getSistemaArquivos();

  const char* getServidor() const { return servidor.c_str(); }
  const char* getPorta() const { return porta.c_str(); }
  const char* getUsuario() const { return usuario.c_str(); }
  const char* getSenha() const { return senha.c_str(); }

private:
  std::string servidor;
  std::string porta;
  std::string usuario;
  std::string senha;
  zepapi::ZEPFileSystem* sistemaArquivos = nullptr;
};

#endif
