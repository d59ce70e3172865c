// The windows of a remote samples file read ahead of the one who asks for them, so that a long
// reading waits for the service as little as it can: a few threads of their own, each with the
// file open on its own (a separate connection to the service), read the next windows in turn
// while the caller works on the one it has. The windows are given in the order in which they
// will be asked for; at most `adiante` windows past the one asked for last are read or held.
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

namespace zepapi {
class ZEPFile;
class ZEPProject;
} // namespace zepapi

class LeituraAntecipada {
public:
  struct Janela {
    int64_t inicio = 0, fim = 0; // bytes inicio to fim - 1 of the file
  };

  // Opens the file named caminho in the project once per thread (a failure passes on as
  // ExcecaoBase with the server's message, after what was opened is closed) and starts the
  // threads on the first windows.
  LeituraAntecipada(zepapi::ZEPProject* projeto, const std::string& caminho, std::vector<Janela> janelas,
                    int threads, int adiante);
  LeituraAntecipada(const LeituraAntecipada&) = delete;
  LeituraAntecipada& operator=(const LeituraAntecipada&) = delete;
  // Stops the threads once their current request is answered and closes the files.
  ~LeituraAntecipada();

  const std::vector<Janela>& getJanelas() const { return janelas; }
  // The index of the window that holds bytes [inicio, fim), searched from the last one asked
  // for on; -1 when none does.
  int procura(int64_t inicio, int64_t fim) const;
  // Window k's bytes, once read (the windows before it are given up); the failure of its read
  // is thrown. The bytes stay valid until the next call.
  const std::vector<unsigned char>& janela(int k);

private:
  struct Estado;
  void trabalha(int thread);

  std::vector<Janela> janelas;
  std::vector<zepapi::ZEPFile*> arquivos;
  std::vector<std::thread> threads;
  std::unique_ptr<Estado> estado;
  int ultima = 0;
};

#endif
