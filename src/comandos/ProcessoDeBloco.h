// A process whose work is a block of traces (BlocoTracos) run by threads between the loop's
// steps: the steps only keep count, the progress is the traces done, and "Pausa", "Continua" and
// the stop go to the block's threads. A kind sets the block's work up (bloco, tracos) and says
// what a short count means and how its product is handed over; the step catches a piece's
// failure and keeps its reason, and every step, and the end, hands the product over once the
// process has ended.
#ifndef PROCESSODEBLOCO_H
#define PROCESSODEBLOCO_H

#include "BlocoTracos.h"
#include "ProcessoComFimAoFundo.h"

#include <cstdint>
#include <string>

class ProcessoDeBloco : public ProcessoComFimAoFundo {
public:
  // The step of the base, then the hand-over.
  void executaPasso() override;
  void termina() override;

protected:
  ProcessoDeBloco(const char* tituloFimFalho, const char* textoFimFalho);

  // The block's step: false once every trace is done (completo) or a piece failed (falha holds
  // the reason: the exception's message, or motivoIncompleto when the block ended short).
  bool passoDoTrabalho() override;
  double progressoDoTrabalho() override;
  void pausaTrabalho() override;
  void continuaTrabalho() override;
  void paraTrabalho() override;

  // Why the block ended before its traces without a piece failing.
  virtual std::string motivoIncompleto() = 0;
  // On the loop after each step and at the end; the kind acts once the process has ended.
  virtual void entrega() = 0;

  BlocoTracos bloco;
  // The traces the block does.
  int64_t tracos = 0;
  // Set on the loop before the end starts: the reason of a failure, or every trace done.
  std::string falha;
  bool completo = false;
};

#endif
