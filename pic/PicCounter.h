// Progress counters: up to 10 slots reported to one installed callback. Per-mille is -1 at the
// start of an operation, 0 to 1000 during a pass and 1001 at the end.
#pragma once

// Answers nonzero to go on, 0 to stop.
typedef int (*PicCounterCallback)(int id, void *user, const char *text, int permille);

constexpr int PIC_COUNTER_SLOTS = 10;

PicCounterCallback picCounterSetCallback(void *user, PicCounterCallback callback);
int picCounterBegin(const char *text); // counter id, or -1
void picCounterEnd(int id);
void picCounterSetTotal(int id, int total, const char *text);
int picCounterStep(int id); // the callback's answer; nonzero (go on) when nothing is installed
