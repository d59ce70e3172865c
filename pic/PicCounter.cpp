/*
 * Hands out shared slots and turns step counts into per-mille calls to the one installed callback.
 * A begin joins the first slot that is free or has no pass under way, so nested operations can
 * share one id. Only a slot's first begin and last end report -1 and 1001.
 */
#include "PicCounter.h"

namespace {

struct Slot {
  int total;
  int current;
  int users;
  const char *text;
};

Slot slots[PIC_COUNTER_SLOTS];
PicCounterCallback installed = nullptr;
void *userData = nullptr;

bool valid(int id) { return id >= 0 && id < PIC_COUNTER_SLOTS; }

} // namespace

PicCounterCallback picCounterSetCallback(void *user, PicCounterCallback callback) {
  PicCounterCallback previous = installed;
  installed = callback;
  if (user) userData = user;
  return previous;
}

int picCounterBegin(const char *text) {
  if (!installed) return -1;
  for (int id = 0; id < PIC_COUNTER_SLOTS; id++) {
    Slot &s = slots[id];
    if (s.users == 0 || s.current == 0) {
      if (++s.users == 1) installed(id, userData, text, -1);
      return id;
    }
  }
  return -1;
}

void picCounterEnd(int id) {
  if (!valid(id) || !installed) return;
  Slot &s = slots[id];
  if (s.users <= 1) {
    if (s.users == 1) installed(id, userData, nullptr, 1001);
    s = Slot{};
  } else {
    s.users--;
  }
}

void picCounterSetTotal(int id, int total, const char *text) {
  if (!valid(id) || !installed || slots[id].users == 0) return;
  slots[id].text = text;
  slots[id].total = total;
  slots[id].current = 0;
}

int picCounterStep(int id) {
  if (!valid(id) || !installed) return 1;
  Slot &s = slots[id];
  if (s.users == 0 || s.total <= 0) return 1;
  const char *text = s.current == 0 ? s.text : nullptr;
  s.current++;
  int permille = static_cast<int>(static_cast<double>(s.current) * 1000.0 / s.total);
  // With a total of 4 the steps report 250, 500, 750 and 1000; the wrap to 0 then lets a new pass
  // send the text again.
  if (s.current >= s.total) s.current = 0;
  return installed(id, userData, text, permille);
}
