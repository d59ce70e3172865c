/*
 * Measures seconds as differences between readings of now(), which a replaceable source can
 * supply. While running, elapsed time is derived from the start; once stopped, the frozen value is
 * answered.
 */
#include "Stopwatch.h"

#include <chrono>

namespace {

double (*timeSource)() = nullptr;

} // namespace

// The lap start copies the start, which works because start is declared, and so initialised,
// first.
Stopwatch::Stopwatch() : running(true), start(now()), frozen(0.0), lapStart(start) {}

double Stopwatch::restart()
{
  running = true;
  start = lapStart = now();
  return start;
}

double Stopwatch::elapsed() const
{
  return running ? now() - start : frozen;
}

double Stopwatch::lap()
{
  if (!running)
    return 0.0;
  const double t = now();
  const double d = t - lapStart;
  lapStart = t;
  return d;
}

double Stopwatch::stop()
{
  if (running) {
    running = false;
    frozen = now() - start;
  }
  return frozen;
}

bool Stopwatch::pause()
{
  if (running) {
    running = false;
    frozen = now() - start;
  } else {
    running = true;
    // Moving the start leaves the pause out: frozen at 3 and resumed at 10, it becomes 7, so
    // elapsed goes on from 3.
    start = now() - frozen;
  }
  return running;
}

double Stopwatch::getStart() const
{
  return start;
}

bool Stopwatch::isRunning() const
{
  return running;
}

void Stopwatch::setTimeSource(double (*source)())
{
  timeSource = source;
}

double Stopwatch::now()
{
  if (timeSource)
    return timeSource();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Stopwatch::delay(double seconds)
{
  const double end = now() + seconds;
  while (now() < end) {
  }
}
