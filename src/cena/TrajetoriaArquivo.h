// A well trajectory read from a text file through an Arquivo (local or remote). Line 1: a mark
// character, then the well's name (one word); line 2 ignored; every further non-blank line one
// point: a mark character, then five to seven numbers, of which the first five are column 1,
// column 2, the vertical position (its absolute value kept), x and y.
#ifndef TRAJETORIAARQUIVO_H
#define TRAJETORIAARQUIVO_H

#include "Trajetoria.h"

class Arquivo;

class TrajetoriaArquivo : public Trajetoria {
public:
  // Takes the file and reads it. A file that does not open, that has no point line, or whose
  // point line holds fewer than five numbers throws ExcecaoLerArquivo.
  explicit TrajetoriaArquivo(Arquivo* arquivo);
  // Deletes the file.
  ~TrajetoriaArquivo() override;
  // Does nothing: the table is read once.
  void recarrega() override;

private:
  void leTrajetoria();
  Arquivo* arquivo;
};

#endif
