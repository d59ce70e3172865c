// One action of the user on the remote service (connecting, opening a volume, reading a part of
// it, listing a folder), made of many requests, on one thread or on several. The call timeout
// (ZEP_TEMPO_CHAMADA_MS) bounds the action's wait for a silent server, not each request's: a
// request waits for its answer at most until the timeout has run since the action last heard
// from the server (its latest answer, or the moment it began to wait when nothing was pending),
// and once a request has gone unanswered that long, the action's later requests (closing and
// ending what it opened among them) fail at once as timed out, without asking the silent server
// again. Time in which no request is pending does not count: an action may last long while the
// server answers.
//
// A request belongs to the action current on its thread (AcaoZep::Vigente); one made outside any
// action is an action of its own.
#ifndef ACAOZEP_H
#define ACAOZEP_H

#include <chrono>
#include <memory>
#include <mutex>

class AcaoZep {
public:
  AcaoZep() = default;
  AcaoZep(const AcaoZep&) = delete;
  AcaoZep& operator=(const AcaoZep&) = delete;

  // Makes an action the calling thread's current one while it lives; the one before is current
  // again after it.
  class Vigente {
  public:
    // The thread's current action when there is one, else a new one.
    Vigente();
    // The given action: the threads of one action share it.
    explicit Vigente(std::shared_ptr<AcaoZep> acao);
    Vigente(const Vigente&) = delete;
    Vigente& operator=(const Vigente&) = delete;
    ~Vigente();
    const std::shared_ptr<AcaoZep>& getAcao() const { return acao; }

  private:
    std::shared_ptr<AcaoZep> acao;
    std::shared_ptr<AcaoZep> anterior;
  };

  // One request of the thread's current action (or of an action of its own), around the call
  // to the broker: it sets the wait the call is allowed on the calling thread and takes it off
  // after. When the action has already waited its time out, the constructor throws the broker's
  // CORBA::TIMEOUT without a request being made.
  class Pedido {
  public:
    Pedido();
    Pedido(const Pedido&) = delete;
    Pedido& operator=(const Pedido&) = delete;
    ~Pedido();
    // The server answered with a refusal of its own (an answer that leaves as an exception;
    // a request left without one was answered).
    void respondido();
    // The request went unanswered for its time.
    void esgotado();

  private:
    struct Thread;
    std::shared_ptr<AcaoZep> acao;
    std::unique_ptr<Thread> thread;
    int excecoes;
    bool terminado = false;
  };

  // The thread's current action, null outside any.
  static std::shared_ptr<AcaoZep> daThread();
  // Some request of the action went unanswered for the call timeout.
  bool esgotada() const;

private:
  typedef std::chrono::steady_clock Relogio;
  // Before a request: the milliseconds it may wait, or 0 when the action is out of time.
  long inicia();
  void termina(bool respondeu, bool esgotou);

  mutable std::mutex m;
  int pendentes = 0;
  // When the action began to wait for the server: the latest answer, or the start of a request
  // made while none was pending.
  Relogio::time_point esperaDesde;
  bool semTempo = false;
};

#endif
