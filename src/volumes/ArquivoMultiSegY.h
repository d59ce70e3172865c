// One seismic volume stored as several SEG-Y files (the parts), which hold consecutive stretches
// of its traces in inline-major order, with a text description whose name ends in ".MSY" or
// ".msy": five free lines, the inline and crossline increments, the four corners (P1 with the
// first inline and crossline, P4 with the last ones), the amplitude range, and an index of the
// parts (after the heading line): per part its file name (in the description's folder), then its
// first-inline line and its last-inline line, each "inline, first crossline, x, y, last
// crossline, x, y". A description without an index has one part: its own path without the
// extension.
//
// A reading opens the parts one after the other as SEG-Y volume files, keeping the next one open
// ahead so that a node two parts share is delivered once, from the later part. A writing (of a
// copy made by criaCopia) starts a new part, named after the description ("vol.MSY" gives
// "vol.parte001", "vol.parte002", ...), whenever the current one would pass 2,000,000,000 bytes
// of traces, and writes the description at the end.
#ifndef ARQUIVOMULTISEGY_H
#define ARQUIVOMULTISEGY_H

#include "ArquivoSegY.h"
#include "GridVolumetrico.h"
#include "lista/tvector.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class ArquivoMultiSegY : public ArquivoSegY {
public:
  // Header lines keep at most this many characters.
  static const int TAMANHO_LINHA = 99;
  // Part names (with the folder) keep at most this many characters.
  static const int TAMANHO_NOME_PARTE = 255;
  static const int64_t LIMITE_BYTES_PARTE = 2000000000;

  // One part of the index.
  struct EntradaIndice {
    std::string nomeArquivo; // with the folder
    GridVolumetrico grid;
    int cdpInicial_linhaInicial = 0;
    int cdpFinal_linhaInicial = 0;
    int cdpInicial_linhaFinal = 0;
    int cdpFinal_linhaFinal = 0;
    // The part's file as it was when the description was read (none: not checked).
    IdentidadeArquivo identidade;
  };

  // Reads a description file (ExcecaoArquivoMultiSegY naming it on a bad one,
  // ExcecaoAbrirArquivoLeitura when it or its first part cannot be opened or is no regular file).
  // The description and the parts it lists are then the files every reading reads: another file
  // put at one of their names since (a new writing of the volume) is refused by name.
  explicit ArquivoMultiSegY(const char* caminho);
  // The project text written by imprime.
  explicit ArquivoMultiSegY(FILE* arquivo);
  // For criaCopia: the description and index of the other file, and a model part on its first
  // part, whose headers the written parts copy.
  ArquivoMultiSegY(const ArquivoMultiSegY& outro);
  ArquivoMultiSegY& operator=(const ArquivoMultiSegY&) = delete;
  ~ArquivoMultiSegY() override;

  // The SEG-Y lines, the six header lines and the index.
  void imprime(FILE* arquivo) override;
  bool marcaDoTexto(MarcaDoTexto& marca) override;
  // The description file and its parts compared with the project's: the grid, the index and,
  // when the first part carries the program's block, its quantiser.
  std::string confereDescricaoGuardada() override;
  ArquivoMultiSegY* criaCopia() override;

  // Only files of order 0 are read ("Ordem invalida" otherwise).
  using ArquivoSegY::iniciaLeitura;
  bool iniciaLeitura(const GridVolumetrico& g) override;
  bool terminaLeitura() override;
  bool carregaTraco(unsigned char* header, void* traco) override;

  // Only a copy made by criaCopia can be written (false otherwise). The parts and the
  // description are written as temporaries beside their files and put in place together by
  // terminaEscrita once all are whole; abandonaEscrita (or the destructor) removes them.
  bool iniciaEscrita() override;
  // Told after every step of putting the written files in place (tests stop a writing there);
  // none by default.
  void setObservadorGravacao(GravacaoConjunto::Observador* observador) { observadorGravacao = observador; }
  bool terminaEscrita() override;
  void abandonaEscrita() override;
  bool gravaTraco(unsigned char* header, unsigned char* traco) override;
  bool gravaTraco(unsigned char* header, float* traco) override;
  // Not offered: they throw ExcecaoFuncionalidadeNaoImplementada.
  bool gravaTraco(unsigned char* traco) override;
  bool gravaTraco(float* traco) override;

  // The reading parameters the user chose on a reader of the first part (byte order, sample
  // format, key positions, coordinate scalar) become the file's, for every part; the sampling is
  // read again from the first part with them.
  void aplicaLeitor(SegY* leitor);
  // Each part's first trace must lie on the volume's grid when read with the file's parameters:
  // otherwise the keys are at other bytes (or the part is not of this volume) and a reading would
  // give nothing but dummies. Throws ExcecaoArquivoMultiSegY naming the part and the keys read.
  // A part that ends inside a trace (a whole trace header, its samples cut short) is refused by
  // name, as a single file is by its scan; fewer bytes than a header after a part's last whole
  // trace are passed over, and the answer says so (empty when nothing was).
  std::string verificaPartes() const;
  int getNumPartes() const;
  const EntradaIndice& getEntrada(int i) const;
  // Lines 0-4: the five free lines; 5: the index heading.
  const char* getLinhaCabecalho(int i) const;
  int getNumeroParte() const;

  int getNumPartesLeitura() const override;
  std::string getNomeParteLeitura(int parte) const override;
  IdentidadeArquivo getIdentidadeParteLeitura(int parte) const override;

  // The sizes of the parts together: the samples are in them, not in the description.
  int64_t getTamanhoArquivo() override;
  // The description and every part of the index.
  std::vector<std::string> getArquivosLidos() const override;
  // The path of part numero (from 1) that a writing under the description path creates; empty
  // when the path has no ".MSY" or ".msy".
  static std::string caminhoParte(const std::string& descricao, int numero);

  // The names a set under the description may hold: the description and its parts (a writer of
  // the description alone takes the same set, and so the same lock).
  static GravacaoConjunto::Aceita aceitaDoConjunto(const std::string& descricao);

  // The part size limit, in bytes of traces; tests lower it.
  static void setLimiteBytesParte(int64_t bytes);
  static int64_t getLimiteBytesParte();

