// The histogram of the codes a quantiser gives to the first traces of a volume file's reading,
// made on a thread of its own while the window's loop goes on (some five million samples read and
// quantised for the quantisation dialog). The thread reads a copy of the file (criaCopia), so the
// file's own reading is left where it is.
//
// A process of the scheduler: the thread is a worker (FimAoFundo); its steps only look whether
// it has ended, which wakes the loop, and the step that finds it done hands the classes (or the failure's text) to the caller's
// function on the loop's thread, then ends the process. Ending or deleting the process before
// that stops the thread at its next piece of traces; nothing is handed over then.
#ifndef HISTOGRAMAPROCESSO_H
#define HISTOGRAMAPROCESSO_H

#include "FimAoFundo.h"
#include "GridVolumetrico.h"
#include "Processo.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ArquivoVolumetrico;
class Quantizador;

class HistogramaProcesso : public Processo {
public:
  // The classes made (every count 0 after a failure) and the failure's text (empty when none).
  typedef std::function<void(const std::vector<int>& classes, const std::string& falha)> Entrega;

  // Traces read, nClasses classes (codes of nClasses or more count in the last one); the file
  // is read, not owned, and must outlive the process; the quantiser is copied.
  HistogramaProcesso(ArquivoVolumetrico* arquivo, const GridVolumetrico& grid, const Quantizador& quantizador,
                     int tracos, int nClasses, Entrega entrega);
  // Stops the thread and waits for it (a piece of traces at most).
  ~HistogramaProcesso() override;

  // Starts the thread and the process, named "Histograma". False when the scheduler is full (the
  // thread is stopped again).
  bool inicia() override;
  void executaPasso() override;
  // Stops the thread without waiting for it; the process ends once it has stopped.
  void termina() override;
  // An end of the program from outside: the thread stopped and joined; nothing is handed over.
  void interrompe() override;
  // Traces read / traces to read.
  double getProgresso() override;
  bool usa(const Item* objeto) const override;
  // It reads the file and writes nothing.
  bool gravaArquivos() const override { return false; }

  // Traces read at a time: the thread looks whether it is to stop between them.
  static constexpr int TRACOS_POR_PEDACO = 256;

private:
  // On the thread: the classes, or a failure's text in falha.
  bool calcula();
  // Takes what the thread made; hands it over unless the process was ended first.
  void conclui();

  ArquivoVolumetrico* arquivo;
  GridVolumetrico grid;
  std::unique_ptr<Quantizador> quantizador;
  int tracos;
  int nClasses;
  Entrega entrega;
  std::vector<int> classes;
  std::string falha;
  std::atomic<bool> parar{false};
  std::atomic<int> lidos{0};
  FimAoFundo trabalho;
};

#endif
