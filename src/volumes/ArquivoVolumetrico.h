// The abstract seismic volume file: one file (or set of files) holding the samples of a regular
// inline x crossline x time grid. Every kind of volume file (DVP, SEG-Y, multi-part SEG-Y,
// remote DVP) derives from it.
//
// Sample layout shared by every kind: a trace is the samples of one (inline, crossline) node
// over the grid's time range, time increasing; a sample holds getAtributosPorAmostra() values
// of getBytesPorAtributo() bytes. An inline is the traces of all crosslines of one inline,
// crossline increasing; a block is all inlines, inline increasing. Buffers of the "bytes"
// operations hold one byte per value, those of the "reals" operations one float per value.
//
// A reading (iniciaLeitura ... terminaLeitura) delivers the traces of a reading grid in
// inline-major, crossline-minor order; a writing (iniciaEscrita ... terminaEscrita) takes the
// traces of the whole file grid in the same order. Trace headers are raw byte blocks of
// getTamanhoHeaderTraco() bytes made by alocaHeader / alocaVetorHeader (new[]; the caller
// releases them with delete[]); kinds without trace headers answer null and ignore them.
//
// The file also writes a one-byte quantised copy of itself, one trace at a time (quantiza,
// quantizaProximoTraco, terminaQuantizacao), for the quantisation process.
#ifndef ARQUIVOVOLUMETRICO_H
#define ARQUIVOVOLUMETRICO_H

#include "BlocoTracos.h"
#include "GridVolumetrico.h"
#include "IdentidadeArquivo.h"
#include "Item.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

class ExcecaoBase;
class Quantizador;
class VarreduraValores;

class ArquivoVolumetrico : public Item {
public:
  // Room the file description (getDescricao with a capacity) needs at most for a path of
  // TAMANHO_NOME characters.
  static const int TAMANHO_DESCRICAO_ARQUIVO = 2048;

  // Both grids empty, 1 attribute, type code 5 (4 bytes per attribute and per sample), no
  // histogram, no quantiser, no file name.
  ArquivoVolumetrico();
  explicit ArquivoVolumetrico(const char* nomeArquivo);
  // Reads the project text written by imprime (see there). A line that cannot be read throws
  // ExcecaoCargaObjetoPersistente; a histogram that cannot be held throws
  // ExcecaoMemoriaInsuficiente.
  explicit ArquivoVolumetrico(FILE* arquivo);
  // For criaCopia: the Item part, the name, both grids, attributes per sample, type code, bytes
  // per attribute and per sample, smallest and largest value; no histogram, no quantiser and no
  // quantisation under way.
  ArquivoVolumetrico(const ArquivoVolumetrico& outro);
  ArquivoVolumetrico& operator=(const ArquivoVolumetrico&) = delete;
  // Releases the histogram, the quantiser it holds (a quantiser shared with a volume stays
  // alive while the volume holds it) and the buffers of an unfinished quantisation.
  ~ArquivoVolumetrico() override;

  // The project text: the Item lines, "nome_arquivo = \"%s\"", the file grid block,
  // "atributos_por_amostra", "bytes_por_atributo", "codigo_do_tipo_do_atributo",
  // "menor_valor", "maior_valor", "n_classes_histograma_salvo", when above 0
  // "histograma_salvo = a, b, c", and "tem_quantizador = 0|1" followed by the quantiser's block.
  // The reader compares two keys: "atributos_por_amostra" and, when the project being loaded
  // has version 1 or more, "tem_quantizador" (older projects have no such line).
  void imprime(FILE* arquivo) override;
  // The Item description ("Nome: ..."); the user's description of the file is the two-argument
  // form below.
  using Item::getDescricao;

