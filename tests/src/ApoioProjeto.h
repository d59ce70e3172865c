// Project folders of the tests: a clean folder, its whole content to compare byte for byte
// before and after an action, and small objects to fill a project with.
#ifndef APOIOPROJETO_H
#define APOIOPROJETO_H

#include "ApoioArquivos.h"
#include "Lut1D.h"

#include <cstdlib>
#include <dirent.h>
#include <map>
#include <string>
#include <sys/stat.h>

// The test's folder under the test output, emptied.
inline std::string pastaDeProjetoLimpa(const std::string& nome)
{
  std::string p = pastaDeTeste(nome);
  std::system(("rm -rf '" + p + "'/* '" + p + "'/.[!.]*").c_str());
  return p;
}

// Every file of a folder (hidden ones included) with its bytes; a sub-folder is listed with the
// text "<pasta>".
inline std::map<std::string, std::string> conteudoDaPasta(const std::string& pasta)
{
  std::map<std::string, std::string> m;
  DIR* d = opendir(pasta.c_str());
  while (dirent* e = d != nullptr ? readdir(d) : nullptr) {
    const std::string n = e->d_name;
    if (n == "." || n == "..")
      continue;
    struct stat st;
    const std::string caminho = pasta + "/" + n;
    m[n] = stat(caminho.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? "<pasta>" : leArquivo(caminho);
  }
  if (d != nullptr)
    closedir(d);
  return m;
}

// The folder made with every missing folder above it (paths of any length).
inline bool criaPastas(const std::string& pasta)
{
  for (size_t p = pasta.find('/', 1); p != std::string::npos; p = pasta.find('/', p + 1))
    mkdir(pasta.substr(0, p).c_str(), 0777);
  mkdir(pasta.c_str(), 0777);
  struct stat st;
  return stat(pasta.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

inline Lut1D* novaLut1D(const std::string& nome, int marca = 60)
{
  Lut1D* l = new Lut1D(256);
  l->setNome(nome.c_str());
  l->insereMarca(marca, 0.25f, 0.5f, 0.75f);
  return l;
}

#endif
