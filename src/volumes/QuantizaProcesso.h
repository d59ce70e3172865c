// The background process that writes a one-byte copy of a volume file of reals through a
// quantiser, on threads that its steps follow. The volume file does the work
// (ArquivoVolumetrico::quantiza, quantizaProximosTracos, terminaQuantizacao); its reading must
// be open on the grid to copy before the process starts, and its owner ends that reading once
// the process has ended.
//
// The process owns neither the file, nor the copy, nor the quantiser. When it has ended by
// itself, isConcluido is true; isErro then tells a failed quantisation (a trace that could not
// be read, quantised or written, or a copy that could not be closed) from a successful one.
// Every error is also shown in a message box.
#ifndef QUANTIZAPROCESSO_H
#define QUANTIZAPROCESSO_H

#include "Processo.h"

#include <memory>
#include <string>

class ArquivoVolumetrico;
class Quantizador;
class TrabalhoAoFundo;

class QuantizaProcesso : public Processo {
public:
  explicit QuantizaProcesso(ArquivoVolumetrico* arquivo = nullptr);
  // Waits for an end still being made on its thread.
  ~QuantizaProcesso() override;

  void setArquivo(ArquivoVolumetrico* arquivo);
  // Prepares the copy named nome (the file's quantiza) and starts the process, named
  // "Quantização". False, after a message box, when there is no file or the copy cannot be
  // prepared; false also when the scheduler is full (the copy's writing is then ended again;
  // the copy object stays with the caller, as after a successful start). Out of memory while
  // preparing reaches the caller as ExcecaoMemoriaInsuficiente.
  bool iniciaQuantizacao(Quantizador* q, const char* nome);
  // The quantisation reached its end (every trace, or a failure), not cancelled.
  bool isConcluido() const;
  // The quantisation failed: a trace, or the closing of the copy.
  bool isErro() const;

  // A block of traces; after the last one, or a failed one, the copy is ended on a thread of its
  // own (synced and put in place off the window's loop), and the process ends once it is.
  void executaPasso() override;
  // Ends the copy's writing (once), then the process. Never throws: a copy that cannot be
  // closed is reported in a message box and marks the quantisation as failed. While the copy
  // is being closed on its thread, it does not wait: the step that finds that done ends the
  // process. Deleting the process waits for that thread.
  void termina() override;
  // Also the file's threads.
  void pausa() override;
  void continua() override;
  // The file's traces done / traces to quantise.
  double getProgresso() override;
  // The file it quantises.
  bool usa(const Item* objeto) const override;

private:
  // Takes the end the thread made: the message on failure, then the process ends.
  void concluiFim();

  std::unique_ptr<TrabalhoAoFundo> fim;
  std::string detalheFim;
  ArquivoVolumetrico* arquivo;
  bool concluido = false;
  bool erro = false;
  bool quantizando = false; // the file holds an open quantisation that termina must end
};

#endif
