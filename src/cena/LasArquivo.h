// A LAS (Log ASCII Standard) file read into a Las set through an Arquivo, so that local and
// remote files read alike.
//
// Sections are known by the letter after their "~": V (version: only WRAP is looked at), W
// (well: STRT, STOP, STEP, NULL, WELL, XCOORD, YCOORD, ELEV), C (one curve a line), A (the
// data); any other section (~P parameters, ~O other) is skipped, and "#" lines are comments
// everywhere. A header line is "MNEM.UNIT value : description": the mnemonic is trimmed, the
// unit runs from the "." to the first blank, the value from there to the ":". The sample count
// is (STOP - STRT) / STEP + 1, a quotient within 1e-6 of an integer counting as that integer.
// Data lines hold one depth each, values separated by blanks; a value equal in number to NULL,
// and any value the line lacks, is null.
#ifndef LASARQUIVO_H
#define LASARQUIVO_H

#include "Las.h"

#include <string>

class Arquivo;

class LasArquivo : public Las {
public:
  // The largest sample count accepted (a larger one is a damaged header).
  static const int MAXIMO_AMOSTRAS = 10000000;

  // An empty set without a file.
  LasArquivo();
  // Takes the file and reads it. A file that does not open throws ExcecaoAbrirArquivoLeitura
  // with its name; a STEP of 0, a count that is not finite, positive and at most MAXIMO_AMOSTRAS,
  // wrapped data (WRAP YES), or a read that fails part way (the file's own account of it, with the
  // file named) throws ExcecaoLerArquivo.
  explicit LasArquivo(Arquivo* arquivo);
  // Deletes the file.
  ~LasArquivo() override;

private:
  void le();
  void leEntradaPoco(const std::string& linha);
  void leCurva(const std::string& linha);
  void leDados(const std::string& linha, int amostra);
  void calculaNumAmostras();

  Arquivo* arquivo;
  bool temNulo;
  double valorNulo;
};

#endif
