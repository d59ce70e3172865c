// The reading of a load that runs off the window's loop (a horizon, a well's trajectory or logs,
// rays): while a reading is in force on a thread (Vigencia), every file that thread opens through
// abreStreamParaLeitura is read through it. So the process that runs the load knows how far the
// reading got (the bytes read against the bytes of the files opened, times the passes the reader
// makes over them), can hold it (pausa: the next read waits) and can stop it (para: every read
// from then on fails as a read error does, and the reader gives up as it would at a bad disk);
// the readers themselves know nothing of it.
#ifndef LEITURAACOMPANHADA_H
#define LEITURAACOMPANHADA_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>

class LeituraAcompanhada {
public:
  // Told on the reading thread before each read from a followed file, with the bytes read so
  // far. Tests hold a reading there; the program sets none.
  class Observador {
  public:
    virtual ~Observador() = default;
    virtual void antesDeLer(int64_t lidos) = 0;
  };

  // The reading in force on the calling thread while it lives (the one before it again after).
  class Vigencia {
  public:
    explicit Vigencia(LeituraAcompanhada* leitura);
    Vigencia(const Vigencia&) = delete;
    Vigencia& operator=(const Vigencia&) = delete;
    ~Vigencia();

  private:
    LeituraAcompanhada* anterior;
  };

  // The observer of every reading made from then on (null: none).
  static void setObservadorPadrao(Observador* observador);

  LeituraAcompanhada();
  LeituraAcompanhada(const LeituraAcompanhada&) = delete;
  LeituraAcompanhada& operator=(const LeituraAcompanhada&) = delete;

  // The reading in force on the calling thread, or null.
  static LeituraAcompanhada* vigente();
  // A buffered stream that reads the descriptor (a regular file of the size given) through this
  // reading, and closes it at its close; null, with errno, when none can be made (the descriptor
  // is then left to the caller).
  FILE* acompanha(int descritor, int64_t tamanho);

  // A source read by requests rather than through a followed file (a file of the remote
  // repository) is followed the same way: its size, when the source can tell it, joins the
  // bytes expected at its opening (without it the gauge stays at 0 until the end, and the pause
  // and the stop still work); before each request antesDoPedido tells the observer, waits out a
  // pause and answers false once stopped (the request is then not made and fails as a read
  // error does); after it, recebidos counts the bytes the reply brought.
  void somaTamanho(int64_t tamanho);
  bool antesDoPedido();
  void recebidos(int64_t bytes);

  // The bytes the reading is known to go over before it opens its files (a project's objects,
  // one small file each): the progress counts against the larger of it and the bytes of the
  // files opened, rather than reach the end with every file read whole.
  void preve(int64_t bytes);
  // How many times the reader goes over its files (an importer that reads its points twice):
  // the progress counts the files' bytes that many times. 1 by default.
  void setPassagens(int passagens);
  // The fraction read, 0.0 to 1.0 (0.0 before a file was opened).
  double getProgresso() const;
  // A load that computes what it hands over instead of reading it (a combination of volumes in
  // memory) is followed the same way by telling, before each piece of its work, how much of the
  // whole it has done: the progress is feito out of total, the observer is told (feito as the
  // bytes read), a pause is waited out; false once stopped (the work goes no further), as a read
  // then fails.
  bool trabalha(int64_t feito, int64_t total);
  // The next read waits until continua or para.
  void pausa();
  void continua();
  // Every read from now on fails; a read held by pausa goes on to fail.
  void para();
  bool parada() const;

private:
  // A followed file: its descriptor and the reading it goes through.
  struct Fluxo;
  friend struct Fluxo;
  // Before a read: the observer told, a pause waited out; false once stopped.
  bool podeLer();

  Observador* observador;
  std::atomic<int64_t> lidos{0};
  std::atomic<int64_t> total{0};
  std::atomic<int64_t> previsto{0};
  std::atomic<int> passagens{1};
  std::atomic<bool> parar{false};
  std::mutex trava;
  std::condition_variable mudou;
  bool pausada = false;
};

#endif
