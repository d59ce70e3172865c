// The program's own volume file: a text description (".dvp", headed "DVP1.0" or "DVP2.0")
// beside a raw samples file (".dat") in the same folder. The samples file holds "header" bytes
// of any content, then the traces of the file grid, inline-major and crossline-minor, each the
// grid's time samples of getAtributosPorAmostra() values of the type's size, without trace
// headers, little-endian except for "float_be".
//
// Sample type names: "char" (1 byte, code 6, read as bytes), "short" (2, code 7), "int" (4,
// code 2), "float" (4, code 8, read as reals), "float_be" (4, code 5, read as reals, stored
// big-endian), "double" (8 bytes, unreadable).
//
// Any sub-grid of the file is read with decimation on all three axes: for each wanted trace
// only the sub-grid's time span is read, and everything else is passed over with one 64-bit
// relative seek, so files beyond 2 GB read right.
#ifndef ARQUIVODVP_H
#define ARQUIVODVP_H

#include "ArquivoVolumetrico.h"
#include "FonteDaVarredura.h"
#include "GravacaoArquivo.h"
#include "GravacaoConjunto.h"
#include "GravacaoDireta.h"
#include "RitmoGravacao.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

class VolumeUChar;

class ArquivoDVP : public ArquivoVolumetrico, public FonteDaVarredura {
public:
  static const int TAMANHO_VERSAO = 16;
  static const int TAMANHO_TIPO = 64;

  // Version "DVP2.0", header 0, values unknown, no type name until one is set.
  ArquivoDVP();
  // Reads the description at the path (leDescricao); the samples file lies in its folder.
  explicit ArquivoDVP(const char* caminhoDescricao);
  // The project text: the base lines, then the version, "header", "atributos_por_amostra",
  // "tipo_atributo", "bytes_por_atributo", "maior_menor_encontrados" and the samples path.
  explicit ArquivoDVP(FILE* arquivo);
  // For criaCopia: the description of the other file and its leading bytes (a copy reads the
  // same samples; written, it starts without them), nothing open, values unknown.
  ArquivoDVP(const ArquivoDVP& outro);
  // A "char" file over the volume's grid that shares the volume's quantiser (its own, else
  // its file's); name it with setNomeArquivo before writing.
  explicit ArquivoDVP(VolumeUChar* volume);
  ArquivoDVP& operator=(const ArquivoDVP&) = delete;
  ~ArquivoDVP() override;

  void imprime(FILE* arquivo) override;
  bool marcaDoTexto(MarcaDoTexto& marca) override;
  // Scan the samples file first when the values are not known ("float" and "float_be" files;
  // other types answer the stored values).
  float getMenorValor() override;
  float getMaiorValor() override;
  // The scan behind getMenorValor and getMaiorValor, to be run step by step; null when the
  // values are known or cannot be scanned.
  VarreduraValores* criaVarreduraValores() override;
  int getTamanhoHeaderTraco() const override;
  ArquivoVolumetrico* criaCopia() override;
  bool ehRemoto() const override;
  // Size of the samples file.
  int64_t getTamanhoArquivo() override;
  // By type name: 1 and 5 "float_be", 2 "int", 3 "short_be", 4 "intg", 6 "char", 7 "short",
  // 8 "float"; other codes change nothing.
  void setCodigoTipoAtributo(int codigo) override;
  // Also names the samples file: the path's folder and base name with ".dat".
  void setNomeArquivo(const char* nome) override;

  // A grid outside the file grid (or off its nodes) answers false. A samples file that cannot
  // be opened or is no regular file, or whose size is not the one the description gives (a pair
  // from two writings), throws ExcecaoAbrirArquivoLeitura / ExcecaoLerArquivo (naming both files,
  // the file's size and the size the description gives) before anything is allocated. So does a
  // pair that is no longer the one whose description was read (another writing put a new pair
  // at the names since): the changed file is named, and nothing is read through a description
  // that is not its own.
  bool iniciaLeitura(const GridVolumetrico& grid) override;
  bool iniciaLeitura() override;
  bool terminaLeitura() override;
  // Writes the description and creates the samples file, both as temporaries beside their
  // files; terminaEscrita puts both in place once every write and the close succeeded, and
  // abandonaEscrita (or the destructor) removes them, leaving the old files as they were.
  bool iniciaEscrita() override;
  // Told after every step of putting the written files in place (tests stop a writing there);
  // none by default.
  void setObservadorGravacao(GravacaoConjunto::Observador* observador) { observadorGravacao = observador; }
  // The folder of the output, opened and held when the output was checked
  // (ArquivosDeSaida::prendePasta; a copy of the descriptor is kept): the pair is written into
  // it, whatever its path leads to by then. -1: iniciaEscrita opens the path.
  void usaPastaSaida(int descritor);
  bool terminaEscrita() override;
  void abandonaEscrita() override;
  // A DVP file has no trace headers.
  unsigned char* alocaHeader() override;
  unsigned char* alocaVetorHeader(int n) override;

