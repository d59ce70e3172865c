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
  // Takes the file, reads it whole and deletes it: the table is read once, and the well keeps
  // nothing of its file (a remote file is ended on the service by the thread that read it, never
  // by the deletion of the well, on the window's loop). A file that does not open, a read that
  // fails part way (the file's own account of it, with the file named), no point line, or a
  // point line with fewer than five numbers throws ExcecaoLerArquivo.
  explicit TrajetoriaArquivo(Arquivo* arquivo);
  ~TrajetoriaArquivo() override;
  // Does nothing: the table is read once.
  void recarrega() override;

private:
  void leTrajetoria();
  // The file while it is read; null afterwards.
  Arquivo* arquivo;
};

#endif
