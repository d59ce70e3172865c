// The volume file of one SEG-Y file: its 3D grid, sample type, the trace-header key positions and
// flags it is read with, and the program's private block in the last 44 bytes of the binary
// header, which lets the program reopen a file it wrote without scanning it.
//
// The private block (binary-header offsets 356-399, never byte-swapped; reals are IEEE single
// precision, little-endian):
//   356 upper threshold, 360 lower threshold (quantised files), 364 largest value (quantised: the
//   largest original value), 368 smallest value (likewise), 372 'S' symmetric / 'N' uniform /
//   '0' not quantised, 373 byte order ('1' big-endian, '0' little-endian), 374 coordinate scalar
//   applied ('1'/'0'), 375/378/381/384 the inline, crossline, X and Y positions ("%03d"), 387 the
//   attributes per sample ("%04d"), 391 the signature "Tarn_1".
// A file carrying the signature is regular: all its traces have one length and fill its grid in
// order without gaps, so a reading jumps to any trace by arithmetic.
//
// File order: runs of traces with one slow key, the fast key increasing inside a run; order 0
// keeps the inline constant along a run (crossline fastest), order 1 the crossline. A reading
// delivers the nodes of its reading grid in that order, one trace per node, standing a dummy
// trace (samples 127 or 0.0, trace identification code 3) in for a node the file lacks. The block
// forms (leBloco, gravaBloco) always hold the samples inline-major, crossline-minor, whatever the
// file order.
//
// Between readings and writings the file keeps no reader open.
//
// The threads of a long run (BlocoTracos) read the traces of a reading of reals at their places
// (leTracosEm), each trace converted as its format asks, the run coming out the same as one
// trace at a time, failures included. Where the file's size holds exactly one trace of the first
// trace's length per node of the grid, trace k lies at the first trace's offset + k x that
// length: both readings go there by arithmetic and check each trace read against its node and
// the file's length, refusing a damaged header by its byte. Any other file (nodes absent, traces
// of other lengths, several parts) is walked in order for the places only: the walk is the
// reading's own, without the samples, and the threads read the samples at the places it found.
// The walk refuses a header whose keys are no node of the grid or a node not after the one
// before it (the scan refuses such files): nothing around a damaged header is taken for absent.
#ifndef ARQUIVOSEGY_H
#define ARQUIVOSEGY_H

#include "ArquivoVolumetrico.h"
#include "GravacaoArquivo.h"
#include "GravacaoConjunto.h"
#include "RitmoGravacao.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Quantizador;
class SegY;
class SegY3D;
class SomaCodigos;

class ArquivoSegY : public ArquivoVolumetrico {
  // A multi-part file walks its parts for the places of their traces.
  friend class ArquivoMultiSegY;

public:
  static const int TAMANHO_HEADER = 240;
  // Position of the private block in the 400-byte binary header, and its size.
  static const int INICIO_BLOCO_PRIVADO = 356;
  static const int TAMANHO_BLOCO_PRIVADO = 44;
  // Trace index that stands for "no trace".
  static const int64_t SEM_TRACO = INT64_MAX;

  // "_tipo" 2, 1 attribute, type code 1, not regular, big-endian, the reader's default positions.
  ArquivoSegY();
  // The project text written by imprime. A missing line throws ExcecaoCargaObjetoPersistente
  // ("ArquivoSegY" and the line's key).
  explicit ArquivoSegY(FILE* arquivo);
  // From a reader whose binary header carries the current signature (geometry from the block and
  // the first, second and last traces), or from a complete scan of the file otherwise. With a
  // sub-grid, a scan counts the amplitude range only inside it.
  //
  // On success the file takes the reader over and deletes it; when the construction throws, the
  // reader stays with the caller (the reading-parameters dialog shows it again).
  explicit ArquivoSegY(SegY* segy);
  ArquivoSegY(SegY* segy, const GridVolumetrico* subGrid);
  // From a reader and a finished geometry scan of it; the reader as above, the scan stays the
  // caller's.
  ArquivoSegY(SegY* segy, SegY3D* varredura);
  // For the parts of a multi-part file: everything given, nothing read.
  ArquivoSegY(const char* nomeArquivo, const GridVolumetrico& grid, int codigoTipo, int bytesPorAtributo,
              int atributosPorAmostra, int byteLine, int byteCDP, int byteX, int byteY, bool trataFatorCoord,
              int ordem, float menorValor, float maiorValor, bool swap = true);
  // For criaCopia: a regular file with this file's description whose headers will be copied from
  // this file (the model); value range not yet known, nothing open.
  ArquivoSegY(const ArquivoSegY& outro);
  ArquivoSegY& operator=(const ArquivoSegY&) = delete;
  ~ArquivoSegY() override;