  // Bytes only from "char" files, reals only from "float" and "float_be" files; other reads
  // answer false without touching the buffer. Headers are ignored.
  bool leTraco(unsigned char* header, unsigned char* traco) override;
  bool leTraco(unsigned char* header, float* traco) override;
  bool leTraco(unsigned char* traco) override;
  bool leTraco(float* traco) override;
  bool leInline(unsigned char* headers, unsigned char* linha) override;
  bool leInline(unsigned char* headers, float* linha) override;
  bool leInline(unsigned char* linha) override;
  bool leInline(float* linha) override;
  bool leBloco(unsigned char* bloco) override;
  bool leBloco(float* bloco) override;
  // Whole file traces appended as given; reals of "float_be" files are stored reversed.
  bool gravaTraco(unsigned char* header, unsigned char* traco) override;
  bool gravaTraco(unsigned char* header, float* traco) override;
  bool gravaTraco(unsigned char* traco) override;
  bool gravaTraco(float* traco) override;
  bool gravaInline(unsigned char* headers, unsigned char* linha) override;
  bool gravaInline(unsigned char* headers, float* linha) override;
  bool gravaInline(unsigned char* linha) override;
  bool gravaInline(float* linha) override;
  bool gravaBloco(unsigned char* headers, unsigned char* bloco) override;
  bool gravaBloco(unsigned char* headers, float* bloco) override;
  bool gravaBloco(unsigned char* bloco) override;
  bool gravaBloco(float* bloco) override;
  // Several traces in one read or one write where they lie side by side in the samples file
  // (reals of every time sample, the reading's crosslines one after another); one at a time
  // otherwise.
  int leTracos(int n, unsigned char* headers, size_t passoHeader, float* tracos, size_t passo,
               std::exception_ptr* falha) override;
  int gravaTracos(int n, unsigned char* headers, size_t passoHeader, float* tracos, size_t passo,
                  std::exception_ptr* falha) override;
  int gravaTracos(int n, unsigned char* headers, size_t passoHeader, unsigned char* tracos, size_t passo,
                  std::exception_ptr* falha) override;
  // A local file of reals whose reading takes every time sample of its span is read at the
  // traces' places; a local file being written (not "float_be") is written at them.
  bool leituraPosicional() const override;
  int leTracosEm(int64_t primeiro, int n, float* tracos, size_t passo, std::exception_ptr* falha) override;
  bool escritaPosicional() const override;
  int gravaTracosEm(int64_t primeiro, int n, const float* tracos, size_t passo, std::exception_ptr* falha) override;
  int gravaTracosEm(int64_t primeiro, int n, const unsigned char* tracos, size_t passo,
                    std::exception_ptr* falha) override;
  // Said by a writer that gives the traces at their places in order, from the first, from one
  // thread at a time (the whole run's writer), after iniciaEscrita: a volume of at least a piece
  // of GravacaoDireta is then written past the page cache, in large ordered pieces, the last ones
  // at terminaEscrita; written at the traces' places as usual when the file takes no direct
  // writes, or a trace comes out of order.
  void gravaEmOrdem();
  // Needs a reading started on a file of reals.
  bool getHistograma(int nTracos, Quantizador* q, int* classes, int nClasses) override;
  bool getHistograma(Quantizador* q, int* classes, int nClasses) override;

  // Reads the description file getNomeArquivo(): version, grid, header, attributes, type name,
  // samples file name and, except in "DVP1.0", the quantisation lines.
  virtual void leDescricao();
  // Writes the description file (always "DVP2.0") whole, in place of the old one; true.
  virtual bool gravaDescricao();
  // The project's description compared with the description file and its samples file.
  std::string confereDescricaoGuardada() override;
  // The raw readers behind leTraco, leInline and leBloco: samples-per-read-trace samples of
  // getBytesPorAmostra() bytes per trace; false past the last trace of the reading grid.
  virtual bool leTracoBruto(unsigned char* traco);
  virtual bool leInlineBruta(unsigned char* linha);
  virtual bool leBlocoBruto(unsigned char* bloco);