  virtual const char* getNomeArquivo() const;
  // The local files a reading of this volume opens (none for a remote file).
  virtual std::vector<std::string> getArquivosLidos() const;
  virtual int getBytesPorAmostra() const;
  virtual int getAtributosPorAmostra() const;
  virtual int getInlineInicial() const;
  virtual int getInlineFinal() const;
  virtual int getInlineIncremento() const;
  virtual int getCrosslineInicial() const;
  virtual int getCrosslineFinal() const;
  virtual int getCrosslineIncremento() const;
  virtual float getTempoInicial() const;
  virtual float getTempoFinal() const;
  virtual float getTempoIncremento() const;
  // Corner points of the file grid.
  virtual void getP1(double* x, double* y) const;
  virtual void getP2(double* x, double* y) const;
  virtual void getP3(double* x, double* y) const;
  virtual void getP4(double* x, double* y) const;
  // The file grid.
  virtual GridVolumetrico* getGrid();
  virtual void getLimites(int* inlineInicial, int* inlineFinal, int* inlineIncremento, int* crosslineInicial,
                          int* crosslineFinal, int* crosslineIncremento, float* tempoInicial, float* tempoFinal,
                          float* tempoIncremento) const;
  // The smallest and largest finite sample value known (a kind may scan its file first).
  virtual float getMenorValor();
  virtual float getMaiorValor();
  // The samples that are not numbers, +inf and -inf, as the last scan of the values counted
  // them (they take no part in the range above); false, the outputs untouched, when no scan
  // counted them in this session. Any output may be null.
  bool getNaoFinitos(int64_t* nan, int64_t* maisInfinito, int64_t* menosInfinito) const;
  void setNaoFinitos(int64_t nan, int64_t maisInfinito, int64_t menosInfinito);
  // A process that finds those values step by step, for a kind that would otherwise scan its
  // file in one call; null (the base) when the values are at hand. The caller owns it.
  virtual VarreduraValores* criaVarreduraValores();
  virtual int getCodigoTipoAtributo() const;
  // Bytes of a trace header: 240 for SEG-Y, 0 for kinds without headers.
  virtual int getTamanhoHeaderTraco() const = 0;
  // A new file of the same kind with the same description; null in the base.
  virtual ArquivoVolumetrico* criaCopia();
  // A new file of the same description that can be written on the local disk (the quantised
  // copy); criaCopia() in the base, a local file for kinds whose copies only read.
  virtual ArquivoVolumetrico* criaCopiaGravavel();
  // Only the remote DVP file is remote.
  virtual bool ehRemoto() const;
  // Size in bytes of the file named getNomeArquivo(); 0 when it cannot be opened. Throws
  // ExcecaoBase when it opens but cannot be measured.
  virtual int64_t getTamanhoArquivo();
  // Copies the grid into the file grid.
  virtual void setGrid(const GridVolumetrico& grid);
  virtual void setAtributosPorAmostra(int n);
  // Stores the code; codes 1 to 8 also set the bytes per attribute (table in
  // getTextoTipoAtributo), others keep them.
  virtual void setCodigoTipoAtributo(int codigo);
  // Also forgets the files checked under the old name.
  virtual void setNomeArquivo(const char* nome);
  // A file whose description a project kept (read from the project text), compared at the
  // project's opening with the files as they are now: where they differ (another writing put a
  // new pair at the names, with another quantiser, say), the file takes the description the
  // files give and the answer says what differed, naming the file; the files are then checked
  // at every reading as if just opened. Empty when nothing differs or the kind keeps nothing to
  // compare (the base). A description that cannot be read leaves the project's and says why.
  virtual std::string confereDescricaoGuardada();

  // Starts a sequential reading of the traces of a grid that lies inside the file grid (false
  // when it does not), or of the whole file grid.
  virtual bool iniciaLeitura(const GridVolumetrico& grid) = 0;
  virtual bool iniciaLeitura() = 0;
  virtual bool terminaLeitura() = 0;
  // Creates the file(s) and starts writing the whole file grid; terminaEscrita ends a writing
  // that wrote every trace, and the file(s) it made take the place of any old ones.
  virtual bool iniciaEscrita() = 0;
  virtual bool terminaEscrita() = 0;
  // Ends a writing that is not to be kept (a run that failed or was given up): what it wrote
  // goes, and old files of the same names stay as they were. The base ends the writing,
  // failures ignored (kinds that write no files of their own).
  virtual void abandonaEscrita();
  // One trace header / n trace headers in one block (new[], zeroed); null without headers.
  virtual unsigned char* alocaHeader() = 0;
  virtual unsigned char* alocaVetorHeader(int n) = 0;

