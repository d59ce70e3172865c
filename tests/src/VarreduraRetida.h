// A SEG-Y geometry scan's own thread held before it reads anything, as a large file or a slow
// disk holds it, until the test lets it go (at most a minute).
#ifndef VARREDURARETIDA_H
#define VARREDURARETIDA_H

#include "ObservadorVarredura.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

class VarreduraRetida : public ObservadorVarredura {
public:
  ~VarreduraRetida() override { solta(); }
  void solta()
  {
    {
      std::lock_guard<std::mutex> l(trava);
      liberada = true;
    }
    mudou.notify_all();
  }
  void antesDaVarredura() override
  {
    std::unique_lock<std::mutex> l(trava);
    mudou.wait_for(l, std::chrono::minutes(1), [this] { return liberada; });
  }

private:
  std::mutex trava;
  std::condition_variable mudou;
  bool liberada = false;
};

#endif
