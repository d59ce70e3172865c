// The reader's side of a set written by GravacaoConjunto: before a reading,
// what a writer of this user left half done is finished or named, and a reader
// that opened members asks whether a replacement began since.
#ifndef LEITURACONJUNTO_H
#define LEITURACONJUNTO_H

#include "GravacaoConjunto.h"

#include <string>

class LeituraConjunto {
public:
  // Before a reading of the set: a list a writer of this user left committed is
  // finished, and the names reserved by a writing of this user cut before its
  // commit removed. Throws ExcecaoLerArquivo naming what was found when the set
  // may be mixed and cannot be made whole (a list or journal not provably this
  // user's, a writer at work, a folder the user cannot write). Nothing to do:
  // returns at once.
  // Another user's file at the list's name that can record no change of this user's files is
  // neither read nor acted on, nor keeps the reading out: aviso (when given) names it.
  static void verificaLeitura(const std::string& pasta, const std::string& nome, const GravacaoConjunto::Aceita& aceita,
                              GravacaoConjunto::Observador* observador = nullptr, std::string* aviso = nullptr);
  // Whether a replacement of the set is under way or was left unfinished (its
  // list stands): a reader that opened members after verificaLeitura asks
  // again, and reads again when so (a writer may have committed, and died
  // between two renames, right after the check).
  static bool emSubstituicao(const std::string& pasta, const std::string& nome);
  // Told (step 0) when a reading's check found nothing to do, in any thread;
  // tests stop a reader there. The program sets none.
  static void observaLeituras(GravacaoConjunto::Observador* observador);

private:
  static GravacaoConjunto::Observador* observadorDeLeituras;
};

#endif