  // The next trace, inline or the whole reading grid; false when the reading is over or the
  // kind cannot give the samples that way.
  virtual bool leTraco(unsigned char* header, unsigned char* traco) = 0;
  virtual bool leTraco(unsigned char* header, float* traco) = 0;
  virtual bool leTraco(unsigned char* traco) = 0;
  virtual bool leTraco(float* traco) = 0;
  virtual bool leInline(unsigned char* headers, unsigned char* linha) = 0;
  virtual bool leInline(unsigned char* headers, float* linha) = 0;
  virtual bool leInline(unsigned char* linha) = 0;
  virtual bool leInline(float* linha) = 0;
  virtual bool leBloco(unsigned char* bloco) = 0;
  virtual bool leBloco(float* bloco) = 0;
  // Appends one trace / one inline, or writes every trace of the file grid.
  virtual bool gravaTraco(unsigned char* header, unsigned char* traco) = 0;
  virtual bool gravaTraco(unsigned char* header, float* traco) = 0;
  virtual bool gravaTraco(unsigned char* traco) = 0;
  virtual bool gravaTraco(float* traco) = 0;
  virtual bool gravaInline(unsigned char* headers, unsigned char* linha) = 0;
  virtual bool gravaInline(unsigned char* headers, float* linha) = 0;
  virtual bool gravaInline(unsigned char* linha) = 0;
  virtual bool gravaInline(float* linha) = 0;
  virtual bool gravaBloco(unsigned char* headers, unsigned char* bloco) = 0;
  virtual bool gravaBloco(unsigned char* headers, float* bloco) = 0;
  virtual bool gravaBloco(unsigned char* bloco) = 0;
  virtual bool gravaBloco(float* bloco) = 0;
  // Up to n traces of the reading as reals, in order: trace i into tracos + i * passo and its
  // header into headers + i * passoHeader (no headers when headers is null). Answers the traces
  // read; the reading stops at the first trace leTraco cannot give, and that trace's exception
  // is kept in *falha, for the caller to raise once the traces before it are dealt with. The base
  // reads one trace at a time; a kind that can read several at once does.
  virtual int leTracos(int n, unsigned char* headers, size_t passoHeader, float* tracos, size_t passo,
                       std::exception_ptr* falha);
  // Up to n traces appended in order as gravaTraco appends one, laid out as above: the traces
  // written, stopping at the first that cannot be written (its exception kept in *falha).
  virtual int gravaTracos(int n, unsigned char* headers, size_t passoHeader, float* tracos, size_t passo,
                          std::exception_ptr* falha);
  virtual int gravaTracos(int n, unsigned char* headers, size_t passoHeader, unsigned char* tracos, size_t passo,
                          std::exception_ptr* falha);
  // Access at the traces' places, for the threads of a long run (BlocoTracos): whether the
  // traces of the current reading (writing) can be read (written) at their place, from several
  // threads at once, and the calls that do it. Trace primeiro is counted from the start of the
  // reading grid (of the file grid when writing); the traces lie passo values apart. Answers
  // and failures as leTracos and gravaTracos; the base cannot (false, 0).
  virtual bool leituraPosicional() const;
  virtual int leTracosEm(int64_t primeiro, int n, float* tracos, size_t passo, std::exception_ptr* falha);
  // The same with each trace's header into headers + i * passoHeader, as leTracos gives it;
  // without headers (null) it is the call above. The base reads no headers at their place.
  virtual int leTracosEm(int64_t primeiro, int n, unsigned char* headers, size_t passoHeader, float* tracos,
                         size_t passo, std::exception_ptr* falha);
  virtual bool escritaPosicional() const;
  virtual int gravaTracosEm(int64_t primeiro, int n, const float* tracos, size_t passo, std::exception_ptr* falha);
  virtual int gravaTracosEm(int64_t primeiro, int n, const unsigned char* tracos, size_t passo,
                            std::exception_ptr* falha);
  // The same with each trace's header at headers + i * passoHeader, as gravaTracos takes it
  // (without headers, null, the call above). The base writes no headers at their place.
  virtual int gravaTracosEm(int64_t primeiro, int n, unsigned char* headers, size_t passoHeader,
                            const unsigned char* tracos, size_t passo, std::exception_ptr* falha);
  // Histogram of the codes that q gives to the samples of the next nTracos traces of the
  // reading / of every trace of the reading grid, into nClasses classes (codes of nClasses or
  // more count in the last class).
  virtual bool getHistograma(int nTracos, Quantizador* q, int* classes, int nClasses) = 0;
  virtual bool getHistograma(Quantizador* q, int* classes, int nClasses) = 0;

