// The threads of a long trace-by-trace computation (an attribute, a quantisation, a value scan):
// traces are read, computed and written a piece of a few hundred kB at a time, on every core,
// while the window's loop goes on. Each step of the scheduler only collects what the threads
// did (passo) and waits for nothing: it tells the scheduler that it waits for the threads, the
// loop sleeps, and the last thread to end wakes it (processos_desperta); meanwhile the loop comes
// back only to show how far they got, every ACOMPANHAMENTO_MS.
//
// Reading and writing each go one of two ways, as the files allow:
// - in order: a thread of their own reads the pieces one after another (the writing thread
//   writes them in the same order), as any volume file can;
// - at their place (posicional): each computing thread reads, computes and writes its own
//   pieces, as a local file whose traces lie at fixed places can, from several threads at once.
// Either way the files come out the same as one trace at a time. The caller's buffers hold
// getCapacidade() traces, used in turn (trace i of the run at posicao(i)); the threads never
// touch a piece's place before the piece that used it last is written. When both files go at
// their place, nothing ties one piece to another: each computing thread keeps a place of its
// own, takes the next piece from a shared counter and touches no lock between pieces, so a
// thread the system holds back (a busy machine) holds back no other.
//
// The callbacks run on the threads: le and grava must touch nothing but their files and their
// traces' buffers, calcula nothing but its trace's buffers and its thread's workspace. No
// toolkit call is made off the calling thread. The threads start at the first step (one thread
// when one is asked for: the calling thread only keeps count; it starts one computing thread,
// which starts the others as batch work), sleep while paused or while they
// wait for one another (none spins), and are let go once every one has ended by itself, or
// stopped and joined by encerra (and by the destructor); a failure of prepara, le or grava stops
// the run and reaches the caller from passo once the threads have stopped. Everything read before a failed
// read is still computed and written; nothing is written after a failed write. The threads run
// as batch work (SCHED_BATCH): on a busy machine the window's thread, waking, comes before them.
//
// Only when the system starts no thread do the steps read, compute and write on the calling
// thread: a bounded run of traces a step, from one trace at first, doubling while steps stay
// under ALVO_MS.
#ifndef BLOCOTRACOS_H
#define BLOCOTRACOS_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class BlocoTracos {
public:
  // The longest a step computes on the calling thread (only where no thread starts), in
  // milliseconds.
  static constexpr int ALVO_MS = 15;
  // The longest a caller outside the scheduler's steps (a run at once, on a thread of its own)
  // waits for the threads in passo, in milliseconds (it returns at once when the run ends).
  static constexpr int ESPERA_MS = 10;
  // While the threads work, the loop comes back after this many milliseconds to show their
  // progress (their end wakes it at once).
  static constexpr int ACOMPANHAMENTO_MS = 50;
  // Samples read and written at a time (256 kB of floats): a piece holds this many samples' worth
  // of traces, at least one.
  static constexpr int64_t AMOSTRAS_POR_PEDACO = int64_t{1} << 16;

  // Reads traces de to ate - 1 (one piece, at posicao(de) on): answers how many it read; a
  // failure is put in falha (or thrown), and fewer traces than asked stop the reading there.
  typedef std::function<int64_t(int64_t de, int64_t ate, std::exception_ptr& falha)> Le;
  // Computes trace i with the workspace of the thread (0 to getThreads() - 1).
  typedef std::function<void(int thread, int64_t i)> Calcula;
  // Writes traces de to ate - 1 (one piece, at posicao(de) on), or throws.
  typedef std::function<void(int64_t de, int64_t ate)> Grava;
  // Makes the workspace of the thread (0 to getThreads() - 1) on that thread, before its first
  // piece: what takes time to make (transform plans and what they are made from) is not made on
  // the calling thread. Throws when it cannot.
  typedef std::function<void(int thread)> Prepara;

  BlocoTracos() = default;
  BlocoTracos(const BlocoTracos&) = delete;
  BlocoTracos& operator=(const BlocoTracos&) = delete;
  ~BlocoTracos();

  // Computing threads: 0 (the default) one per core, 1 everything on the calling thread.
  void setThreads(int threads);
  // The computing threads of the run (at least 1).
  int getThreads() const;

  // Prepares a run over tracos traces of amostrasPorTraco samples (a run still going is ended
  // first): sizes the pieces and the buffers.
  void reinicia(int64_t tracos, int64_t amostrasPorTraco);
  // The same with pieces of tracosPorPedaco traces, for a caller that sizes its pieces itself
  // (by the bytes of its file, headers included).
  void reiniciaPorPedaco(int64_t tracos, int64_t tracosPorPedaco);
  // Traces the caller's buffers must hold, and the place in them of trace i of the run (the
  // traces of a piece lie side by side). While the threads run, posicao(i) is meant for the
  // thread that works on trace i's piece (the callbacks).
  int getCapacidade() const;
  int posicao(int64_t i) const;
  // Traces per piece: piece k ends before trace (k + 1) x getPedaco() (or at the end of the run).
  int64_t getPedaco() const;

  // The work of the run: grava may be empty (nothing is written); lePosicional and
  // gravaPosicional say the callbacks may be called from several threads at once, for any
  // piece. Set before the first passo.
  void setTrabalho(Le le, Calcula calcula, Grava grava, bool lePosicional, bool gravaPosicional);
  // Optional, set before the first passo (kept over reinicia).
  void setPreparo(Prepara prepara);

  // One step: the first starts the threads; a later one takes what they did. Inside a step of the
  // scheduler it waits for nothing, and while the threads still work it tells the scheduler so
  // (processos_aguarda_trabalho, the next look getAcompanhamento() ms on); elsewhere it waits at
  // most ESPERA_MS for their end. esperaMs 0 or more waits that long wherever it is called
  // (0 only looks). Where no thread starts, each step does a block of traces here instead (see
  // above). Answers the traces done so far (read, computed and written); once the threads have
  // stopped after a failure, throws it (once).
  int64_t passo(int esperaMs = -1);
  // The period of the loop's looks at the threads' progress: ACOMPANHAMENTO_MS by default.
  void setAcompanhamento(int ms);
  int getAcompanhamento() const;
  // Every trace is done, or the run stopped (a failure, encerra).
  bool terminado() const;
  // Traces done so far.
  int64_t getFeitos() const;
  // Threads at work between steps.
  bool emSegundoPlano() const;
  // The threads start no new piece until continua (a piece under way is finished).
  void pausa();
  void continua();
  // Stops the threads (pieces under way are finished and, when read, written) and joins them;
  // a failure not yet thrown is dropped. Nothing when no thread runs.
  void encerra();

