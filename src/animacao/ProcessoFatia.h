// What the slice players (animation and comparison) share: the slice they drive, the direction
// of play, and the period of their frames on the monotonic clock. A frame is due once the
// period has passed since the last one; a step before that only waits, telling the scheduler
// until when, so that the loop sleeps between frames.
//
// The slice belongs to the project, which may delete it while the player runs (the project is
// closed, the slice or its volume removed): the player then lets go of it and its next step ends
// the process quietly.
#ifndef PROCESSOFATIA_H
#define PROCESSOFATIA_H

#include "Processo.h"

#include <cstdint>
#include <memory>

class Fatia;

class ProcessoFatia : public Processo {
public:
  // 1 forwards, -1 backwards; any other value counts as 1.
  void setDirecao(int direcao);
  // The period in milliseconds (a negative one counts as 0).
  void setPeriodo(int periodo);
  // "<process name> - <slice name>", cut at a whole character to the buffer.
  void getNome(char* nome) const override;

  // The remainder of a by n in 0 .. n - 1, for negative dividends too (n > 0).
  static int64_t restoPositivo(int64_t a, int64_t n);

protected:
  // No slice, forwards, a period of 0.
  ProcessoFatia();

  void defineFatia(Fatia* fatia);
  // The slice, or null when there is none or it has been deleted since.
  Fatia* getFatia();
  // Stores the slice, plays forwards, counts the period from now and starts the process; a
  // scheduler whose table is full refuses it and ExcecaoBase says so.
  void iniciaCom(Fatia* fatia);
  // The start of a step: whether it can go on. Without a slice the process ends and ExcecaoBase
  // (with no message) tells the scheduler; a slice deleted since ends it without a message.
  bool exigeFatia();
  // Whether a frame is due now; if so the next one is counted from now, otherwise the step is
  // marked as only waiting until it is due.
  bool quadroDevido();

  int direcao;
  int periodo;
  float periodoTicks;
  int64_t ultimoTick;

private:
  Fatia* fatia;
  std::weak_ptr<bool> vidaFatia;
  bool fatiaPerdida; // it was deleted under the player
};

#endif
