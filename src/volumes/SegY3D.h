// The geometry scan of a SEG-Y file: walks every trace of an open reader to find the 3D grid
// its traces fill. A run is a maximal sequence of consecutive traces with the same slow key;
// the traces must be sorted by inline then crossline (order 0: runs of constant inline, the
// crossline varying fastest) or by crossline then inline (order 1). The scan finds the order,
// the first, last and increment of both keys (increments are the smallest steps seen, so gaps
// are allowed; descending keys give negative increments), the time range and sample interval,
// the smallest and largest sample, and the map coordinates of the survey's four corners, a
// least-squares fit over the traces that carry a position (AjusteCantos: no dead trace, no null
// coordinate).
//
// It runs in two ways:
// - stepped, as a background process: inicia starts the scan on a thread of its own (batch
//   work) and each executaPasso only waits a few milliseconds for its end, so that the window's
//   thread reads no trace; the step that finds it ended checks nothing more than its outcome,
//   sets isIdentificado and ends the process, or throws the scan's failure. Only where the
//   system starts no thread does inicia read the first run and each step one more run;
// - at once: the constructor with a sub-grid (or none) scans the whole file before it returns,
//   on the calling thread, counting the amplitude range only inside the sub-grid when one is
//   given; it does not touch the process state or isIdentificado.
// Every trace must have the first trace's sample count: the grid has one time axis, and a trace
// of another length could not be read on it, so the scan stops at the first trace whose length
// differs, naming it (ExcecaoSegYBuffInsuficiente for a longer one, ExcecaoSegY3D for a shorter
// one).
//
// Where every trace from some point on has one length (the binary header's sample count, and
// the file's size a whole number of such traces from there), the traces after the first run
// are read, their headers taken and their samples converted and ranged on every core
// (BlocoTracos, pieces of a fixed number of the file's bytes), while the scan's thread checks
// the keys trace by trace in file order, so the outcome is the one-thread scan's, failures and
// their messages included. A trace of another length (or one the threads could not read or
// convert) hands the rest of the file back to the one-thread walk at that trace. Scans inside a
// sub-grid are walked on one thread.
//
// Errors are exceptions: ExcecaoSegY3D and its subclasses for files whose geometry cannot be
// identified, the reader's own for unreadable files, ExcecaoSegY for a file that ends inside a
// trace header. The reader is borrowed (never closed or deleted) and is left wherever the last
// read ended.
#ifndef SEGY3D_H
#define SEGY3D_H

#include "AjusteCantos.h"
#include "FaixaValores.h"
#include "Processo.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class GridVolumetrico;
class ObservadorVarredura;
class SegY;

class SegY3D : public Processo {
public:
  // A scan to be stepped; nothing is read until inicia.
  explicit SegY3D(SegY* leitor);
  // The whole scan at once (see above); subGrid may be null.
  SegY3D(SegY* leitor, const GridVolumetrico* subGrid);
  ~SegY3D() override;

  // Names the process "Identificando limites do SEGY", starts the scan's thread and the process
  // (false when the scheduler refused it; the scan can still be stepped by its owner).
  bool inicia() override;
  // Waits at most ESPERA_MS for the scan's end; once it ended, the end of the process with the
  // geometry found, or the scan's failure thrown (the process is left running). Before inicia it
  // throws ExcecaoSegY3D.
  void executaPasso() override;
  // Offset of the trace the scan reached / file length.
  double getProgresso() override;
  // The scan's threads stop with the process (ended) and wait while it is paused.
  void termina() override;
  // The scan's thread stopped and joined.
  void interrompe() override;
  void pausa() override;
  void continua() override;
  // True only once the stepped scan ended by itself with a geometry.
  bool isIdentificado() const;
  // Threads of the scans made from now on: 0 (the default) one per core where the file allows
  // it, 1 the one-thread walk (on the stepped scan's own thread all the same).
  static void setThreads(int threads);
  // Who sees the stepped scan's thread (null, the default: none); it must outlive the scan. Read
  // by inicia.
  void setObservador(ObservadorVarredura* observador);
  // The longest a step waits for the scan, in milliseconds.
  static constexpr int ESPERA_MS = 10;
  // Bytes of the file, trace headers included, that a thread reads and takes in one piece; the
  // threads' buffers and records are a fixed number of pieces, whatever the traces' length.
  static constexpr int64_t BYTES_POR_PEDACO = int64_t{1} << 18;

