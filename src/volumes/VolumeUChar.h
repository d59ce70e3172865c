// The volume of one byte code per sample, turned into reals through the quantiser in effect.
// It owns its codes (one contiguous block in the volume files' block order) and a cache of
// their real values, built on the first request and dropped whenever the codes or the
// quantiser in effect change. Code that writes into getAmostras() directly calls
// amostrasAlteradas() afterwards when the reals may already have been asked for.
#ifndef VOLUMEUCHAR_H
#define VOLUMEUCHAR_H

#include "Volume.h"

#include <cstdio>
#include <memory>

class GridVolumetrico;

class VolumeUChar : public Volume {
public:
  // No codes, counts 0.
  VolumeUChar();
  // Allocates nx * ny * nz codes (aloca).
  VolumeUChar(int nx, int ny, int nz);
  // Loads the sub-grid of a file that gives its samples as bytes; created hidden. The file's
  // exceptions pass on; a file that refuses the grid or the bytes throws ExcecaoLerArquivo.
  VolumeUChar(ArquivoVolumetrico* arquivo, const GridVolumetrico& grid);
  // Reads the project text (Volume) and loads its grid from the file; the counts follow the
  // grid.
  VolumeUChar(FILE* texto, ArquivoVolumetrico* arquivo);
  // The counts, codes, scale and a copy of the quantiser in effect.
  VolumeUChar(const VolumeUChar& outro);
  VolumeUChar& operator=(const VolumeUChar&) = delete;
  ~VolumeUChar() override;

  // Sequencia.
  // The code at i; ExcecaoIterador outside 0 .. getTamanho() - 1.
  unsigned char getCodigo(int i) override;
  // The codes themselves (null while there are none).
  const unsigned char* getCodigos() override;
  // The reals cache (null for an empty volume); ExcecaoBase without a quantiser,
  // ExcecaoMemoriaInsuficiente when it cannot be held.
  float* getValoresReais() override;
  // The dequantised code at i; ExcecaoBase without a quantiser, ExcecaoIterador outside.
  float getValorReal(int i) override;
  using Volume::getValorReal;

  void copiaAmostras(Volume* outro) override;
  // Refused: a byte volume does not take reals.
  void setAmostrasReais(float* valores, int nx, int ny, int nz) override;
  void setAmostras(unsigned char* codigos, int nx, int ny, int nz) override;
  float* getAmostrasReais(float** valores) override;
  unsigned char* getAmostras() override;
  // Codes are amplitudes around 127. tipo 0 looks for a maximum above 127, 1 for a minimum
  // below 127, 2 for a crossing of 127, from *indiceTempo backward and forward along the trace;
  // *indiceTempo becomes the nearer find (the later one on a tie) and stays without any. A
  // sample that already is the event stays. Indices outside the volume change nothing.
  void buscaEvento(int tipo, int* indiceTempo, int* indiceInline, int* indiceCrossline) override;
  // resultado = a * this + b * outro, coded with the quantiser that Quantizador::combina
  // derives from both quantisers; resultado takes the codes, this volume's grid and that
  // quantiser. ExcecaoBase for other grids or a volume without a quantiser, before anything is
  // written.
  void combina(Volume* outro, float a, float b, Volume* resultado) override;
  // New counts; the codes are kept when the sample count stays, otherwise allocated anew.
  void redimensiona(int nx, int ny, int nz) override;
  void amostrasAlteradas() override;

  // Allocates nx * ny * nz zeroed codes and stores the counts. Above 2,147,483,647 samples
  // throws ExcecaoBase "Tentativa de carregar volume maior que 2 Gbytes."; out of memory
  // throws ExcecaoMemoriaInsuficiente and leaves no codes.
  void aloca(int nx, int ny, int nz);
  // As aloca, but the codes are left as they come (not written): for an output that its maker
  // writes whole before anyone reads it. The first touch of a large volume's pages is most of its
  // allocation's cost; it then falls where the samples are written (a run's threads or steps),
  // not where the volume is made.
  void alocaSemZerar(int nx, int ny, int nz);

private:
  void carrega(ArquivoVolumetrico* arquivo, const GridVolumetrico& grid);
  // The sample count of the counts, checked against the 2 GB limit.
  static int64_t contaAmostras(int nx, int ny, int nz);
  void alocaDimensoes(int nx, int ny, int nz, bool zera);
  void alocaCodigos(int64_t n, bool zera = true);

  // The codes come from malloc-family memory (large blocks aligned for huge pages).
  struct LiberaCodigos {
    void operator()(unsigned char* p) const;
  };
  std::unique_ptr<unsigned char[], LiberaCodigos> codigos;
  std::unique_ptr<float[]> reais;
};

#endif