  // The base lines, then "_flagSwapBytes" ... "_flagArquivoRegular".
  void imprime(FILE* arquivo) override;
  bool marcaDoTexto(MarcaDoTexto& marca) override;
  // A file signed by the program is compared through its private block and its regular
  // geometry; any other file would need a scan, and is only checked from now on as it is.
  std::string confereDescricaoGuardada() override;
  int getTamanhoHeaderTraco() const override;
  // A new regular copy (see the copy constructor); null when memory runs out.
  ArquivoSegY* criaCopia() override;
  // Scales the samples per trace of the reading and of the file to n attributes per sample.
  void setAtributosPorAmostra(int n) override;
  // The bytes per attribute follow what the SEG-Y reader delivers: 1 for code 6, 4 (a real) for
  // the other codes 1-8.
  void setCodigoTipoAtributo(int codigo) override;

  // A reading of a sub-grid of the file grid (false when it is not one), in file order.
  bool iniciaLeitura(const GridVolumetrico& g) override;
  bool iniciaLeitura() override;
  bool terminaLeitura() override;
  // Creates getNomeArquivo() with the text and binary headers of the model file and this file's
  // private block, big-endian, and takes the traces of the whole file grid in file order.
  bool iniciaEscrita() override;
  // The file is written as a temporary beside it. terminaEscrita writes the block again with
  // the range of the values written, closes the file (every step checked) and puts it in place
  // of the old one; abandonaEscrita (or the destructor) removes it, the old file untouched.
  bool terminaEscrita() override;
  void abandonaEscrita() override;
  // terminaEscrita without the last step: the closed file, not yet in place, for a caller that
  // puts several files in place together (the parts of a multi-part file). Failures throw as
  // terminaEscrita's do; null when no writing was open.
  std::unique_ptr<GravacaoArquivo> fechaEscrita();
  // The set whose member the next writing is (null: the file alone); the set puts it in place.
  void setConjuntoEscrita(GravacaoConjunto* conjunto);
  // The folder of the output, opened and held when the output was checked
  // (ArquivosDeSaida::prendePasta; a copy of the descriptor is kept): the writing goes into it
  // (a multi-part file's description and parts too), whatever its path leads to by then. -1:
  // iniciaEscrita opens the path.
  void usaPastaSaida(int descritor);
  unsigned char* alocaHeader() override;
  unsigned char* alocaVetorHeader(int n) override;

  // Real forms need 4 bytes per attribute, byte forms 1; otherwise they throw
  // ExcecaoArquivoSegY. A leInline reads one run of the file (an inline in order 0).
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
  // The block with one 240-byte header per trace, headers in the block's order.
  bool leBloco(unsigned char* headers, unsigned char* bloco);
  bool leBloco(unsigned char* headers, float* bloco);
  // Not offered: they throw ExcecaoFuncionalidadeNaoImplementada.
  bool leTraco(int i, float* traco);
  bool leTraco(int i, int j, float* traco);

  // Real forms need 4 bytes per attribute, byte forms 1 (false otherwise). The forms with a
  // header set its delay, sample count and interval; those without write the node's keys and
  // coordinates into a zeroed header.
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

