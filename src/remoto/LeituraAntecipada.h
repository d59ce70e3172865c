// The windows of a remote samples file read ahead of the one who asks for them, so that a long
// reading waits for the service as little as it can: a few threads of their own, each with the
// file open on its own (a separate connection to the service), read the next windows in turn
// while the caller works on the one it has. The windows are given in the order in which they
// will be asked for; at most `adiante` windows past the one asked for last are read or held.
//
// A reading takes its windows one of two ways, not both: one caller asks for whole windows in
// turn (janela), or several threads at once copy out the bytes they need (copia), each window
// given up once the bytes the reading takes from it (its `util`) have all been copied.
//
// The threads make remote calls only: no toolkit call, nothing of the caller's. Every failure
// of the client reaches the caller when it asks for the window that failed, as ExcecaoBase with
// the server's message; a window shorter than asked (the file ends) is handed over as read.
#ifndef LEITURAANTECIPADA_H
#define LEITURAANTECIPADA_H

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class AcaoZep;

namespace zepapi {
class ZEPFile;
class ZEPProject;
} // namespace zepapi

class LeituraAntecipada {
public:
  struct Janela {
    int64_t inicio = 0, fim = 0; // bytes inicio to fim - 1 of the file
    int64_t util = 0;            // the bytes a reading by copia takes from it
  };
  // The bytes a window holds once read.
  struct Bytes {
    const unsigned char* dados = nullptr;
    size_t tamanho = 0;
  };
  // A window's buffer: its bytes are left as the read wrote them (never cleared first), and it
  // serves the next windows once given up.
  struct Buffer {
    std::unique_ptr<unsigned char[]> dados;
    size_t capacidade = 0, tamanho = 0;
  };

  // Starts the threads, each of which opens the file named caminho in the project for itself
  // and reads windows from it, and waits until every one has opened it; a failure passes on as
  // ExcecaoBase with the server's message, once the threads have closed what they opened. Every
  // request of the threads belongs to the reading's action (AcaoZep), so that a silent server
  // holds them, their closing included, no longer than it holds the reading.
  LeituraAntecipada(zepapi::ZEPProject* projeto, const std::string& caminho, std::vector<Janela> janelas,
                    int threads, int adiante, std::shared_ptr<AcaoZep> acao);
  LeituraAntecipada(const LeituraAntecipada&) = delete;
  LeituraAntecipada& operator=(const LeituraAntecipada&) = delete;
  // Stops the threads once their current request is answered; each closes its file (a thread
  // with no window left has already closed it).
  ~LeituraAntecipada();

  const std::vector<Janela>& getJanelas() const { return janelas; }
  // The index of the window that holds bytes [inicio, fim), searched from the last one asked
  // for on; -1 when none does.
  int procura(int64_t inicio, int64_t fim) const;
  // The same over every window, for any thread.
  int indice(int64_t inicio, int64_t fim) const;
  // Window k's bytes, once read (the windows before it are given up); the failure of its read
  // is thrown. The bytes stay valid until the next call.
  Bytes janela(int k);
  // Copies n bytes from offset inicio, all in window k, to destino once the window is read;
  // answers the bytes copied (fewer when the file ended within the window), or throws the
  // failure of its read. Several threads may copy at once; a window all of whose useful bytes
  // have been copied is given up, and copying from it again fails as a short read (0).
  int64_t copia(int k, int64_t inicio, int64_t n, unsigned char* destino);

private:
  struct Estado;
  // A thread: opens its file, reads windows until none is left or it must stop, closes it.
  void trabalha(zepapi::ZEPProject* projeto, std::string caminho, std::shared_ptr<AcaoZep> acao);
  void le(zepapi::ZEPFile* f);

  std::vector<Janela> janelas;
  std::vector<std::thread> threads;
  std::unique_ptr<Estado> estado;
  size_t maiorJanela = 0;
  int ultima = 0;
};

#endif
