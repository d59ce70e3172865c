// The whole traces of a SEG-Y file, or of a survey in several parts summed over its parts, as
// the files' sizes give them at the sample count each file is read with (the traces of a file
// have one length), and what lies after each file's last whole trace: fewer bytes than a trace
// header are left over; a whole header is a trace the file cuts short. Also the keys of the
// survey's last whole trace, the first part that cannot be opened, and the first part of a
// survey that is no SEG-Y file at all (its own binary header gives a sample format no SEG-Y
// has, in either byte order: random bytes, a text), which is neither counted nor called cut
// short.
//
// The first file is read through the given reader, which is left at its first trace; every
// other part through a reader of its own opened as that one (ContagemNosSegY::abreComo).
// Everything is read at construction: the sizes, and one trace header per file.
#ifndef CONTAGEMTRACOSSEGY_H
#define CONTAGEMTRACOSSEGY_H

#include <cstdint>
#include <string>
#include <vector>

class SegY;

class ContagemTracosSegY {
public:
  // partes: every part in order, the first being the reader's file; none or one: the reader's
  // file alone.
  ContagemTracosSegY(SegY& leitor, const std::vector<std::string>& partes);

  // 1 for a single file.
  int getNumPartes() const;
  int64_t getTracos() const;
  // The bytes left over after the last whole traces (fewer than a header in each file), over all
  // the files, and the part holding them (from 1) when one alone does (0 otherwise).
  int64_t getBytesRestantes() const;
  int getParteComRestantes() const;
  // The first file that ends inside a trace: its part (from 1; 0 when none), its path, the offset
  // of the trace cut short and the file's size.
  int getParteTruncada() const;
  const std::string& getArquivoTruncado() const;
  int64_t getTracoTruncado() const;
  int64_t getTamanhoTruncado() const;
  // The keys of the last whole trace of the last file that has one.
  bool temUltimo() const;
  int getInlineUltimo() const;
  int getCrosslineUltimo() const;
  // "Parte <n> de <partes>: " and the reader's message, for the first part that cannot be
  // opened (its traces are not counted); empty when every part opens.
  const std::string& getErro() const;
  // The first part that is no SEG-Y file (from 1; 0 when none), its path and its format code.
  int getParteNaoSegY() const;
  const std::string& getArquivoNaoSegY() const;
  int getFormatoNaoSegY() const;
  // The text that says a file is no SEG-Y file, its format code being this one.
  static std::string textoNaoSegY(const std::string& arquivo, int formato);

private:
  void somaArquivo(SegY& leitor, int parte, const std::string& caminho);

  int numPartes = 1;
  int64_t tracos = 0;
  int64_t restantes = 0;
  int parteComRestantes = 0;
  int partesComRestantes = 0;
  int parteTruncada = 0;
  std::string arquivoTruncado;
  int64_t tracoTruncado = -1;
  int64_t tamanhoTruncado = 0;
  bool ultimo = false;
  int inlineUltimo = 0;
  int crosslineUltimo = 0;
  std::string erro;
  int parteNaoSegY = 0;
  std::string arquivoNaoSegY;
  int formatoNaoSegY = 0;
};

#endif
