// The words of DVP descriptions and of the project text of a DVP file: a word read or copied
// cut to its field, a "key = value" line, and the folder a description's samples file is named
// from.
#ifndef PALAVRASDVP_H
#define PALAVRASDVP_H

#include <cstddef>
#include <cstdio>
#include <string>

class PalavrasDVP {
public:
  // Copies a word into a fixed field, cut to fit, in lower or upper case.
  static void copia(char* destino, size_t tamanho, const char* origem, bool maiusculas);
  // One word (up to white space) into a buffer of `tamanho` bytes; the rest of a longer word is
  // passed over, so that the next read starts at the next word. False at the end of input.
  static bool le(FILE* f, char* destino, size_t tamanho);
  // A "key = value" line of a description, each word cut to its buffer.
  static bool leChaveValor(FILE* f, char* chave, size_t tamanhoChave, char* valor, size_t tamanhoValor);
  // The path up to and including its last '/' or '\' ("" without one).
  static std::string pastaComSeparador(const std::string& caminho);
};

#endif
