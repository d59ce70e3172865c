// The program's abstract byte-stream file: open, read, write, position and close one named
// file. Line readers work through it, so the same reader serves a local file and a file of the
// remote repository. No operation throws: failures come back as false, null or short counts.
// A read that fails is not the end of the file: getFalha tells one from the other.
#ifndef ARQUIVO_H
#define ARQUIVO_H

#include <string>

class Arquivo {
public:
  virtual ~Arquivo();

  // Mode 0 reading, 1 writing; true when open.
  virtual bool abre(int modo) = 0;
  virtual bool fecha() = 0;
  // A read has met the end of the file.
  virtual bool fim() = 0;
  virtual const char* getNome() const = 0;
  // Pushes buffered output to the file.
  virtual bool esvazia() = 0;
  // One line, newline included, at most capacidade - 1 characters, zero-terminated; the buffer,
  // or null at the end or on failure.
  virtual char* leLinha(char* buffer, int capacidade) = 0;
  // Writes the text without adding anything.
  virtual bool escreveTexto(const char* texto) = 0;
  // Whole elements read / written.
  virtual int le(void* buffer, int tamanhoElemento, int quantidade) = 0;
  virtual int escreve(const void* buffer, int tamanhoElemento, int quantidade) = 0;
  // Origin 0 the start, 1 the end, any other value the current position.
  virtual bool posiciona(int deslocamento, int origem) = 0;
  // The current position in bytes from the start.
  virtual int posicao() = 0;
  // Back to the start, clearing the end-of-file and error state.
  virtual void rebobina() = 0;
  // Empty while no read has failed since the file was opened or rewound (a read that gave
  // nothing met the end); otherwise, for the user, the file named and what failed (the system's
  // or the server's words).
  virtual std::string getFalha() const = 0;
};

#endif