  int getOrdem() const;
  int getLinhaInicial() const;
  int getIncrementoLinha() const;
  int getLinhaFinal() const;
  int getCdpInicial() const;
  int getIncrementoCdp() const;
  int getCdpFinal() const;
  // Milliseconds.
  double getTempoInicial() const;
  double getTempoFinal() const;
  double getAmostragem() const;
  // The range of the finite samples scanned (NaN and infinite samples only counted).
  float getMenorValor() const;
  // What the scan passed over and the user should know (bytes after the last whole trace, nodes
  // of the grid without a trace, which are read as zero), or an empty text.
  const std::string& getAviso() const;
  // The nodes of the grid found that no trace of the file fills.
  int64_t getNosSemTraco() const;
  float getMaiorValor() const;
  // The same with the counts of the samples left out.
  const FaixaValores& getFaixaValores() const;
  double getX1() const;
  double getY1() const;
  double getX2() const;
  double getY2() const;
  double getX3() const;
  double getY3() const;
  double getX4() const;
  double getY4() const;
  // No trace carries a position that fixes the grid: the corners are unknown (and 0), and the
  // note says so.
  bool isSemPosicao() const;

private:
  // The exception with the header positions used and SEG-Y rev1's appended to its message.
  template <class Excecao>
  Excecao comPosicoes(Excecao e) const;

  // What the scan keeps of a trace for the runs' ends: its fast key, taken when the trace is
  // read, so that no trace is read twice.
  struct Marco {
    int64_t rapida = 0;
  };
  // What the geometry takes from a trace header. The threads of the every-core scan leave one
  // per trace for the scan's thread (Paralela::Peca), whole: a field added here travels with
  // it, and the size below is what each trace of a piece holds in memory.
  struct Traco {
    int il = 0;
    int xl = 0;
    int atraso = 0;
    int amostras = 0;
    // The trace's position (AjusteCantos::posicao); NaN when it carries none.
    double x = 0.0;
    double y = 0.0;
    bool temPosicao() const { return x == x; }
  };

  struct Paralela;
  // Deletes the threads' side where it is whole (SegY3DParalela.cpp): the rest of the scan lets it
  // go without knowing it, so the arrows run one way, from the threads' side to the scan.
  struct LargaParalela {
    void operator()(Paralela* p) const;
  };
  using ParalelaPropria = std::unique_ptr<Paralela, LargaParalela>;
  struct Fundo;
  // Thrown inside the scan's thread when the process is ended while it runs.
  struct Parada {};

  void leInicio();
  // One step of the walk: a run (or the rest of a run handed back by the threads), or the rest
  // of the file on every core; false once the file is exhausted.
  bool avanca();
  // The end checks and the corners, once the file is exhausted.
  void concluiGeometria();
  // The stepped scan on its own thread: the whole walk, its outcome left in fundo.
  void varreEmFundo();
  // On the scan's thread, now and then: notes how far the scan got, waits while the process is
  // paused, throws Parada once it is ended.
  void verificaParada();
  // Stops the scan's thread (when one runs) and joins it.
  void paraFundo();
  // The stepped scan was asked to pause or to end (read without the lock).
  bool paradaPedida() const;