  // A reading of reals started by iniciaLeitura, with nothing read in order yet, on local
  // files, is read at the traces' places (see the class comment). Trace primeiro is the reading's
  // primeiro-th node in file order; its header, when headers is not null, is the one leTraco
  // gives. Failures as leTraco's, with the same messages.
  bool leituraPosicional() const override;
  int leTracosEm(int64_t primeiro, int n, float* tracos, size_t passo, std::exception_ptr* falha) override;
  int leTracosEm(int64_t primeiro, int n, unsigned char* headers, size_t passoHeader, float* tracos, size_t passo,
                 std::exception_ptr* falha) override;
  // A copy of one byte per value being written (the quantised copy) is written at the traces'
  // places, with the headers gravaTraco writes: trace k of the file grid lies at the first
  // trace's offset + k x the trace's length; the file, its value range and its sums come out as
  // written one trace at a time.
  bool escritaPosicional() const override;
  int gravaTracosEm(int64_t primeiro, int n, unsigned char* headers, size_t passoHeader, const unsigned char* tracos,
                    size_t passo, std::exception_ptr* falha) override;

  // Histograms of the codes q gives to the non-dummy traces of the reading.
  bool getHistograma(int nTracos, Quantizador* q, int* classes, int nClasses) override;
  bool getHistograma(Quantizador* q, int* classes, int nClasses) override;

  // The next trace of the reading (the header may be null); false when the reading is over.
  virtual bool carregaTraco(unsigned char* header, void* traco);

  // ---- The private block of a 400-byte binary header (machine order, as SegY keeps it; read
  // and written by BlocoPrivadoSegY) ----
  // 1 for the current signature, 0 for the older text form, -1 for none.
  static int verificaAssinatura(const char* cabecalhoBinario);
  static bool temAssinatura(const char* cabecalhoBinario);
  // In state 1, the block's byte order, coordinate-scalar flag and positions go to the reader
  // (the position setters' exceptions pass on); false in the other states.
  static bool aplicaBlocoPrivado(SegY* segy);
  // The block's attributes per sample (states 1 and 0) when positive, else 1.
  static int getAtributosDoBloco(const char* cabecalhoBinario);
  // A new quantiser (the caller's) for a quantised file of state 1; null otherwise.
  static Quantizador* criaQuantizadorDoBloco(const char* cabecalhoBinario);
  // State 1: the block's value range (0 and 255 for quantised files); false otherwise.
  static bool getMenorDoBloco(const char* cabecalhoBinario, float* menor);
  static bool getMaiorDoBloco(const char* cabecalhoBinario, float* maior);
  // Writes this file's block into a 400-byte binary header.
  void gravaBlocoPrivado(char* cabecalhoBinario) const;
  // What a reader of a file without the current signature must allow before a scan: a sample
  // format the program reads (codes 6 without the program's block and 7 are refused by code and
  // name) and a sample count the file's size fits (SegY::verificaAmostras). Throws
  // ExcecaoArquivoSegY.
  static void verificaLeitor(SegY* segy);

  // ---- Parameters ----
  int getOrdem() const;
  // The direction of the slow and fast keys along the file (1 increasing, -1 decreasing); the
  // grid itself always runs from the smallest key to the largest.
  int getSentidoLento() const;
  int getSentidoRapido() const;
  int getTipo() const;
  bool getSwap() const;
  int getByteLine() const;
  int getByteCDP() const;
  int getByteX() const;
  int getByteY() const;
  bool getTrataFatorCoord() const;
  bool isRegular() const;
  const char* getArquivoModelo() const;
  // Samples per trace of the file grid (times attributes), traces per run and runs.
  int getNxArq() const;
  int getNyArq() const;
  int getNzArq() const;