private:
  void leDescricao(FILE* f, const std::string& caminho);
  void leAmostragemDaPrimeiraParte();
  // The parts as they are now at their names become the ones checked at every reading.
  void registraPartes();
  void leAmostragem(SegY& leitor);
  // Gives every part's grid the volume's time sampling.
  void amostragemNasPartes();
  ArquivoSegY* criaParte(int k, const char* textoMemoria) const;
  void preparaProxima(int k, const char* textoMemoria);
  bool alcancouProxima() const;
  // The position in the description's path of its ".MSY" or ".msy" (npos when neither).
  size_t posicaoSufixo() const;
  void criaParteEscrita();
  template <class T>
  bool gravaTracoNaParte(unsigned char* header, T* traco);
  void fechaParteEscrita();

  std::unique_ptr<ArquivoSegY> parteAtual;
  std::unique_ptr<ArquivoSegY> proximaParte;
  std::unique_ptr<ArquivoSegY> parteModelo;
  // The set of the description and its parts, held from iniciaEscrita until terminaEscrita puts
  // them in place as one.
  std::unique_ptr<GravacaoConjunto> conjunto;
  GravacaoConjunto::Observador* observadorGravacao = nullptr;
  // A replacement of the set that a writer of this user left committed is finished before the
  // description is read; a set that may be mixed is refused (ExcecaoLerArquivo naming it).
  static void verificaConjunto(const std::string& descricao);
  std::string linhas[6];
  TVector<EntradaIndice> indice;
  int numeroParte = 0;
  bool novaParte = false;
  int indiceProxima = 0;

  static int64_t limiteBytesParte;
};

#endif
