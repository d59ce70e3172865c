// Files of the fuzz targets that read volume files from disk: a folder of the process's own for
// its fixtures and inputs, whole files written and read back, and what a writer puts into a
// stream.
#ifndef PASTADOPROCESSO_H
#define PASTADOPROCESSO_H

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include "PastaTemporaria.h"

// A folder of this process, "<nome>_<pid>" in the temporary folder, emptied and removed when the
// process ends; "" when it cannot be made. Called once per process.
inline std::string pastaDoProcesso(const std::string& nome)
{
  static std::string pasta;
  pasta = pastaTemporaria() + "/" + nome + "_" + std::to_string(getpid());
  if (mkdir(pasta.c_str(), 0700) != 0 && errno != EEXIST)
    return "";
  std::atexit([] {
    if (DIR* d = opendir(pasta.c_str())) {
      while (const dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
          std::remove((pasta + "/" + e->d_name).c_str());
      closedir(d);
    }
    rmdir(pasta.c_str());
  });
  return pasta;
}

// What is left of the stream, from its position to its end.
inline std::string restoDe(FILE* f)
{
  std::string s;
  char b[4096];
  size_t n;
  while ((n = std::fread(b, 1, sizeof b, f)) > 0)
    s.append(b, n);
  return s;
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

// Writes the bytes as the whole file; false when it cannot be created.
inline bool gravaArquivo(const std::string& caminho, const std::string& conteudo)
{
  FILE* f = std::fopen(caminho.c_str(), "wb");
  if (f == nullptr)
    return false;
  std::fwrite(conteudo.data(), 1, conteudo.size(), f);
  std::fclose(f);
  return true;
}

// What the writer puts into a stream, as text ("" when no stream can be had).
inline std::string textoEscrito(const std::function<void(FILE*)>& escreve)
{
  char* texto = nullptr;
  size_t tamanho = 0;
  FILE* f = open_memstream(&texto, &tamanho);
  if (f == nullptr)
    return "";
  escreve(f);
  std::fclose(f);
  std::string s(texto, tamanho);
  std::free(texto);
  return s;
}

#endif