  // Sets the type by name (see the class comment); other names keep the bytes and the code.
  void setTipoAtributo(const char* tipo);
  const char* getTipoAtributo() const;
  const char* getVersao() const;
  int getHeader() const;
  const char* getCaminhoDados() const;
  void setCaminhoDados(const char* caminho);
  // The description and the samples file.
  std::vector<std::string> getArquivosLidos() const override;
  // The samples file that setNomeArquivo gives a description path: its folder, its base name
  // and ".dat".
  static std::string caminhoDadosDe(const std::string& descricao);
  // Reverses the byte order of n consecutive 4-byte words in place ("float_be" samples);
  // answers n.
  static int64_t trocaBytes(void* palavras, int64_t n);

protected:
  // A reading is open (the samples file is open).
  virtual bool lendo() const;
  bool tipoReal() const;
  // The reading's float traces lie side by side in the file, as rows of passo floats: a run of
  // them can be read in one piece.
  bool tracosLadoALado(size_t passo) const;
  // Traces that follow the next one of the reading without a gap: the rest of its inline, or
  // of the whole reading when the inlines follow each other too.
  int64_t tracosSeguidos() const;
  void recalculaTraco();
  // The time samples of the reading grid and the byte plan of the reading, in 64 bits; false
  // when the grid is not a sub-grid on the file's nodes or the file's extent overflows.
  bool planeja(const GridVolumetrico& g);
  // Parses a description from the stream: version, grid, header, attributes, type name,
  // samples file name (pastaDados put in front of it) and, except in "DVP1.0", the quantisation
  // lines. Words are bounded; an incomplete description throws ExcecaoLerArquivo naming
  // getNomeArquivo().
  void interpretaDescricao(FILE* f, const std::string& pastaDados);

  char versao[TAMANHO_VERSAO] = "DVP2.0";
  int header = 0;
  std::string dados;
  int maior_menor_encontrados = 0;
  int amostrasTracoArquivo = 0;
  int amostrasTracoLeitura = 0;
  int valoresTracoArquivo = 0;
  int valoresTracoLeitura = 0;
  char tipo_atributo[TAMANHO_TIPO] = "";
  int64_t bytesTracoArquivo = 0;
  bool swap = false;

  // The reading plan, in bytes.
  int64_t tempoAntes = 0, tempoSpan = 0, tempoDepois = 0;
  int64_t inicioLeitura = 0;
  // One past the last byte of the samples file that the reading takes.
  int64_t fimLeitura = 0;
  // The size the description gives the samples file: the leading bytes and every trace.
  int64_t fimArquivo = 0;
  int64_t crosslinesAntes = 0, crosslinesDepois = 0;
  int passoTempo = 1, passoInline = 1, passoCrossline = 1;
  int64_t saltoTraco = 0, saltoInline = 0;
  // The next trace of the reading, as indices into the reading grid.
  int inlineLido = 0, crosslineLido = 0;
  int numInlinesLeitura = 0, numCrosslinesLeitura = 0;

private:
  // The scan's reading: a copy of the same kind (a remote file reads remotely), without the
  // header bytes of the samples file; only files of reals are scanned.
  ArquivoVolumetrico* abreLeituraDaVarredura(int* valoresPorTraco, long long* tracos) override;
  void recebeValoresDaVarredura(const FaixaValores& faixa) override;

  bool gravaTracosBrutos(const void* dados, int64_t tracos, bool reais);
  // Whole traces of passo values of tamanho bytes side by side, in one write: the traces written.
  int gravaSeguidos(int n, const void* tracos, size_t passo, size_t tamanho, std::exception_ptr* falha);
  // n whole file traces of bytesPorTraco bytes side by side, written at the place of trace
  // primeiro: the traces written.
  int gravaEm(int64_t primeiro, int n, const void* tracos, size_t bytesPorTraco, std::exception_ptr* falha);
  void fechaStream();
  void varreValores();
  // A replacement of the pair that a writer of this user left committed is finished before the
  // description is read; a pair that may be mixed is refused (ExcecaoLerArquivo naming it).
  static void verificaPar(const std::string& descricao);
  // The description into a writing of its own, closed but not yet in place.
  void escreveDescricao(GravacaoArquivo* gravacao);
  // Refuses a reading (ExcecaoLerArquivo naming the file) when the samples file opened (status
  // st) or the description at its name is not the one checked.
  void confereArquivos(const struct stat& st) const;
  // Only a regular file is read and written at places (a device or a pipe is not).
  static bool arquivoRegular(FILE* f);
  // The type written for a file that names none.
  static const char* const SEM_TIPO;

  FILE* stream = nullptr;
  bool escrevendo = false; // stream was opened by iniciaEscrita
  // The samples file as it was when the description was read (none: not checked).
  IdentidadeArquivo identidadeDados;
  // The set of the pair (the description and its samples), held from iniciaEscrita until
  // terminaEscrita puts both in place as one.
  std::unique_ptr<GravacaoConjunto> conjunto;
  GravacaoConjunto::Observador* observadorGravacao = nullptr;
  int pastaSaida = -1; // usaPastaSaida's folder, a copy of its own
  // The writing's files until terminaEscrita puts them in place.
  std::unique_ptr<GravacaoArquivo> gravacaoDados;
  std::unique_ptr<GravacaoArquivo> gravacaoDescricao;
  // The pacing of the samples written at their place (from the threads of a run).
  std::unique_ptr<RitmoGravacao> ritmo{new RitmoGravacao()};
  // gravaEmOrdem's, until the writing ends; the direct writing, from the first trace.
  bool emOrdem = false;
  std::unique_ptr<GravacaoDireta> direta;
  std::vector<unsigned char> buffer;
};

#endif
