// The background process that writes a one-byte copy of a volume file of reals through a
// quantiser, on threads that its steps follow, then ends the copy on a worker. The volume file
// does the work (ArquivoVolumetrico::quantiza, quantizaProximosTracos, terminaQuantizacao); its
// reading must be open on the grid to copy before the process starts, and its owner ends that
// reading once the process has ended.
//
// The process owns neither the file, nor the copy, nor the quantiser. When it has ended by
// itself, isConcluido is true; isErro then tells a failed quantisation (a trace that could not
// be read, quantised or written, or a copy that could not be closed) from a successful one.
// Every error is also shown in a message box.
#ifndef QUANTIZAPROCESSO_H
#define QUANTIZAPROCESSO_H

#include "ProcessoComFimAoFundo.h"

#include <string>

class ArquivoVolumetrico;
class Quantizador;

class QuantizaProcesso : public ProcessoComFimAoFundo {
public:
  explicit QuantizaProcesso(ArquivoVolumetrico* arquivo = nullptr);

  void setArquivo(ArquivoVolumetrico* arquivo);
  // Prepares the copy named nome (the file's quantiza) and starts the process, named
  // "Quantização". False, after a message box, when there is no file or the copy cannot be
  // prepared; false also when the scheduler is full (the copy's writing is then ended again;
  // the copy object stays with the caller, as after a successful start). Out of memory while
  // preparing reaches the caller as ExcecaoMemoriaInsuficiente.
  bool iniciaQuantizacao(Quantizador* q, const char* nome);
  // The copy's folder, opened and held when the output was checked
  // (ArquivosDeSaida::prendePasta), that iniciaQuantizacao hands to the copy
  // (ArquivosDeSaida::entregaPasta): the copy is written into that folder whatever its path
  // leads to by then. The caller's descriptor, kept open until iniciaQuantizacao returned; -1:
  // none.
  void setPastaSaida(int descritor);
  // The quantisation reached its end (every trace, or a failure), not cancelled.
  bool isConcluido() const;
  // The quantisation failed: a trace, or the closing of the copy ("Erro na finalização do
  // processo de quantização", followed by the reason, said in a message box).
  bool isErro() const;
  // The file it quantises.
  bool usa(const Item* objeto) const override;
  // Once concluded, the file's reading ended (the copy is whole only then) and, without an
  // error, the copy.
  void entregaProdutos(std::vector<Item*>* itens) override;
  // The copy, unless handed over.
  void soltaProdutos(std::vector<Item*>* itens) override;

protected:
  // A block of traces; false after the last one, or a failed one (said in a message box).
  bool passoDoTrabalho() override;
  // Ends the copy's writing (once a run): the copy kept when whole, given up otherwise.
  bool fimDoTrabalho(std::string* causa) override;
  // The file's traces done / traces to quantise.
  double progressoDoTrabalho() override;
  // The file's threads.
  void pausaTrabalho() override;
  void continuaTrabalho() override;
  void paraTrabalho() override;

private:
  ArquivoVolumetrico* arquivo;
  bool concluido = false;
  bool erro = false;
  bool quantizando = false; // the file holds an open quantisation that the end must end
  // The copy was handed over or let go: it is no longer the process's to give.
  bool copiaDada = false;
  int pastaSaida = -1; // setPastaSaida's, not owned
};

#endif
