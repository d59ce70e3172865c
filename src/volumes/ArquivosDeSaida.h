// The files a volume output will write, checked against the files its input reads and against
// what already exists, so that an operation never writes over its own input and replaces an
// existing file only after one question.
//
// Two paths name the same file when both exist and share device and inode (hard links, another
// spelling of the folder, a name that differs in case on a case-insensitive disk); when either
// does not exist, when their absolute, case-folded names are equal.
#ifndef ARQUIVOSDESAIDA_H
#define ARQUIVOSDESAIDA_H

#include <string>
#include <vector>

class ArquivoVolumetrico;

class ArquivosDeSaida {
public:
  // The local files a volume written under caminho creates or replaces: the path; for a DVP
  // description also its samples file; for a multi-part description also its parts that
  // exist and the next one.
  static std::vector<std::string> escritos(const std::string& caminho);
  static bool mesmoArquivo(const std::string& a, const std::string& b);
  // The first written file that the input reads; empty when none.
  static std::string lidoPelaEntrada(const std::vector<std::string>& escritos, const ArquivoVolumetrico* entrada);
  // The refusal shown when the output would write the input's file arquivo.
  static std::string textoRecusa(const std::string& arquivo);
  // Why the written files could not be replaced, known before anything is computed (a name that
  // begins or ends with a space, a folder that refuses the new file or the exchange, an old file
  // protected from writing): the first refusal's text; empty when none.
  static std::string impedimento(const std::vector<std::string>& escritos);
  // The folder the written files go into, opened at the check (PastaPresa: no link on the way
  // that the rule refuses) and held for the run's writer, so that the run writes into the
  // folder checked whatever is put at its path meanwhile. -1 when it cannot be opened, with
  // *recusa the refusal naming the folder.
  static int prendePasta(const std::vector<std::string>& escritos, std::string* recusa);
  // Hands the folder held by prendePasta (-1: none) to the output about to be written, of
  // whichever kind (a DVP pair, a SEG-Y file, a multi-part SEG-Y): its writer keeps a copy of
  // the descriptor and writes into that folder. False for a kind that writes no local files.
  static bool entregaPasta(ArquivoVolumetrico* saida, int pasta);
  // The one question before existing written files are replaced ("O arquivo [%s] já
  // existe.\nSobrescrever?" for one, every path listed for several), each named as the file
  // replaced (where a link leads); empty when none exists.
  static std::string perguntaSobrescrita(const std::vector<std::string>& escritos);
};

#endif
