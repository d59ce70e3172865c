// The scan of a DVP file of reals for the range of its finite sample values, as a process: the
// traces are read through a reading copy of the file's own (so that a reading of the file
// itself goes on) and scanned on every core by the threads of BlocoTracos, while the steps only
// follow them; the last step gives the file its range and the counts of the samples left out of
// it (NaN, +inf, -inf). A scan that ends before the last trace (cancelled, or a step that threw)
// leaves the file's values unknown.
//
// It can be run step by step under a process window, or at once (executaTudo).
#ifndef VARREDURAVALORES_H
#define VARREDURAVALORES_H

#include "BlocoTracos.h"
#include "FaixaValores.h"
#include "Processo.h"

#include <memory>
#include <vector>

class ArquivoVolumetrico;
class FonteDaVarredura;

class VarreduraValores : public Processo {
public:
  // The file is not owned and must outlive the scan. Named "Varredura de valores".
  explicit VarreduraValores(FonteDaVarredura* arquivo);
  ~VarreduraValores() override;

  // Opens the reading (a missing samples file throws ExcecaoAbrirArquivoLeitura), then starts
  // the process; false when the reading cannot be opened (nothing then to scan).
  bool inicia() override;
  // Follows the threads (the first step starts them); once every trace is read the file takes
  // its values and the process ends itself. A trace that cannot be read throws
  // ExcecaoLerArquivo, the process then ended.
  void executaPasso() override;
  // Stops the threads, closes the reading, then ends the process.
  void termina() override;
  // The threads stopped and joined; the reading stays open.
  void interrompe() override;
  double getProgresso() override;
  // Every trace was read and the file has its values.
  bool isConcluida() const;
  // Threads of the scan: 0 one per core (the default), 1 the calling thread only. Read by the
  // opening of the reading.
  void setThreads(int threads);

  // The whole scan at once, without the scheduler: true when the file has its values.
  bool executaTudo();

private:
  bool abre();
  // One step of the scan; false once it is over (the file then has its values when every trace
  // was read).
  bool le();
  void fecha();
  // The range and the counts of the whole scan to the file.
  void entregaValores();

  FonteDaVarredura* arquivo;
  std::unique_ptr<ArquivoVolumetrico> leitor;
  BlocoTracos bloco;
  // The block's traces, left unset: each page is first touched by the thread that reads into it,
  // not by the loop's thread when the scan opens.
  std::unique_ptr<float[]> tracos;
  // Each thread's part of the range, a cache line of its own (threads write theirs at every
  // trace).
  struct alignas(64) FaixaDaThread {
    FaixaValores faixa;
  };
  std::vector<FaixaDaThread> faixas;
  int valores = 0; // values per trace of the reading
  long long tracosTotal = 0;
  bool concluida = false;
};

#endif
