// The colour preview of a SEG-Y file in its reading-parameters dialog: a ring of 256 traces of
// n samples each, read forwards through the reader, and an image of them in a blue-white-red
// scale (column 0 the oldest trace of the ring, the newest at the right; sample 0 on the top
// row, the image's last row). The image's rows run from the bottom: the pixel of column c and
// row r is at c + TRACOS x r.
//
// A trace with more than n samples keeps its first n; one with fewer, and the traces after the
// end of the file, are padded with zeros. When every sample of the ring is zero the image is
// white.
#ifndef PREVIASEGY_H
#define PREVIASEGY_H

#include "SegY.h"

#include <memory>

class PreviaSegY {
public:
  // Traces in the ring, and samples seen at a time.
  static const int TRACOS = 256;
  static const int LINHAS = 128;

  explicit PreviaSegY(SegY* segy);
  PreviaSegY(const PreviaSegY&) = delete;
  PreviaSegY& operator=(const PreviaSegY&) = delete;

  // Sizes the buffers for n samples per trace: false (and nothing changed) when n is 0 or less;
  // the buffers are made again only when n changes. ExcecaoMemoriaInsuficiente when they cannot
  // be allocated (the preview then holds no samples).
  bool dimensiona(int n);
  int getNumAmostras() const;
  // The scroll range of the visible rows: n - LINHAS, never below 0.
  int getMaximoRolagem() const;

  // The reader's next trace into the ring's current slot; the ring moves on. At the end of the
  // file the slot is all zeros. When the reader throws, the slot is zeros, the ring stays and
  // the exception goes on.
  void leTraco();
  // quantidade traces, one after another (the first failure goes on).
  void leTracos(int quantidade);
  // From the first trace of the file: the ring starts again and TRACOS traces are read.
  void lePagina();
  // The image of the ring.
  void constroiImagem();

  // The header of the last trace read (240 bytes).
  const char* getHeader() const;
  int getIndiceAnel() const;
  // Sample j of ring slot k (0 outside the buffers).
  float getAmostra(int k, int j) const;
  const unsigned char* getR() const;
  const unsigned char* getG() const;
  const unsigned char* getB() const;

  // The scale's colour of a code: 0 blue, 127 and 128 white, 255 red, linear on each half.
  static void corDoCodigo(int codigo, unsigned char* r, unsigned char* g, unsigned char* b);
  // The code of a sample for a scale s (twice the largest absolute sample): 127 when s is 0.
  static unsigned char codigoDe(float valor, float escala);

private:
  SegY* segy;
  int n;
  int anel;
  char header[SegY::TAMANHO_HEADER_TRACO];
  std::unique_ptr<float[]> tracos;
  std::unique_ptr<unsigned char[]> bytes;
  std::unique_ptr<unsigned char[]> planoR, planoG, planoB;
  unsigned char escalaR[256], escalaG[256], escalaB[256];
};

#endif