  // ---- The state that a multi-part file follows in its parts ----
  // The node the reading delivers next; the reading is over when encerrada.
  int getInlineEsperada() const;
  int getCrosslineEsperada() const;
  bool isLeituraEncerrada() const;
  // Makes the next node the first trace the file has inside the reading grid (the reading is
  // over when there is none), so that dummies are not delivered before it.
  void sincronizaEsperado();
  // Keys of the trace that carregaTraco delivered last.
  int getInlineEntregue() const;
  int getCrosslineEntregue() const;
  // Writing: bytes of traces written, their samples and the sum of their squares, keys of the
  // last trace written, and the bytes one trace takes in the file.
  int64_t getBytesGravados() const;
  int64_t getAmostrasGravadas() const;
  double getSomaQuadrados() const;
  int getInlineGravada() const;
  int getCrosslineGravada() const;
  int64_t getBytesTracoGravado() const;

protected:
  // usaPastaSaida's folder, a copy of its own (a copy of the file has none); -1: none.
  int pastaSaida = -1;
  // Where the reading found a node's trace without reading it: the part (0 for a single file),
  // the offsets of the trace header and of the samples to read. Header -1: the file lacks the
  // node, and a dummy trace of that node stands in.
  struct Localizacao {
    int64_t header = -1;
    int64_t amostras = -1;
    int parte = 0;
    int inlineNo = 0;
    int crosslineNo = 0;
  };
  // While set, carregaTraco locates the next node's trace here instead of reading it.
  Localizacao* localizando = nullptr;
  // The part of a multi-part file this file is (0 otherwise); a part is read by its whole.
  int parteLeitura = 0;
  bool ehParte = false;
  // The files of the reading's parts, by part.
  virtual int getNumPartesLeitura() const;
  virtual std::string getNomeParteLeitura(int parte) const;
  // Prepares the reading at the traces' places once a reading has started (nothing when it
  // cannot be one); densa: the file may be read by arithmetic on its offsets.
  void preparaLeituraPosicional(bool densa);
  // Something was read in order since the reading started (leituraPosicional is then false).
  bool lidoEmOrdem = false;

