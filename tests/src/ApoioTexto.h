// Small helpers of the text-persistence tests: streams made from and read into strings.
#ifndef APOIOTEXTO_H
#define APOIOTEXTO_H

#include <cstdio>
#include <functional>
#include <string>

// A temporary stream holding the text, positioned at its start (closed by the caller).
inline FILE* streamDe(const std::string& texto)
{
  FILE* f = std::tmpfile();
  std::fwrite(texto.data(), 1, texto.size(), f);
  std::rewind(f);
  return f;
}

// The rest of the stream from its current position.
inline std::string restoDe(FILE* f)
{
  std::string texto;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
    texto.append(buffer, n);
  return texto;
}

// Everything the function writes into a stream.
inline std::string textoEscrito(const std::function<void(FILE*)>& escreve)
{
  FILE* f = std::tmpfile();
  escreve(f);
  std::fflush(f);
  std::rewind(f);
  std::string texto = restoDe(f);
  std::fclose(f);
  return texto;
}

// The text with the first occurrence of de replaced by para (unchanged without one).
inline std::string substitui(std::string texto, const std::string& de, const std::string& para)
{
  size_t p = texto.find(de);
  if (p != std::string::npos)
    texto.replace(p, de.size(), para);
  return texto;
}

#endif
