// A background process that asks a well to refresh its data when the user requests it, or in
// automatic mode every so many seconds, and keeps when it last checked and when a check last
// found new data (seconds of the calendar clock). Between checks its steps only wait, so the
// loop sleeps until the next automatic check (or until a request wakes it).
#ifndef ATUALIZACAOPOCO_H
#define ATUALIZACAOPOCO_H

#include "Processo.h"

#include <cstdint>

class Poco;

class AtualizacaoPoco : public Processo {
public:
  // No well, automatic mode off, interval 0, both times 0, no request.
  AtualizacaoPoco();
  // The well, automatic mode on every 60 seconds, both times 0, no request.
  explicit AtualizacaoPoco(Poco* poco);

  void setPoco(Poco* poco);
  void configura(bool automatico, int intervalo);
  // Each output may be null and is then skipped.
  void getConfiguracao(Poco** poco, bool* automatico, int* intervalo) const;
  void getHorarios(int64_t* ultimaVerificacao, int64_t* ultimaAtualizacao) const;
  // The next step checks, whatever the mode; wakes the loop.
  void solicitaAtualizacao();
  // Checks now: asks the well to refresh, records the times, notifies the observers. An
  // exception of the well passes on (the scheduler then ends the process). Nothing without a
  // well.
  void verifica();

  // Without a well, nothing; a request is served first, else an automatic check that is due;
  // otherwise the step only waits (no notification).
  void executaPasso() override;

private:
  Poco* poco;
  bool automatico;
  int intervalo;
  int64_t ultimaVerificacao;
  int64_t ultimaAtualizacao;
  bool forcar;
};

#endif
