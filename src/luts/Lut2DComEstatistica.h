// The 2D transfer function the program creates and stores: a Lut2D with the statistics the
// editor computes from its two volumes: their names, a 2D histogram of their sample pairs (one
// 32-bit frequency per cell), the end points of a regression line, the colouring applied (1 AVO,
// 0 COR1D_OPAC2D) and the maximum number of standard deviations. The table has statistics
// exactly when its frequencies exist.
//
// Its text is the Lut2D body followed by a statistics block: the line
// "lut2d_com_estatistica = 0", or "lut2d_com_estatistica = 1" and the names, the type, the
// deviations, every cell's colour (kept as they are, not rebuilt from the marks), the
// frequencies and the line. A text without the block reads as a table without statistics.
#ifndef LUT2DCOMESTATISTICA_H
#define LUT2DCOMESTATISTICA_H

#include "Lut2D.h"

#include <cstdint>

class Lut2DComEstatistica : public Lut2D {
public:
  enum { COR1D_OPAC2D = 0, AVO = 1 };

  Lut2DComEstatistica();
  Lut2DComEstatistica(int n1, int n2);
  Lut2DComEstatistica(Lut1D* tabela, int n);
  // A project object file: the Item lines, the body and the statistics block. A body or a block
  // that does not read whole throws ExcecaoCargaObjetoPersistente.
  explicit Lut2DComEstatistica(FILE* arquivo);
  // A ".l2d" file. A path that does not open throws ExcecaoAbrirArquivoLeitura (path and system
  // message); a body or a statistics block that does not read whole throws ExcecaoLerArquivo.
  explicit Lut2DComEstatistica(const char* caminho);
  // The Lut2D copy, with the source's names, type, deviations, frequencies and line.
  Lut2DComEstatistica(const Lut2DComEstatistica& outra);
  ~Lut2DComEstatistica() override;

  // Body and statistics block into the path, written like Lut2D::salva.
  bool salva(const char* caminho, std::string* erro = nullptr) override;
  // Reads the optional statistics block at the stream's position: a stream that does not hold
  // one goes back to where it was and the table keeps the defaults (true). False when a block
  // that began does not read whole.
  bool le(FILE* arquivo) override;
  // The Item lines, the body and the statistics block.
  void imprime(FILE* arquivo) override;
  // The body, then the block when the body was written: false when a write failed.
  bool escreve(FILE* arquivo);
  // Writes the statistics block: false when a write failed.
  bool escreveEstatistica(FILE* arquivo);
  // The table's mark, then the statistics' values (the frequencies as memory).
  bool marcaDoTexto(MarcaDoTexto& marca) override;

  // No names, type COR1D_OPAC2D, 4 deviations, no frequencies, line 0, 0, 0, 0.
  void iniciaEstatistica();
  // Keeps copies of both names (nothing when either is null).
  void setNomesSequencias(const char* nome1, const char* nome2);
  // The two names (null when unset): true when both are set.
  bool getNomesSequencias(const char** nome1, const char** nome2) const;
  // The frequencies, allocated as N1 x N2 zeros when absent; ExcecaoMemoriaInsuficiente when
  // they cannot be.
  int32_t* alocaFrequencias();
  int32_t* getFrequencias();
  // Copies n values into the frequencies (allocated when absent): 1, or 0 when n exceeds N1 x
  // N2 or is negative.
  int setFrequencias(int n, const int32_t* valores);
  bool temEstatistica() const;
  void setReta(int xIni, int yIni, int xFim, int yFim);
  // The line: false (nothing written) without statistics.
  bool getReta(int* xIni, int* yIni, int* xFim, int* yFim) const;
  void setNumMaxDesvios(int n);
  int getNumMaxDesvios() const;
  void setTipo(int tipo);
  int getTipo() const;

private:
  void liberaEstatistica();
  const char* leEstatistica(FILE* arquivo);
  int32_t* novasFrequencias();

  char* nome1;
  char* nome2;
  int tipoColoracao;
  int numMaxDesvios;
  int32_t* frequencias;
  int reta[4];
};

#endif
