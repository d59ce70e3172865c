// The threads' side of the geometry scan on every core (SegY3D.h tells the scan): what the
// scan's thread and the threads that read the pieces share.
#ifndef SEGY3DPARALELA_H
#define SEGY3DPARALELA_H

#include "BlocoTracos.h"
#include "FaixaValores.h"
#include "SegY3D.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// The traces after the first run, read, their headers taken and their samples converted and
// ranged on every core (the threads' side of the scan): trace i of the stretch lies at
// inicio + i x bytesTraco. The stretch is cut into pieces of about BYTES_POR_PEDACO bytes; each
// thread reads a piece at its place (BlocoTracos), leaves each trace's Traco and the piece's
// range in the piece's slot of a small ring, and hands the slot over. The scan's thread takes
// the slots in file order, sleeping until the one it needs is handed over; a thread waits before
// a piece whose slot still holds one not yet taken. So the memory is a few dozen pieces, and the
// scan's thread meets one flag per piece, not one per trace.
struct SegY3D::Paralela {
  static_assert(sizeof(Traco) == 32, "a piece holds 32 bytes a trace: keep Traco packed");

  // One piece's traces as the scan's thread takes them: the first bons of them, the rest (from
  // one of another length, or samples that could not be converted, or the end of a short read)
  // are the walk's.
  struct alignas(64) Peca {
    std::unique_ptr<Traco[]> tracos;
    FaixaValores faixa;
    int64_t bons = 0;
    bool parou = false;  // a trace of the piece stopped it
    std::atomic<bool> pronta{false};
  };

  explicit Paralela(SegY3D& v) : varredura(v) {}
  ~Paralela()
  {
    // Threads waiting for room give up their piece, then BlocoTracos joins them.
    {
      std::lock_guard<std::mutex> l(trava);
      parando = true;
    }
    espaco.notify_all();
  }

  int64_t pecas() const { return (tracos + pedaco - 1) / pedaco; }
  int64_t tamanhoPeca(int64_t k) const { return std::min(tracos, (k + 1) * pedaco) - k * pedaco; }
  Peca& peca(int64_t k) { return aneis[static_cast<size_t>(k & (numPecas - 1))]; }

  // The bytes of the header that the geometry reads, and where trocaHeader takes each from (it
  // only moves bytes, so it is applied once to the bytes' own places); false when a key lies
  // outside the header.
  bool preparaBytesHeader();

  // On the threads (BlocoTracos' le, calcula and grava): the piece's traces read at their place
  // once its slot is free; trace i's header taken and its samples ranged; the piece handed over.
  int64_t lePeca(int64_t de, int64_t ate);
  void tomaTraco(int thread, int64_t i);
  void entregaPeca(int64_t de, int64_t ate);
  // The header of the trace read at h, as the reader would have left it.
  Traco tracoDoHeader(const char* h) const;

  // On the scan's thread: sleeps until piece k is handed over (false when the threads ended
  // without it, or failed); frees its slot once taken.
  bool esperaPeca(int64_t k);
  void liberaPeca(int64_t k);

  SegY3D& varredura;
  int64_t inicio = 0;
  int64_t bytesTraco = 0;
  int64_t tracos = 0;
  int64_t pedaco = 1; // traces a piece
  int amostras = 0;
  int codigo = 0;
  bool troca = false;
  bool comFaixa = true;
  int descritor = -1;
  int posicoes[4] = {};
  // With troca, the header bytes the geometry reads (the keys, the trace's identification code,
  // the coordinate scale, the delay, the sample count) and where each lies in the header as read: the byte reversal of the whole
  // header, done for those bytes alone.
  int numBytesHeader = 0;
  int bytesHeader[32] = {};
  int origemHeader[32] = {};
  // BlocoTracos' places: the traces as read (left unset: each thread's reads fill its own).
  std::unique_ptr<unsigned char[]> brutos;
  std::vector<std::vector<float>> reais; // per thread
  std::unique_ptr<Peca[]> aneis;         // piece k in slot k % numPecas
  int64_t numPecas = 0;                  // a power of two
  // Pieces taken so far; the threads wait on espaco for their slot, the scan's thread on chegou
  // for the piece it needs. Each side takes the lock only to sleep or to wake the other, when the
  // other sleeps (the counts on cache lines of their own: the scan's thread writes consumidas at
  // every piece).
  std::mutex trava;
  std::condition_variable espaco;
  std::condition_variable chegou;
  alignas(64) std::atomic<int64_t> consumidas{0};
  alignas(64) std::atomic<int> esperandoEspaco{0};
  std::atomic<int64_t> aguardada{-1}; // the piece the scan's thread sleeps for (-1: none)
  bool parando = false; // under trava
  BlocoTracos bloco; // last: its threads are joined before the rest goes
};


#endif
