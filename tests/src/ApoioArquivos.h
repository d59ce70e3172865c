// Files and folders of the tests, under the test output folder (TARN_TEST_OUTPUT): a folder of a
// test's own, and whole files written and read back.
#ifndef APOIOARQUIVOS_H
#define APOIOARQUIVOS_H

#include "ApoioTexto.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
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

// The path of a file of the test's own directly under the test output; a file left there by an
// earlier run is removed.
inline std::string arquivoDeTeste(const std::string& nome)
{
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

// The file's size in bytes, or -1 when it is missing.
inline int64_t tamanhoArquivo(const std::string& caminho)
{
  struct stat st;
  return stat(caminho.c_str(), &st) == 0 ? st.st_size : -1;
}

#endif