private:
  // The run on the calling thread: up to n traces from feitos on; the traces done.
  int64_t executaSozinho(int64_t n);
  bool iniciaThreads();
  // The first computing thread: starts the others, computes as thread 0, and joins them.
  void equipe();
  void computa(int thread);
  // prepara on a computing thread; false, the run stopped with its failure, when it threw.
  bool preparaThread(int thread);
  void trabalhador(int thread);
  // A computing thread when both files go at their place: pieces from the shared counter, each
  // at the thread's own place, without the lock.
  void trabalhadorLivre(int thread);
  // Reads, computes and writes piece k at its place (the thread's); the traces it did, and the
  // failure of its reading or writing (leitura says which).
  int64_t fazPeca(int thread, int64_t k, std::exception_ptr& falhaPeca, bool& leitura);
  void leitor();
  void escritor();
  int64_t inicioPeca(int64_t k) const;
  int64_t fimPeca(int64_t k) const;
  // Whether piece k may use its place (the piece before it there is done); under the lock.
  bool lugarLivre(int64_t k) const;
  // Piece k with r traces is done: counted, its place freed; under the lock.
  void retira(int64_t k, int64_t r);
  void registraFalha(std::exception_ptr& f);
  // Reads traces [de, ate) (called without the lock held): those read, never more than asked;
  // a failure in falhaLeitura.
  int64_t leTrecho(int64_t de, int64_t ate, std::exception_ptr& falhaLeitura);
  // Writes traces [de, de + r) (called without the lock held); the write's failure, or null.
  std::exception_ptr gravaPeca(int64_t de, int64_t r);
  // Sleeps until c holds, counted among the threads asleep; wakes those asleep; a thread's end
  // (the last one wakes the calling thread). Under the lock.
  template <class Condicao>
  void espera(std::unique_lock<std::mutex>& l, Condicao c);
  void avisa();
  void sai();
  // A thread's very last act (see travaFim); the last one wakes the loop.
  void saiDeVez();
  // Starts a thread running f, counted among those the end waits for.
  template <class Funcao>
  void criaThread(Funcao f);

  int threadsPedidas = 0;
  int acompanhamentoMs = ACOMPANHAMENTO_MS;
  int numThreads = 1;
  int64_t tracos = 0;
  int64_t pedaco = 1;
  int64_t pecas = 0;
  int lugares = 1;
  Le le;
  Calcula calcula;
  Grava grava;
  Prepara prepara;
  bool lePosicional = false;
  bool gravaPosicional = false;

  // The run on the calling thread.
  int64_t feitos = 0;
  int64_t bloco = 1;
  bool fimSozinho = false;
  bool semThreads = false; // the system started no thread: the calling thread does everything
  bool preparadoSozinho = false; // and has made its workspace

  // The run on threads; everything below under trava, but where said.
  mutable std::mutex trava;
  std::condition_variable mudou;  // the threads wait on it
  // The threads still running, and the calling thread's wait for their end, under a lock of
  // their own: no thread holds it but for that count, so a thread the system holds back while
  // it holds trava (a busy machine) never holds the calling thread too.
  std::mutex travaFim;
  std::condition_variable acabou;
  int ativos = 0;
  int esperando = 0;
  std::vector<std::thread> threads;
  bool comThreads = false;
  // Changed under the lock; the threads that go without it (livre) read them as they are.
  std::atomic<bool> parar{false};
  std::atomic<bool> pausado{false};
  int64_t primeiroTraco = 0; // the first trace the threads do (those before were done here)
  int64_t primeiraPeca = 0;  // and its piece
  std::atomic<int64_t> proxima{0}; // the next piece a computing thread takes
  std::atomic<int64_t> limite{0};  // pieces the run goes through (fewer after a failed read)
  // Set before the threads start: every piece lies at the place of the thread that takes it.
  bool livre = false;
  std::vector<int> lugarDaPeca; // with livre, the place of each piece (written by its thread)
  int64_t lidas = 0;         // pieces read, in order (in-order reading)
  bool fimLeitura = false;   // the in-order reading is over
  std::atomic<int64_t> feitosThreads{0}; // traces done (counted without the lock with livre)
  std::vector<int64_t> feitaNoLugar;    // the last piece done at each place
  std::vector<int64_t> calculadaNoLugar; // the last piece computed at each place
  std::vector<int64_t> lidosNoLugar;     // traces read of the piece at each place
  std::exception_ptr falha;
};

#endif
