// An Arquivo on the local disk, over a buffered standard stream.
#ifndef ARQUIVOLOCAL_H
#define ARQUIVOLOCAL_H

#include "Arquivo.h"

#include <cstdio>

class ArquivoLocal : public Arquivo {
public:
  // Keeps a copy of the name; nothing is opened yet.
  explicit ArquivoLocal(const char* nome);
  ArquivoLocal(const ArquivoLocal&) = delete;
  ArquivoLocal& operator=(const ArquivoLocal&) = delete;
  // Closes a stream still open.
  ~ArquivoLocal() override;

  // Mode 0 opens for reading (only a regular file, without waiting on what is at the name), 1
  // creates or truncates for writing; any other mode leaves the file closed. A stream still open
  // is closed first.
  bool abre(int modo) override;
  bool fecha() override;
  bool fim() override;
  const char* getNome() const override;
  bool esvazia() override;
  // A line ending in "\r\n" comes back ending in "\n", as in text mode.
  char* leLinha(char* buffer, int capacidade) override;
  bool escreveTexto(const char* texto) override;
  int le(void* buffer, int tamanhoElemento, int quantidade) override;
  int escreve(const void* buffer, int tamanhoElemento, int quantidade) override;
  bool posiciona(int deslocamento, int origem) override;
  // -1 when the position does not fit an int (files beyond 2 GB: use posicao64).
  int posicao() override;
  void rebobina() override;
  // The name and the system's words for the first read error since the opening or the rewind.
  std::string getFalha() const override;

private:
  // Keeps the error number of a read the stream has marked as failed (the first one).
  void notaFalha(int erro);

  char* nome;
  FILE* stream;
  int erroLeitura = 0;
};

#endif
