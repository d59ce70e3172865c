// The program's private block in the last 44 bytes of a SEG-Y binary header (offsets 356-399,
// never byte-swapped; reals are IEEE single precision, little-endian): the thresholds and the
// value range of a quantised file or the range of the others, the quantisation kind, the byte
// order, the coordinate-scalar flag, the four key positions, the attributes per sample and the
// signature (ArquivoSegY.h tells the fields). It reads the block of a header and writes one.
#ifndef BLOCOPRIVADOSEGY_H
#define BLOCOPRIVADOSEGY_H

class Quantizador;
class SegY;

class BlocoPrivadoSegY {
public:
  // What a file puts in its block.
  struct Conteudo {
    int atributosPorAmostra = 1;
    bool swap = true;
    bool trataFatorCoord = true;
    int byteLine = 193;
    int byteCDP = 197;
    int byteX = 181;
    int byteY = 185;
    // A quantised file's quantiser (its thresholds and original range), or null and the range.
    const Quantizador* quantizador = nullptr;
    float menor = 0.0f;
    float maior = 0.0f;
  };

  // 1 for the current signature, 0 for the older text form, -1 for none (or no header).
  static int verificaAssinatura(const char* cabecalhoBinario);
  // In state 1, the block's byte order, coordinate-scalar flag and positions go to the reader
  // (the position setters' exceptions pass on); false in the other states.
  static bool aplica(SegY* segy);
  // The block's attributes per sample (states 1 and 0) when positive, else 1.
  static int getAtributos(const char* cabecalhoBinario);
  // A new quantiser (the caller's) for a quantised file of state 1; null otherwise.
  static Quantizador* criaQuantizador(const char* cabecalhoBinario);
  // State 1: the block's value range (0 and 255 for quantised files); false otherwise.
  static bool getMenor(const char* cabecalhoBinario, float* menor);
  static bool getMaior(const char* cabecalhoBinario, float* maior);
  // Writes the block, with the current signature, into a 400-byte binary header.
  static void grava(const Conteudo& c, char* cabecalhoBinario);
};

#endif
