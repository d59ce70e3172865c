// Wall-clock time in seconds, read from a monotonic clock.
#ifndef STOPWATCH_H
#define STOPWATCH_H

class Stopwatch {
public:
  // Running from now.
  Stopwatch();
  // Runs again from now; answers the new start.
  double restart();
  // Running: the time since the start; stopped: the time frozen by stop or pause.
  double elapsed() const;
  // Running: the time since the last lap (or the start), and a new lap begins; stopped: 0.
  double lap();
  // Freezes the elapsed time and answers it.
  double stop();
  // Freezes a running stopwatch, or runs a stopped one on from its frozen time; answers
  // whether it now runs.
  bool pause();
  double getStart() const;
  bool isRunning() const;

  // Every stopwatch reads this clock: seconds from the source when one is set, else the
  // monotonic clock.
  static double now();
  // A source of seconds in place of the monotonic clock (null gives it back), so that what
  // depends on elapsed time can be driven step by step.
  static void setTimeSource(double (*source)());
  // Busy-waits until the clock has advanced by the seconds.
  static void delay(double seconds);

private:
  bool running;
  double start;
  double frozen;
  double lapStart;
};

#endif
