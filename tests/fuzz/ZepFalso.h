// An in-process remote repository for the fuzz targets: the client interfaces over files held
// in memory, so that the remote files' readers meet arbitrary replies without a server.
#ifndef ZEPFALSO_H
#define ZEPFALSO_H

#include "zepapi/Exception.h"
#include "zepapi/ZEPFile.h"
#include "zepapi/ZEPFileSystem.h"
#include "zepapi/ZEPProject.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>

// The files of one project, by path.
using ArquivosFalsos = std::map<std::string, std::string>;

// Returns a new[] array that the receiver owns. The extra byte carries the terminator, so an empty
// string still gives a valid one-byte array.
inline char* copiaFalsa(const std::string& s)
{
  char* c = new char[s.size() + 1];
  std::memcpy(c, s.c_str(), s.size() + 1);
  return c;
}

// A handle holds only a path, a position and a mode. The bytes are looked up in the shared map at
// each call, so two handles on one path move independently over the same data.
class ArquivoFalso : public zepapi::ZEPFile {
public:
  ArquivoFalso(std::shared_ptr<ArquivosFalsos> a, const std::string& c) : arquivos(std::move(a)), caminho(c) {}
  char* getPath() override { return copiaFalsa(caminho); }
  // The parent is "." whatever the path, and it is built without looking in the map.
  zepapi::ZEPFile* getParent() override { return new ArquivoFalso(arquivos, "."); }
  zepapi::ZEPProject* getProject() override { throw falha(); }
  bool canRead() override { return true; }
  bool canWrite() override { return false; }
  int getMode() override { return modo; }
  bool isDirectory() override { return false; }
  char* getFileType() override { return copiaFalsa("DVP"); }
  int getNumFiles() override { return 0; }
  zepapi::ZEPFile* getFile(int) override { throw falha(); }
  // Only the mode is recorded: the position stays where it was, and reading does not depend on the
  // mode.
  void open(int m) override { modo = m; }
  void close() override { modo = 0; }
  // Copies what is left, up to n bytes, and advances by that much. With 10 bytes and the position
  // at 8, asking for 4 gives 2, and the next call gives 0.
  int read(int n, char* buffer, int) override
  {
    const std::string& d = dados();
    // A seek may leave the position past the end, so this test must come before the subtraction
    // below, which would otherwise go negative.
    if (n <= 0 || posicao < 0 || posicao >= static_cast<long>(d.size()))
      return 0;
    const int r = static_cast<int>(std::min<long>(n, static_cast<long>(d.size()) - posicao));
    std::memcpy(buffer, d.data() + posicao, static_cast<size_t>(r));
    posicao += r;
    return r;
  }
  int size() override { return static_cast<int>(dados().size()); }
  void resize(int) override { throw falha(); }
  int write(const char*, int, int) override { throw falha(); }
  void seek(int d, int origem) override
  {
    // An origin other than the start or the current position counts from the end: with 10 bytes, d
    // = -4 leads to 6.
    long base = origem == zepapi::FROM_START ? 0 : origem == zepapi::FROM_CURRENT ? posicao : static_cast<long>(dados().size());
    // Refused before the position is assigned, so a failed seek leaves it unchanged.
    if (base + d < 0)
      throw falha();
    posicao = base + d;
  }
  int tell() override { return static_cast<int>(posicao); }
  bool eof() override { return posicao >= static_cast<long>(dados().size()); }
  void destroy() override {}

private:
  const std::string& dados() const
  {
    // Static because a reference to it is returned; a path absent from the map thus reads as an
    // empty file.
    static const std::string vazio;
    auto it = arquivos->find(caminho);
    return it != arquivos->end() ? it->second : vazio;
  }
  // Exceptions are thrown as pointers, so handlers must catch a pointer.
  static zepapi::Exception* falha() { return new zepapi::Exception("ArquivoFalso", "", "recusado"); }

  std::shared_ptr<ArquivosFalsos> arquivos;
  std::string caminho;
  long posicao = 0;
  int modo = 0;
};

class ProjetoFalso : public zepapi::ZEPProject {
public:
  explicit ProjetoFalso(std::shared_ptr<ArquivosFalsos> a) : arquivos(std::move(a)) {}
  char* getId() override { return copiaFalsa("proj:falso"); }
  char* getUser() override { return copiaFalsa("u"); }
  zepapi::ZEPFile* getRootFile() override { return new ArquivoFalso(arquivos, "."); }
  int getNumOpenedFiles() override { return 0; }
  int getMaxOpenedFiles() override { return 1; }
  // Unlike the root, a path must match a key of the map exactly.
  zepapi::ZEPFile* getFile(const char* c) override
  {
    if (arquivos->count(c) == 0)
      throw new zepapi::Exception("ProjetoFalso", "", "inexistente");
    return new ArquivoFalso(arquivos, c);
  }
  bool fileExists(const char* c) override { return arquivos->count(c) != 0; }
  // Changes are accepted without effect, so the map stays as the target filled it.
  void renameFile(const char*, const char*) override {}
  void copyFile(const char*, const char*) override {}
  void moveFile(const char*, const char*) override {}
  void deleteFile(const char*) override {}
  zepapi::ZEPFile* createFile(const char*, const char*, const char*) override { return nullptr; }
  zepapi::ZEPFile* createDirectory(const char*) override { return nullptr; }
  void destroy() override {}

private:
  std::shared_ptr<ArquivosFalsos> arquivos;
};

// One user "u" with password "p" and one project "proj:falso" (also reached as "falso").
class SistemaFalso : public zepapi::ZEPFileSystem {
public:
  explicit SistemaFalso(std::shared_ptr<ArquivosFalsos> a) : arquivos(std::move(a)) {}
  char* getSeparatorChar() override { return copiaFalsa("/"); }
  int getMaxReadKb() override { return 1; }
  int getMaxWriteKb() override { return 1; }
  int getNumOpenedProjects() override { return 0; }
  int getMaxOpenedProjects() override { return 1; }
  zepapi::UserProject* getProjectsFromOthers(const char*, const char*, int*) override { return nullptr; }
  char** getProjects(const char*, const char*, int*) override { return nullptr; }
  // All three strings must match exactly. Either project name gives the same project, whose id is
  // "proj:falso".
  zepapi::ZEPProject* openProject(const char* u, const char* s, const char* p) override
  {
    if (std::strcmp(u, "u") != 0 || std::strcmp(s, "p") != 0 ||
        (std::strcmp(p, "proj:falso") != 0 && std::strcmp(p, "falso") != 0))
      throw new zepapi::Exception("SistemaFalso", "", "recusado");
    return new ProjetoFalso(arquivos);
  }
  zepapi::ZEPProject* openProjectFromOthers(const char* u, const char* s, const char*, const char* p) override
  {
    return openProject(u, s, p);
  }

private:
  // Shared with the projects and files opened from here, so the map lives as long as the last of
  // them.
  std::shared_ptr<ArquivosFalsos> arquivos;
};

#endif
