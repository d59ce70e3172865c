/*
 * Each clock reads a replaceable source function when one is set and the system otherwise; both
 * pointers are plain globals without a lock, so set them before other threads read the clocks.
 */
#include "Relogio.h"

#include <chrono>
#include <ctime>

namespace {

Relogio::Fonte fonteMs = nullptr;
Relogio::Fonte fonteSegundos = nullptr;

} // namespace

int64_t Relogio::agoraMs()
{
  if (fonteMs != nullptr)
    return fonteMs();
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t Relogio::agoraSegundos()
{
  if (fonteSegundos != nullptr)
    return fonteSegundos();
  return static_cast<int64_t>(std::time(nullptr));
}

void Relogio::defineFonteMs(Fonte fonte)
{
  fonteMs = fonte;
}

void Relogio::defineFonteSegundos(Fonte fonte)
{
  fonteSegundos = fonte;
}
