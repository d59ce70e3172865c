// The program's clocks: a monotonic one in milliseconds for what waits a period (the players of
// slices, the scheduler's wake-ups) and the calendar one in whole seconds (the well update's
// times). Tests replace either source to drive time by hand.
#ifndef RELOGIO_H
#define RELOGIO_H

#include <cstdint>

class Relogio {
public:
  typedef int64_t (*Fonte)();

  // Milliseconds from an arbitrary origin, never going back (not the processor time).
  static int64_t agoraMs();
  // Seconds of the calendar clock (time()).
  static int64_t agoraSegundos();

  // Replace a source; null restores the system's clock.
  static void defineFonteMs(Fonte fonte);
  static void defineFonteSegundos(Fonte fonte);
};

#endif
