// A sample of a SEG-Y file's trace headers, kept as the file holds them, on which positions of
// the inline and crossline keys are judged before the geometry scan reads the whole file: do the
// keys at those bytes make a regular 3D grid, a single line, or nothing a grid could be (every
// crossline equal, the same keys on two traces, far more grid nodes than traces, keys that do
// not keep one direction along the file)? And which of the positions files usually keep their
// keys at gives a regular grid instead?
//
// The sample is cheap whatever the file's size: the first traces of each file one after the
// other (where a line's crosslines follow each other), and traces spread evenly over the rest
// of the file when its traces have one length (where the inlines change). A header the file
// cuts short ends a file's sample. For a survey in several parts each part is sampled and the
// traces are numbered over the parts, in order; the keys are judged on the parts put in the
// order of their first keys, as the survey is put together (so that parts chosen in any order
// make the same grid), and parts whose keys make a grid or a line each, but that hold the same
// nodes or whose ranges cross, are told as overlapping parts: the keys are not at fault.
//
// Garbage in the headers only gives keys that judge badly: nothing in them is trusted beyond
// the 240 bytes read.
#ifndef AMOSTRACHAVESSEGY_H
#define AMOSTRACHAVESSEGY_H

#include <cstdint>
#include <string>
#include <vector>

class SegY;

class AmostraChavesSegY {
public:
  // The judgement of a pair of positions.
  enum Juizo {
    INDEFINIDO,  // fewer than two traces sampled, or a position outside the header
    GRID,        // a regular grid of inlines by crosslines
    LINHA_UNICA, // one key constant, the other telling the traces apart: a single line
    IMPLAUSIVEL, // no grid: see the reason
  };
  enum Motivo {
    NENHUM,
    CROSSLINES_IGUAIS, // every crossline equal, and inlines repeated
    INLINES_IGUAIS,    // every inline equal, and crosslines repeated
    PARES_REPETIDOS,   // two traces with the same inline and crossline
    SEM_ORDEM,         // neither key keeps one direction along the file
    NOS_DEMAIS,        // the grid the keys span has far more nodes than the file has traces
    PARTES_SOBREPOSTAS, // two parts, each a grid or a line, hold the same nodes or cross
  };
  struct Avaliacao {
    Juizo juizo = INDEFINIDO;
    Motivo motivo = NENHUM;
    // LINHA_UNICA, CROSSLINES_IGUAIS, INLINES_IGUAIS: the key that is constant (0 inline, 1
    // crossline) and its value.
    int chaveConstante = 0;
    int valorConstante = 0;
    // The grid the sampled keys span (smallest step between sampled values): nodes, and the
    // file's traces.
    int64_t nos = 0;
    int64_t tracos = 0;
    // PARTES_SOBREPOSTAS: the two parts (from 0, in the order added), the first keys of the
    // second, and the last keys sampled of the first.
    int parteA = 0, parteB = 0;
    int inlineB = 0, crosslineB = 0;
    int inlineA = 0, crosslineA = 0;
  };
  struct Posicoes {
    int inlineByte;
    int crosslineByte;
  };
  // The positions proposed, in order: SEG-Y rev 1's, the reader's defaults, then the older
  // habits (field record or trace sequence with the CDP, field record with the trace number).
  static const Posicoes USUAIS[];
  static const int NUM_USUAIS;
  // A grid of this many times the traces in nodes, or more, is no grid the keys could mean.
  static constexpr int NOS_POR_TRACO = 4;
  // The traces read one after another at the start of each file, and the most spread over the
  // rest of it.
  static constexpr int CONSECUTIVOS = 256;
  static constexpr int ESPALHADOS = 64;

  AmostraChavesSegY() = default;
  // The reader's file, from its first trace (the reader is left wherever the sample ended).
  explicit AmostraChavesSegY(SegY& leitor);
  // The files one after the other (none: the model's file), each through a reader of its own
  // opened as the model is read. The readers' exceptions pass on.
  AmostraChavesSegY(const SegY& modelo, const std::vector<std::string>& arquivos);

  // One more file through the reader, its traces numbered after those sampled before.
  void adiciona(SegY& leitor);

  int getAmostrados() const;
  // The whole traces of the files sampled (their sizes at their sample counts).
  int64_t getTracos() const;
  // The key at a 1-based position of sampled trace k, as the reader reads it (0 outside).
  int chave(int k, int byte) const;
  // The files sampled, in the order added (the reader's file names).
  const std::vector<std::string>& getArquivos() const;

  Avaliacao avalia(int byteInline, int byteCrossline) const;
  // The first usual positions other than the given whose keys make a regular grid: false when
  // none does.
  bool propoe(int byteInline, int byteCrossline, Posicoes* proposta) const;

private:
  struct Cabecalho {
    bool troca;      // the reader swaps the bytes of its words
    int parte;       // the file, from 0
    char bruto[240]; // as the file holds it
  };
  // The keys at a pair of positions of every sampled trace, as the reader reads them, in the
  // order of the sample (of the files when parte >= 0, that file's alone).
  void chaves(int byteInline, int byteCrossline, std::vector<int>* il, std::vector<int>* xl, int parte = -1) const;
  // The judgement of keys in that order, of so many traces.
  static Avaliacao julga(const std::vector<int>& il, const std::vector<int>& xl, int64_t tracos);
  // Parts that are each a grid or a line but overlap, put in the order of their first keys
  // (ordem): true, with the pair in a.
  bool sobrepostas(int byteInline, int byteCrossline, const std::vector<int>& ordem, Avaliacao* a) const;

  std::vector<Cabecalho> amostra; // in file order
  int64_t tracos = 0;
  std::vector<std::string> arquivos;
  std::vector<int64_t> tracosPorParte;
};

#endif