  // 1 means the file holds quantised codes.
  int getBytesPorAtributo() const;
  // The grid of the current (or last) reading; also the grid of a quantised copy.
  const GridVolumetrico& getGridLeitura() const;

  // The quantiser of the stored codes, or null.
  Quantizador* getQuantizador() const;
  // The same, as the shared handle through which a DVP file saved from a volume keeps using it.
  std::shared_ptr<Quantizador> getQuantizadorCompartilhado() const;
  // Keeps a copy of q (null: none) in place of the current quantiser.
  void setQuantizador(const Quantizador* q);

  // Keeps a copy of the n classes; false (and no histogram) when they cannot be held or n < 1.
  bool setHistogramaSalvo(const int* classes, int n);
  // Copies the saved classes into the caller's array (which holds getNClassesHistogramaSalvo()
  // entries); false, the array untouched, when none is saved.
  bool getHistogramaSalvo(int* classes) const;
  int getNClassesHistogramaSalvo() const;

  // The user's description of the file into a buffer of capacidade bytes (cut to fit);
  // TAMANHO_DESCRICAO_ARQUIVO bytes always suffice.
  void getDescricao(char* descricao, int capacidade);
  // The text of a sample type code: "Ponto flutuante padrao IBM BIG_ENDIAN (4 bytes)" for 1 ...
  // "Ponto flutuante IBM_PC LITTLE_ENDIAN (4 bytes)" for 8, "Desconhecido" otherwise.
  static const char* getTextoTipoAtributo(int codigo);
  // Bytes per attribute of a sample type code; 0 for a code outside 1-8.
  static int getBytesDoTipo(int codigo);

  // The quantised copy. Precondition: a reading of this file is open on its reading grid.
  // quantiza with a name: the copy is criaCopiaGravavel() (ExcecaoMemoriaInsuficiente when null), named
  // and given the file name nome, then prepared as below. quantiza with a copy: the copy gets
  // type code 6, this file's attributes per sample, the reading grid and a copy of q, and its
  // writing starts. Out of memory throws ExcecaoMemoriaInsuficiente (a copy made here is
  // deleted); an exception of the copy's iniciaEscrita passes on after the same clean-up.
  bool quantiza(Quantizador* q, const char* nome);
  bool quantiza(Quantizador* q, ArquivoVolumetrico* copia);
  // The copy being written (owned by the caller once quantiza answered true).
  ArquivoVolumetrico* getCopiaQuantizada() const;
  // Reads the next trace as reals, quantises it and appends it to the copy; false when every
  // trace is done or the trace failed (then getErroQuantizacao is true).
  bool quantizaProximoTraco();
  // One step of the quantisation process: the traces read, quantised and written since the last
  // step by the threads of BlocoTracos (started by the first step; the copy comes out the same
  // as one trace at a time), or 1 while they go on with none done yet; 0 when every trace is
  // done or a trace failed (then getErroQuantizacao is true).
  int quantizaProximosTracos();
  // Threads of those steps: 0 one per core (the default), 1 the calling thread only.
  void setThreadsQuantizacao(int threads);
  // The threads start no new trace until continuaQuantizacao.
  void pausaQuantizacao();
  void continuaQuantizacao();
  // Stops the threads and joins them (the traces under way are finished); the copy's writing
  // stays open until terminaQuantizacao.
  void paraQuantizacao();
  // Stops the threads, ends the copy's writing and releases the buffers; false when no
  // quantisation was started. Called before the file is deleted when a quantisation ran. A
  // copy whose every trace was written is kept (terminaEscrita); one that is not whole, after a
  // failed trace or a run ended early, is given up (abandonaEscrita).
  bool terminaQuantizacao();
  // Traces done / traces to quantise, 0 to 1.
  float getProgressoQuantizacao() const;
  bool getErroQuantizacao() const;
  // The failed trace's exception, when it gave one ("" otherwise): a failed write names the
  // copy's file and the system's reason.
  const std::string& getMensagemErroQuantizacao() const;
  // The whole quantisation in one call: with a name it returns the new copy (null when it
  // failed; the copy is then deleted); with a copy it answers whether every trace was written.
  ArquivoVolumetrico* quantizaTudo(Quantizador* q, const char* nome);
  bool quantizaTudo(Quantizador* q, ArquivoVolumetrico* copia);

protected:
  // Every value the base's imprime writes from, for the kinds' marcaDoTexto: the kinds change
  // those values along many paths (their readers, a scan of the values on a process's thread, the
  // quantiser shared with a volume) that tell no one, so the project's snapshot takes a file's
  // mark each time and writes its text only when the mark moved. A kind answers true only for its
  // own class: a kind derived from it writes values it does not mark.
  void marcaArquivo(MarcaDoTexto& marca) const;
  // Size of a named file as getTamanhoArquivo measures it.
  static int64_t tamanhoDoArquivo(const char* nome);
  // Takes a quantiser made with new without copying it (null: none).
  void adotaQuantizador(Quantizador* q);
  // Shares a quantiser with its other holders (a volume).
  void compartilhaQuantizador(const std::shared_ptr<Quantizador>& q);
  void recalculaBytesPorAmostra();
  // For confereDescricaoGuardada: what differs between this file's description and lido's in
  // what every kind keeps (the grid, the attributes per sample, the quantiser, whose values are
  // compared to the six decimals a description keeps; a file without one keeps the quantiser
  // the user chose), one phrase each; the description of lido (those and the sample type, the
  // value range) taken over, the saved histogram dropped;
  // the notice of a changed file naming it, "" without differences; the notice of a description
  // that could not be read again.
  std::vector<std::string> diferencasDe(const ArquivoVolumetrico& lido) const;
  void adotaDescricaoDe(const ArquivoVolumetrico& lido);
  std::string textoMudouDesdeOProjeto(const std::vector<std::string>& diferencas) const;
  std::string textoNaoRelido(const ExcecaoBase& erro) const;

