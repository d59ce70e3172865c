// Counts the nodes of the grid that a SEG-Y file's traces span and how many of them no trace
// fills, reading trace headers only, a bounded number at a time, so that a window stays
// responsive while it counts. The inline and crossline ranges are those of the keys met and
// their steps the smallest change of a key between consecutive traces, as the geometry scan
// finds them on a sorted file; unlike the scan it refuses no order, so that it also counts a
// file of a single line (a part of a multi-part file). Only whole traces count: a trace header
// whose samples its file cuts short is not a trace.
//
// It reads with a reader of its own, given or opened on a model's file, and leaves the model
// untouched. It also takes the traces' map positions (AjusteCantos), so that a file none of whose
// traces carries a position that fixes the grid is told before it is read. Over the parts of a multi-part survey it reads them one after the other, each as the
// model is read, and counts the survey's grid. The reader's exceptions pass on.
#ifndef CONTAGEMNOSSEGY_H
#define CONTAGEMNOSSEGY_H

#include "AjusteCantos.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SegY;

class ContagemNosSegY {
public:
  // A reader on the model's file with the model's byte order, sample format, key positions and
  // coordinate scalar.
  explicit ContagemNosSegY(const SegY& modelo);
  // The files one after the other (none: the model's file), each read as the model.
  ContagemNosSegY(const SegY& modelo, const std::vector<std::string>& arquivos);
  // The given reader, from its first trace.
  explicit ContagemNosSegY(std::unique_ptr<SegY> leitor);
  ~ContagemNosSegY();
  ContagemNosSegY(const ContagemNosSegY&) = delete;
  ContagemNosSegY& operator=(const ContagemNosSegY&) = delete;

  // Reads up to n more trace headers; true once the whole file has been read.
  bool avanca(int n);
  bool isCompleta() const;
  int64_t getTracos() const;
  // The nodes of the grid spanned so far (0 before the first trace), and those without a trace.
  int64_t getNos() const;
  int64_t getNosSemTraco() const;
  // Once complete: no trace carries a position that fixes the grid's corners.
  bool isSemPosicao() const;

  // A reader on a file with the model's byte order, sample format, key positions and coordinate
  // scalar.
  static std::unique_ptr<SegY> abreComo(const SegY& modelo, const std::string& arquivo);

private:
  void acumula(int inlineNum, int crossline);
  void concluiAjuste();

  std::unique_ptr<SegY> leitor;
  // The files still to be read, each opened as the one before it.
  std::vector<std::string> proximos;
  size_t proximo = 0;
  bool completa = false;
  int64_t tracos = 0;
  int64_t menor[2] = {0, 0}; // inline, crossline
  int64_t maior[2] = {0, 0};
  int64_t passo[2] = {0, 0}; // 0 until the key changes
  int64_t anterior[2] = {0, 0};
  AjusteCantos ajuste;
  bool semPosicao = false;
};

#endif