  // The rest of the file from the current run on every core, when the file allows it (see
  // above): false, with nothing read, when it does not.
  bool varreEmTodosNucleos();
  // The threads' work and buffers sized for the rest of the file; null when the rest is not a
  // whole number of traces of one length, or the format, the threads or the memory do not allow.
  ParalelaPropria montaParalela();
  // The pieces the threads hand over, in file order, into the geometry; at the first trace they
  // could not take, the one-thread walk takes over.
  void consomePecas();
  // The traces of one piece handed over into the geometry, in order.
  void aceitaPeca(int64_t primeiro, const Traco* tracos, int64_t n);
  // Every trace was taken on every core: the walk's read after the last one meets the file's end.
  void fimDasPecas();
  // The one-thread walk takes over at trace consumidos of the threads' stretch.
  void devolveAoLeitor(int64_t consumidos);
  void alocaBuffers();
  void analisaDoisPrimeiros();
  void lePrimeiroTraco();
  bool leProximoTraco();
  // What a trace just read (its samples ranged) does to the geometry.
  void aceitaTraco(const Traco& t);
  // The end of the file met by the read after the last trace.
  void fimDosTracos();
  void leCorrida();
  void iniciaCorrida();
  void verificaFim();
  // Counts the nodes of the grid found that no trace fills, and says so in the note.
  void contaNosSemTraco();
  void calculaCantos();
  void acumula(const char* header, int numAmostras);
  // The range of faixaValores into menorValor and maiorValor, once it holds a finite value.
  void tomaFaixa();
  int leTraco(char* header, int* numAmostras);
  // A trace of another length than the first: the scan stops there, naming it.
  [[noreturn]] void outroComprimento(int64_t inicio, int numAmostras) const;
  void garanteBuffer(int numAmostras);
  [[noreturn]] void foraDeOrdem(const Traco& t, const char* antes, int64_t chaveAntes) const;
  int pulaTraco(char* header);
  void exigeTracoInteiro(int64_t inicio);

  Traco doHeader(const char* header) const;
  int lenta(const Traco& t) const;
  int rapida(const Traco& t) const;
  int numAmostras(const char* header) const;
  // The time of the trace's last sample.
  double fimDoTraco(const Traco& t) const;
  Marco marco(const Traco& t) const;

  SegY* leitor;
  // The first trace's sample count, which every trace must have (0 until it is read).
  int amostrasPorTraco = 0;
  int tamanhoBuffer = 0;
  std::unique_ptr<float[]> amostras;
  std::unique_ptr<char[]> headers;   // both trace-header buffers
  char* headerAtual = nullptr;
  char* headerAnterior = nullptr;
  Traco atual;           // the trace last read
  int lentaAnterior = 0; // and the slow key of the one before it
  int chaveCorrida = 0;

  int64_t primeiroTracoArquivo = 0;
  int64_t primeiroTracoCorrida = 0;
  int64_t ultimoTracoArquivo = 0;
  int64_t tracoAtual = 0;
  int64_t tracoAnterior = 0;

  int ordem = 0;
  int linhaInicial = 0;
  int incrementoLinha = 0;
  int linhaFinal = 0;
  int cdpInicial = 0;
  int incrementoCdp = 0;
  int cdpFinal = 0;
  // The slow and fast keys' fields, by order.
  int* lentaFinal = nullptr;
  int* incrementoLenta = nullptr;
  int* rapidaInicial = nullptr;
  int* rapidaFinal = nullptr;
  int* incrementoRapida = nullptr;

  double tempoInicial = 0.0;
  double tempoFinal = 0.0;
  double amostragem = 0.0;
  float menorValor = 0.0f;
  float maiorValor = 0.0f;
  FaixaValores faixaValores;

  AjusteCantos ajuste; // over the traces read
  bool semPosicao = false; // no position fixed the corners (all 0)
  int64_t tracos = 0; // traces read; sorted, none repeated, each fills a node of its own
  int64_t nosSemTraco = 0;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0, x4 = 0.0, y4 = 0.0;

  Marco marcoPrimeiroCorrida;
  Marco marcoAtual;
  Marco marcoAnterior;

  const GridVolumetrico* subGrid = nullptr;
  bool codigoBytes = false; // format code 6: the range stays 0 to 255
  bool ultimaLeituraOk = false;
  bool identificado = false;
  // A run the threads handed back at a trace inside it: the walk goes on with that trace.
  bool continuaCorrida = false;
  bool tentouParalela = false;
  ParalelaPropria paralela;
  std::string aviso;
  // The stepped scan's thread and what it shares with the steps (null before inicia and in the
  // at-once form).
  std::unique_ptr<Fundo> fundo;
  int64_t bytesArquivo = 0; // the file's length, for the progress
  ObservadorVarredura* observador = nullptr;

  static std::atomic<int> threadsPadrao;
};

#endif
