// The input files of the benchmarks: where they are, and made once when missing.
#ifndef APOIOMEDIDA_H
#define APOIOMEDIDA_H

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>

// The path in the environment variable when it is set, else the name in the temporary folder
// (TMPDIR, else /tmp).
inline std::string caminhoDeMedida(const char* variavel, const std::string& nome)
{
  const char* e = std::getenv(variavel);
  if (e != nullptr && e[0] != '\0')
    return e;
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/" + nome;
}

// Runs cria when the file is missing or has another size than the one given.
inline void garanteArquivo(const std::string& caminho, int64_t tamanho, const std::function<void()>& cria)
{
  struct stat st;
  if (stat(caminho.c_str(), &st) != 0 || st.st_size != tamanho)
    cria();
}

#endif
