// Project folders of the tests: a clean folder, its whole content to compare byte for byte
// before and after an action, and small objects to fill a project with.
#ifndef APOIOPROJETO_H
#define APOIOPROJETO_H

#include "ApoioArquivos.h"
#include "CopiaDeRecuperacao.h"
#include "Lut1D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <iterator>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The test's folder under the test output, emptied.
inline std::string pastaDeProjetoLimpa(const std::string& nome)
{
  std::string p = pastaDeTeste(nome);
  std::system(("rm -rf '" + p + "'/* '" + p + "'/.[!.]*").c_str());
  return p;
}

// The running test's own clean folder: its suite and name follow nome, so that the tests of a
// program that runs them side by side never share one.
inline std::string pastaDoTesteLimpa(const std::string& nome)
{
  const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string s = nome;
  if (t != nullptr)
    s += std::string("_") + t->test_suite_name() + "_" + t->name();
  std::replace(s.begin(), s.end(), '/', '_');
  return pastaDeProjetoLimpa(s);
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

// What a folder holds, each entry by its kind: a file by its bytes and owner, a link by its
// target, a pipe or a folder by its kind alone (read, a pipe would wait for a writer).
inline std::map<std::string, std::string> entradasDaPasta(const std::string& pasta)
{
  std::map<std::string, std::string> m;
  std::vector<std::string> nomes;
  if (DIR* d = opendir(pasta.c_str())) {
    while (const dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        nomes.push_back(e->d_name);
    closedir(d);
  }
  for (const std::string& nome : nomes) {
    const std::string c = pasta + "/" + nome;
    struct stat st;
    if (lstat(c.c_str(), &st) != 0)
      continue;
    char alvo[4096] = "";
    if (S_ISLNK(st.st_mode))
      m[nome] = "link " + std::string(alvo, static_cast<size_t>(std::max<ssize_t>(0, readlink(c.c_str(), alvo, sizeof alvo))));
    else if (S_ISREG(st.st_mode))
      m[nome] = leArquivo(c) + " uid " + std::to_string(st.st_uid);
    else
      m[nome] = "mode " + std::to_string(st.st_mode & S_IFMT);
  }
  return m;
}

// The folder's files as the project's saves and loads see them: without the lock of the program
// that holds it, and without the recovery copy it keeps as the user works (and that writer's lock).
inline std::map<std::string, std::string> arquivosDoProjeto(const std::string& pasta)
{
  std::map<std::string, std::string> m = conteudoDaPasta(pasta);
  m.erase(".projeto.trava");
  for (auto i = m.begin(); i != m.end();) {
    const std::string& n = i->first;
    const auto terminaEm = [&](const std::string& fim) {
      return n.size() >= fim.size() && n.compare(n.size() - fim.size(), fim.size(), fim) == 0;
    };
    i = terminaEm(".pcq.recuperacao") || terminaEm(".pcq.recuperacao.trava") ? m.erase(i) : std::next(i);
  }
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

// The seeds of the project that the recovery copy at the path holds (as the program would read
// it), -1 when it holds no copy the program would take.
inline int sementesDaCopia(const std::string& caminho, const std::string& nome)
{
  CopiaDeRecuperacao c;
  if (c.leEm(caminho, nome) != CopiaDeRecuperacao::VALIDA)
    return -1;
  for (const CopiaDeRecuperacao::Arquivo& a : c.getArquivos())
    if (a.nome == "sementes.ocq") {
      int n = -1;
      std::sscanf(a.conteudo.c_str(), "Numero_de_sementes = %d", &n);
      return n;
    }
  return -1;
}

inline Lut1D* novaLut1D(const std::string& nome, int marca = 60)
{
  Lut1D* l = new Lut1D(256);
  l->setNome(nome.c_str());
  l->insereMarca(marca, 0.25f, 0.5f, 0.75f);
  return l;
}

#endif
