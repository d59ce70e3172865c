// Paces the writing of a large file written from several threads at once, in any order, so
// that its pages waiting for the disk do not pile up until the system throttles every thread
// that dirties a page (the window's loop among them) in long bursts. The file is seen as
// stretches of TRECHO bytes: once a stretch is whole, its writing to the disk is started; once
// the writing has got a lag of stretches ahead of one (the lag: half the room the system leaves
// for dirty pages before it writes them out itself, at most 1 GB), the thread that wrote waits
// for that stretch to reach the disk and lets go of its pages. A file smaller than the lag is
// never waited on: it stays in the page cache as it would without pacing. On overlayfs (most
// containers) a range cannot be started or waited for: there each wait syncs the file instead,
// and its pages are let go the same way.
//
// Only the threads that write may wait: the thread that started the pacing (the window's loop,
// which opens the file) only starts writings, and leaves waits to the others. The pacing never
// changes what the file holds; a failure of the disk met while waiting is answered (an error
// number) for the writer to report, as a failed write would be.
#ifndef RITMOGRAVACAO_H
#define RITMOGRAVACAO_H

#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>

class RitmoGravacao {
public:
  // Bytes of a stretch.
  static constexpr int64_t TRECHO = int64_t{8} << 20;

  RitmoGravacao() = default;
  RitmoGravacao(const RitmoGravacao&) = delete;
  RitmoGravacao& operator=(const RitmoGravacao&) = delete;

  // Paces the file open for writing at the descriptor (a regular file); the calling thread will
  // not wait. A descriptor below 0 paces nothing. The lag in bytes, when given (above 0), is
  // taken instead of the system's room (rounded down to whole stretches, at least one).
  void inicia(int descritor, int64_t atrasoBytes = 0);
  // No more pacing (before the descriptor closes); nothing is waited for.
  void encerra();
  // Bytes [de, ate) of the file were written (from any thread): 0, or the error number of the
  // disk's failure to store a stretch written earlier.
  int gravados(int64_t de, int64_t ate);
  // The lag in bytes (0 until inicia).
  int64_t getAtraso() const;
  // The lag taken when inicia is given none (0: the system's room); tests lower it so that a
  // file of some megabytes is waited on.
  static void setAtrasoPadrao(int64_t bytes);

private:
  std::mutex trava;
  int descritor = -1;
  int64_t atraso = 0;                          // in stretches
  std::thread::id quemAbriu;                   // the thread that never waits
  std::unordered_map<int64_t, int64_t> partes; // bytes written of stretches not yet whole
  std::set<int64_t> inteiros;                  // whole stretches not yet let go
  int64_t maiorInteiro = -1;                   // the last whole stretch
  // On overlayfs the file's pages live in the file below it, which a range of the upper file
  // cannot start or wait for: a wait syncs the file (which overlayfs passes down) instead.
  bool sobreposto = false;
};

#endif
