// The scan of a DVP file of reals for its smallest and largest sample value, as a process: each
// step reads a bounded run of traces through a reading copy of its own (so that a reading of
// the file itself goes on), and the last one gives the file its values. A scan that ends before
// the last trace (cancelled, or a step that threw) leaves the file's values unknown.
//
// It can be run step by step under a process window, or at once (executaTudo).
#ifndef VARREDURAVALORES_H
#define VARREDURAVALORES_H

#include "Processo.h"

#include <memory>
#include <vector>

class ArquivoDVP;

class VarreduraValores : public Processo {
public:
  // Traces read per step: about a megabyte of 1000-sample traces.
  static const int TRACOS_POR_PASSO = 256;

  // The file is not owned and must outlive the scan. Named "Varredura de valores".
  explicit VarreduraValores(ArquivoDVP* arquivo);
  ~VarreduraValores() override;

  // Opens the reading (a missing samples file throws ExcecaoAbrirArquivoLeitura), then starts
  // the process; false when the reading cannot be opened (nothing then to scan).
  bool inicia() override;
  // TRACOS_POR_PASSO traces; after the last one the file takes its values and the process ends
  // itself. A trace that cannot be read throws ExcecaoLerArquivo, the process then ended.
  void executaPasso() override;
  // Closes the reading, then ends the process.
  void termina() override;
  double getProgresso() override;
  // Every trace was read and the file has its values.
  bool isConcluida() const;

  // The whole scan at once, without the scheduler: true when the file has its values.
  bool executaTudo();

private:
  bool abre();
  // One run of traces; false once the reading is over (the file then has its values).
  bool le();
  void fecha();

  ArquivoDVP* arquivo;
  std::unique_ptr<ArquivoDVP> leitor;
  std::vector<float> traco;
  int valores = 0; // values per trace of the reading
  long long tracosLidos = 0;
  long long tracosTotal = 0;
  bool primeiro = true;
  bool concluida = false;
  float menor = 0.0f;
  float maior = 0.0f;
};

#endif
