// Files and folders of the tests, under the test output folder (TARN_TEST_OUTPUT): a folder of a
// test's own, whole files written and read back, the bytes of a folder, and a full disk (a
// file-size limit) for a while.
#ifndef APOIOARQUIVOS_H
#define APOIOARQUIVOS_H

#include "ApoioTexto.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <iterator>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

// A folder of its own under the test output, made when missing.
inline std::string pastaDeTeste(const std::string& nome)
{
  std::string p = std::string(TARN_TEST_OUTPUT) + "/" + nome;
  mkdir(TARN_TEST_OUTPUT, 0777);
  mkdir(p.c_str(), 0777);
  return p;
}

// The path of a file of the test's own directly under the test output (made when the test is
// the build's first to write there); a file left there by an earlier run is removed.
inline std::string arquivoDeTeste(const std::string& nome)
{
  mkdir(TARN_TEST_OUTPUT, 0777);
  std::string c = std::string(TARN_TEST_OUTPUT) + "/" + nome;
  std::remove(c.c_str());
  return c;
}

// Writes the bytes as the whole file; a file that cannot be created fails the test.
inline void escreveArquivo(const std::string& caminho, const std::string& conteudo)
{
  FILE* f = std::fopen(caminho.c_str(), "wb");
  ASSERT_NE(f, nullptr) << caminho;
  std::fwrite(conteudo.data(), 1, conteudo.size(), f);
  std::fclose(f);
}

// The whole file ("" when it cannot be read).
inline std::string leArquivo(const std::string& caminho)
{
  FILE* f = std::fopen(caminho.c_str(), "rb");
  if (f == nullptr)
    return "";
  std::string s = restoDe(f);
  std::fclose(f);
  return s;
}

// The file's values of type T (in machine order), as many as it holds whole.
template <class T>
std::vector<T> leValores(const std::string& caminho)
{
  const std::string b = leArquivo(caminho);
  std::vector<T> v(b.size() / sizeof(T));
  std::memcpy(v.data(), b.data(), v.size() * sizeof(T));
  return v;
}

// Every name of the folder (links not followed) with the bytes it leads to.
inline std::map<std::string, std::string> bytesDaPasta(const std::string& pasta)
{
  std::map<std::string, std::string> m;
  if (DIR* d = opendir(pasta.c_str())) {
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        m[e->d_name] = leArquivo(pasta + "/" + e->d_name);
    closedir(d);
  }
  return m;
}

// The files of the folder as bytesDaPasta gives them, less the lock files of sets being written
// ("<output>.trava", empty: held while a writer lives, and left by a writer killed until the
// output is next written or read).
inline std::map<std::string, std::string> bytesSemTravas(const std::string& pasta)
{
  std::map<std::string, std::string> m = bytesDaPasta(pasta);
  for (auto i = m.begin(); i != m.end();)
    i = i->first.size() > 6 && i->first.compare(i->first.size() - 6, 6, ".trava") == 0 && i->second.empty()
            ? m.erase(i)
            : std::next(i);
  return m;
}

// While it lives, this process may write no file beyond the given size: a write past it fails
// as on a full disk (the signal the system sends for it is ignored).
class LimiteDeTamanho {
public:
  explicit LimiteDeTamanho(rlim_t bytes)
  {
    anterior = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &original);
    struct rlimit novo = original;
    novo.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &novo);
  }
  ~LimiteDeTamanho()
  {
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, anterior);
  }

private:
  struct rlimit original;
  void (*anterior)(int);
};

// The names in a folder that a writing left as temporaries (".tmp-" in them).
inline std::vector<std::string> temporariosEm(const std::string& pasta)
{
  std::vector<std::string> nomes;
  if (DIR* d = opendir(pasta.c_str())) {
    while (dirent* e = readdir(d))
      if (std::strstr(e->d_name, ".tmp-") != nullptr)
        nomes.push_back(e->d_name);
    closedir(d);
  }
  return nomes;
}

// The file's size in bytes, or -1 when it is missing.
inline int64_t tamanhoArquivo(const std::string& caminho)
{
  struct stat st;
  return stat(caminho.c_str(), &st) == 0 ? st.st_size : -1;
}

#endif
