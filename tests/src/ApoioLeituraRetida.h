// A reading followed as a process (a load, a project's opening) held where the test wants it, and
// the loop's own pulse, to see that the windows go on answering meanwhile.
#ifndef APOIO_LEITURA_RETIDA_H
#define APOIO_LEITURA_RETIDA_H

#include "LeituraAcompanhada.h"

#include <glib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// While it lives, every reading started then waits at its first read once aPartirDe bytes were
// read (1: at every read after the first) until solta.
class RetencaoDaLeitura : public LeituraAcompanhada::Observador {
public:
  explicit RetencaoDaLeitura(int64_t aPartirDe = 1) : aPartirDe(aPartirDe)
  {
    LeituraAcompanhada::setObservadorPadrao(this);
  }
  ~RetencaoDaLeitura() override
  {
    solta();
    LeituraAcompanhada::setObservadorPadrao(nullptr);
  }
  void antesDeLer(int64_t lidos) override
  {
    maisLidos = std::max<int64_t>(maisLidos, lidos);
    if (lidos < aPartirDe)
      return;
    std::unique_lock<std::mutex> l(trava);
    retida = !solto;
    mudou.wait(l, [this] { return solto; });
  }
  void solta()
  {
    std::lock_guard<std::mutex> l(trava);
    solto = true;
    mudou.notify_all();
  }

  // The most bytes read before a read (the end's read too: a reading to the end sees the whole).
  std::atomic<int64_t> maisLidos{0};
  // A reading has come to its threshold and waits there (until solta). A test waits for this,
  // not for a time: a loaded machine may take long to read up to the threshold.
  std::atomic<bool> retida{false};

private:
  const int64_t aPartirDe;
  std::mutex trava;
  std::condition_variable mudou;
  bool solto = false;
};

// A GLib timeout of the loop, counting its calls while it lives.
struct Pulso {
  int n = 0;
  guint id;
  Pulso()
  {
    id = g_timeout_add(1, [](gpointer p) -> gboolean {
      ++static_cast<Pulso*>(p)->n;
      return G_SOURCE_CONTINUE;
    }, this);
  }
  ~Pulso() { g_source_remove(id); }
};

#endif