  std::string nome_arquivo;
  // The file named nome_arquivo as it was when its description was read (none: not checked).
  IdentidadeArquivo identidadeArquivo;
  GridVolumetrico grid;        // the file grid
  GridVolumetrico gridLeitura; // the grid of the current reading
  int atributos_por_amostra = 1;
  int bytes_por_atributo = 4;
  int codigo_do_tipo_do_atributo = 5;
  int bytesPorAmostra = 4;
  float menor_valor = 0.0f;
  float maior_valor = 0.0f;
  // The counts of getNaoFinitos; -1 while unknown (they are not kept in the project).
  int64_t amostrasNaN = -1;
  int64_t amostrasMaisInfinito = -1;
  int64_t amostrasMenosInfinito = -1;

private:
  bool leHistograma(FILE* arquivo, int n);
  void liberaBuffersQuantizacao();
  bool preparaQuantizacao(Quantizador* q, ArquivoVolumetrico* copia, bool copiaPropria);
  // The reading, quantising and writing of the copy's traces on the block's threads.
  void preparaBlocoQuantizacao();

  std::vector<int> histograma_salvo;
  std::shared_ptr<Quantizador> quantizador;

  // The quantisation under way.
  ArquivoVolumetrico* copiaQuantizada = nullptr;
  Quantizador* quantizadorCopia = nullptr;
  bool quantizando = false;
  bool erroQuantizacao = false;
  std::string mensagemErroQuantizacao;
  int tracosAQuantizar = 0;
  int tracosQuantizados = 0;
  int amostrasPorTraco = 0;
  // Buffers for the traces of a block, with their headers when the file has them.
  BlocoTracos blocoQuantizacao;
  int tamanhoHeaderQuantizacao = 0;
  unsigned char* bufferCodigos = nullptr;
  float* bufferReais = nullptr;
  unsigned char* bufferHeader = nullptr;
};

// Splits a path into its folder (the text before the last '/' or '\' that stands before the
// extension's dot, without it), base name and extension (after the last '.', lower-cased).
// Any output may be null; each must hold strlen(caminho) + 1 bytes.
void separaCaminho(const char* caminho, char* pasta, char* nome, char* extensao);
void separaCaminho(const std::string& caminho, std::string* pasta, std::string* nome, std::string* extensao);

#endif