  // Copies the reader's type, keys, flags and block into the fields.
  void iniciaDoLeitor(SegY* segy);
  // The reader's sample format (type code, attributes per sample from the block, bytes per
  // attribute), byte order, key positions and coordinate-scalar flag into the fields.
  void parametrosDoLeitor(SegY* segy);
  // The geometry of a complete scan and of a finished one.
  void geometriaDaVarredura(SegY* segy, const GridVolumetrico* subGrid);
  void geometriaDe(SegY3D* varredura);
  // The grid's corners from the ends of the first run (1, 2) and of the last run (3, 4), in
  // the file's order.
  void cantosDasCorridas(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
  // The geometry of a regular file from its block and its first, second and last traces.
  void geometriaRegular(SegY* segy);
  // "_zInicialArq" ... "_nzArq" from the file grid and the order.
  void calculaLayoutArquivo();
  // The reading layout from a grid (the reading grid, or the file grid for a writing).
  void calculaLayoutLeitura(const GridVolumetrico& g);
  // Opens the reader on the file with its byte order, format, positions and scalar flag.
  SegY* abreLeitor() const;
  SegY* abreLeitor(const std::string& nome) const;
  // The file the reader opened becomes the one checked at every reading.
  void registraLeitor(const SegY* leitor);
  // Refuses (ExcecaoLerArquivo naming it) a file opened for a reading that is not the one
  // recorded (none recorded: any).
  void confereAberto(int descritor, const std::string& nome, const IdentidadeArquivo& identidade) const;
  // The identity of a part of the reading as checked (the file's own for a single file).
  virtual IdentidadeArquivo getIdentidadeParteLeitura(int parte) const;
  // The description a part was read with (empty: the file is its own), for the messages.
  std::string descricaoLida;
  void aplicaParametros(SegY* segy) const;
  // The reading parameters and geometry of another description of the file taken over.
  void adotaGeometriaDe(const ArquivoSegY& lido);
  void liberaLeitor();

  SegY* segy = nullptr;
  int _ordem = 0;
  int sentidoLento = 1;
  int sentidoRapido = 1;
  int _tipo = 2;

  // Reading layout: samples per trace (times attributes) of the reading, traces per run, runs,
  // the time subsampling factor, and the slow (z) and fast (y) keys of the reading grid.
  int amostrasPorTracoLeitura = 0;
  int temposPorTracoLeitura = 0;
  int tracosPorPainel = 0;
  int numPaineis = 0;
  int fatorSubamostragem = 1;
  int amostrasLidasPorTraco = 0; // taken from each file trace: (times - 1) x factor + 1, x attributes
  int zInicial = 0, zFinal = 0, zInc = 0;
  int yInicial = 0, yFinal = 0, yInc = 0;

  // File layout: slow (z) and fast (y) keys of the file grid.
  int _zInicialArq = 0, _zFinalArq = 0, _zIncArq = 0;
  int _yInicialArq = 0, _yFinalArq = 0, _yIncArq = 0;
  int _nxArq = 0, _nyArq = 0, _nzArq = 0;

  std::vector<unsigned char> bufferSubamostragem;

  // Writing counters.
  int64_t amostrasGravadas = 0;
  double somaQuadrados = 0.0;

  std::string arquivoModelo;
  bool swapModelo = true; // the model file's byte order
  bool _flagSwapBytes = true;
  int _byteLineNumber = 193;
  int _byteCDPNumber = 197;
  int _byteXCoord = 181;
  int _byteYCoord = 185;
  bool _trataFatorCoord = true;
  bool _flagArquivoRegular = false;

private:
  template <class T>
  bool leTracoDe(unsigned char* header, T* traco);
  template <class T>
  bool leInlineDe(unsigned char* headers, T* linha);
  template <class T>
  bool leBlocoDe(unsigned char* headers, T* bloco);
  template <class T>
  bool gravaTracoDe(unsigned char* header, T* traco);
  template <class T>
  bool gravaTracoSemHeader(T* traco);
  template <class T>
  bool gravaInlineDe(unsigned char* headers, T* linha);
  template <class T>
  bool gravaBlocoDe(unsigned char* headers, T* bloco);
  template <class T>
  void exigeTipo() const;

  // Slow and fast keys of a node.
  int lento(int il, int xl) const;
  int rapido(int il, int xl) const;
  // Index of a node in file order, counted in the file grid.
  int64_t indiceNo(int il, int xl) const;
  // Place in a block (inline-major) of the reading's k-th trace in file order.
  int64_t lugarNoBloco(int64_t k) const;
  // Offset of a node's trace in a regular file, reckoned from the current trace.
  int64_t deslocamentoRegular(int il, int xl) const;
  bool alemDoFimLento(int lentoValor) const;
  void calculaIndiceEsperado();
  void avancaEsperado();
  void anotaCorrente();
  // The trace header at the reader's position becomes the current trace; false at the end of
  // the file.
  bool leHeaderCorrente();
  // Passes over the current trace's samples (a failure throws ExcecaoArquivoSegY with the text
  // given), then reads the next header as leHeaderCorrente does.
  bool leProximoHeader(const char* erro);
  // The trace header at the offset becomes the current trace; a failure throws
  // ExcecaoArquivoSegY with the text given.
  void saltaParaHeader(int64_t deslocamento, const char* erro);
  // True when the current trace lies in the reading grid, its index then the current index.
  bool correnteNaLeitura();
  bool reset();
  bool posicionaProxTracoArq();
  // Whether the open file holds one trace of its first trace's length per node of the grid, its
  // first and last traces the grid's first and last nodes (bytesTracoDenso, amostrasTracoDenso).
  bool tracosNosLugares();
  // The refusal of a trace read at a node's place (in order or at the traces' places) that is
  // not that node's trace of the file's length.
  std::string textoCabecalhoDanificado(int64_t deslocamento, int il, int xl, int amostras, int ilNo, int xlNo,
                                       int amostrasNo) const;
  // Throws ExcecaoArquivoSegY naming the current trace (walked to) when its keys are no node of
  // the grid or a node not after the trace walked before it; and, once the walk stops at a trace
  // past the reading, the same for the trace after that one.
  void confereNoDoArquivo();
  void confereDepoisDoFim(const char* erro);
  // The trace header's delay, sample count and interval: from the reading grid for a trace
  // read, from the file grid for a trace written.
  void preencheHeader(unsigned char* header, const GridVolumetrico& g) const;
  // The node's keys and map coordinates into a trace header, at the positions of s.
  void nomeiaNo(const SegY& s, unsigned char* header, int il, int xl) const;
  void headerFicticio(const SegY& s, unsigned char* header, int il, int xl) const;
  // The first sample of a trace that the reading takes, counted in values (from the trace's
  // delay and the reading grid's first time).
  long primeiraAmostra(const unsigned char* header) const;
  // The node of the reading's k-th trace in file order.
  void noDaLeitura(int64_t k, int* il, int* xl) const;

  // The time subsampling factor of the reading and the values it takes from each file trace;
  // false when a SEG-Y trace cannot hold them.
  bool janelaDeLeitura(int* fator, int* lidas) const;

  // The reading at the traces' places (ArquivoSegYPosicional.cpp).
  struct LeituraPosicional;
  void encerraLeituraPosicional();
  // Reads the reading's traces primeiro to primeiro + n - 1 into the caller's buffers, counting
  // in feitos the traces done; throws the failure of the first trace it cannot give.
  void leTrechoPosicional(LeituraPosicional& p, int64_t primeiro, int n, unsigned char* headers, size_t passoHeader,
                          float* tracos, size_t passo, int& feitos);
  // The traces of locais into the buffers from trace feitos on; by arithmetic (densa), each
  // trace is checked against its node first.
  void leLocalizados(LeituraPosicional& p, const Localizacao* locais, int n, bool densa, unsigned char* headers,
                     size_t passoHeader, float* tracos, size_t passo, int& feitos);
  // Where the file by arithmetic puts the reading's k-th trace.
  Localizacao localDenso(const LeituraPosicional& p, int64_t k) const;
  // The walk (with the lock held) until it has located trace ate - 1, or ended.
  void caminhaAte(LeituraPosicional& p, int64_t ate);
  // Descriptor of a part's file for reads at offsets (opened once per reading).
  int descritorParte(LeituraPosicional& p, int parte);
  void avancaNoEscrita();
  void contaAmostras(const float* v, int n);
  void contaAmostras(const unsigned char* v, int n);
  // A block's figures (SomaCodigos) added to the file's.
  void somaCodigos(const SomaCodigos& s);

  // The reading cursor.
  int inlineEsperada = 0, crosslineEsperada = 0;
  bool esperadoAlemDoFim = true;
  int64_t indiceEsperado = -1;
  unsigned char headerCorrente[TAMANHO_HEADER] = {};
  int64_t indiceCorrente = SEM_TRACO;
  int64_t posicaoCorrente = 0;
  int64_t bytesTracoRegular = 0;
  int crosslineCorrente = 0, inlineCorrente = 0;
  double xCorrente = 0.0, yCorrente = 0.0;
  int inlineEntregue = 0, crosslineEntregue = 0;
  bool lendo = false;
  // The reading goes to each node's trace by arithmetic: every trace of the file lies at its
  // node's place (densa, each trace bytesTracoDenso long, of amostrasTracoDenso samples).
  bool porAritmetica = false;
  bool densa = false;
  int64_t bytesTracoDenso = 0;
  int amostrasTracoDenso = 0;
  // The trace the walk (or a regular file's jump) read before the current one (header -1: none
  // yet).
  Localizacao caminhadoAntes;
  std::shared_ptr<LeituraPosicional> posicional;

  // The writing cursor.
  bool gravando = false;
  // The file being written, until it is put in place.
  std::unique_ptr<GravacaoArquivo> gravacao;
  GravacaoConjunto* conjuntoEscrita = nullptr;
  // Writing at the traces' places: the figures of the threads' blocks and the last trace
  // written are gathered under the lock.
  std::mutex travaEscrita;
  int64_t ultimoGravado = -1;
  int inlineNoEscrita = 0, crosslineNoEscrita = 0;
  int inlineGravada = 0, crosslineGravada = 0;
  // The pacing of the traces written at their places (from the threads of a run).
  std::unique_ptr<RitmoGravacao> ritmoEscrita{new RitmoGravacao()};
};

#endif
