// Helpers of the process tests: a process that counts its steps and can be told to end, throw
// or run an action at a given step; an observer that records the states it was told of; and
// a recorder of the message boxes shown.
#ifndef APOIOPROCESSO_H
#define APOIOPROCESSO_H

#include "ExcecaoBase.h"
#include "Observador.h"
#include "Processo.h"
#include "Relogio.h"
#include "kel.h"
#include "mensagem.h"
#include "processos.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class ProcessoTeste : public Processo {
public:
  int passos = 0;
  int terminaNoPasso = -1;      // termina() after this step
  int lancaNoPasso = -1;        // throws ExcecaoBase("passo falhou") at this step
  bool lancaPadrao = false;     // the throw is a std::runtime_error instead
  // Runs at every step, before the rest, which reads the process: an action must not end a
  // process whose owner deletes it when it ends (terminaNoPasso does that as the step's last act).
  std::function<void(ProcessoTeste&)> acao;
  int* destruidos = nullptr;    // counts destructions

  ~ProcessoTeste() override
  {
    if (destruidos != nullptr)
      ++*destruidos;
  }

  void executaPasso() override
  {
    ++passos;
    if (acao)
      acao(*this);
    if (passos == lancaNoPasso) {
      if (lancaPadrao)
        throw std::runtime_error("falha fora da familia");
      throw ExcecaoBase("passo falhou");
    }
    if (passos == terminaNoPasso)
      termina();
  }

  // Ends the process without telling the scheduler or the observers.
  void encerraPorFora() { setEstado(ENCERRADO); }
};

class Vigia : public Observador {
public:
  std::vector<int> estados;
  std::function<void(Processo*)> aoNotificar;

  void atualiza(Observavel* origem, Aviso* aviso) override
  {
    EXPECT_EQ(aviso, nullptr);
    Processo* p = static_cast<Processo*>(origem);
    estados.push_back(p->getEstado());
    if (aoNotificar)
      aoNotificar(p);
  }
};

// Passes of the scheduler until the process ends (at most 10000); answers how many were given,
// and in uteis (when given) those in which the process's step did more than wait. Between passes
// this thread sleeps, as the toolkit's loop does, while every running process only waits for a
// date less than a second away (work going on on threads of their own), or a millisecond while
// they wait for a worker to wake the loop (no date).
inline int rodaAteOFim(Processo& p, int* uteis = nullptr)
{
  int passes = 0;
  if (uteis != nullptr)
    *uteis = 0;
  while (p.getEstado() != Processo::ENCERRADO && passes < 10000) {
    processos_executa_passo();
    ++passes;
    if (uteis != nullptr && !p.soAguardou())
      ++*uteis;
    int64_t prazo = Processo::SEM_PRAZO;
    if (p.getEstado() != Processo::ENCERRADO && processos_aguardam(&prazo)) {
      const int64_t falta = prazo == Processo::SEM_PRAZO ? 1 : prazo - Relogio::agoraMs();
      if (falta > 0 && falta <= 1000)
        std::this_thread::sleep_for(std::chrono::milliseconds(falta));
    }
  }
  return passes;
}

// Lets go of every process the scheduler still holds.
inline void esvaziaProcessos()
{
  while (processos_numero() > 0)
    processos_remove_indice(0);
  // With the table empty this only lets the scheduler's wake-up timer go, which would outlive
  // the toolkit's close.
  processos_finaliza();
}

// A gate a thread waits at until it is opened, within a bound (a loop that never lets it be
// opened must not hang the test).
class Portao {
public:
  // Whether it was opened within the bound.
  bool espera()
  {
    std::unique_lock<std::mutex> l(trava);
    return mudou.wait_for(l, std::chrono::seconds(20), [&] { return aberto; });
  }
  void abre()
  {
    std::lock_guard<std::mutex> l(trava);
    aberto = true;
    mudou.notify_all();
  }

private:
  std::mutex trava;
  std::condition_variable mudou;
  bool aberto = false;
};

// The scheduler as the toolkit's idle function, watched from other threads: how many calls the
// loop made and what the last one answered (KEL_RESULT_WAIT: the loop then sleeps until an
// event or a wake-up).
struct IdleVigiado {
  static inline std::atomic<int> chamadas{0};
  static inline std::atomic<int> ultimaResposta{0};
  static int idle()
  {
    const int r = processos_idle_cb();
    ultimaResposta = r;
    ++chamadas;
    return r;
  }
  // On a thread of the test: waits (within a bound) until the loop, after its call number
  // depois, answered that it has nothing to do; whether it did.
  static bool esperaDormir(const std::atomic<int>& depois, const std::atomic<bool>& desiste)
  {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!desiste && std::chrono::steady_clock::now() < limite) {
      const int d = depois.load();
      if (d >= 0 && chamadas.load() > d && ultimaResposta.load() == KEL_RESULT_WAIT)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
};

// A thread asleep in the default main context as the toolkit's loop sleeps, with no source that
// could end the wait but a bound: only a wake-up (processos_desperta) ends it sooner. Made before
// the wake-up is due; pending wake-ups are taken first. Not with the toolkit open (its sources
// end waits of their own).
class SonoNoContexto {
public:
  SonoNoContexto()
  {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }
  // Whether a wake-up ended the wait (rather than the bound of 20 s).
  bool despertado()
  {
    bool esgotado = false;
    const guint id = g_timeout_add_seconds(
        20,
        [](gpointer d) -> gboolean {
          *static_cast<bool*>(d) = true;
          return G_SOURCE_REMOVE;
        },
        &esgotado);
    g_main_context_iteration(nullptr, TRUE);
    if (!esgotado)
      g_source_remove(id);
    return !esgotado;
  }
};

// A bound on a run of the toolkit's loop: once it has passed, the dialog is hidden, which ends
// KelMainLoop, and esgotado says so.
class LimiteDoLaco {
public:
  LimiteDoLaco(KelElement* dialogo, int segundos)
      : dialogo(dialogo), id(g_timeout_add_seconds(static_cast<guint>(segundos), &LimiteDoLaco::esgota, this))
  {
  }
  ~LimiteDoLaco()
  {
    if (!esgotado)
      g_source_remove(id);
  }
  bool esgotado = false;

private:
  static gboolean esgota(gpointer dados)
  {
    LimiteDoLaco* l = static_cast<LimiteDoLaco*>(dados);
    l->esgotado = true;
    KelHide(l->dialogo);
    return G_SOURCE_REMOVE;
  }
  KelElement* dialogo;
  guint id;
};

// The toolkit open with a small dialog on the screen, the scheduler as its idle function, watched
// (IdleVigiado): what a test of a run in the toolkit's real loop starts with. fecha, once the
// test has let its processes go, leaves the toolkit as it was.
struct LacoDeTeste {
  KelElement* dialogo = nullptr;

  // False without an X display.
  bool abre()
  {
    if (KelOpen() != 0)
      return false;
    dialogo = KelDialog(KelVbox(KelFill(), nullptr));
    KelStoreAttribute(dialogo, "RASTERSIZE", "200x100");
    if (KelShowAt(dialogo, KEL_POS_CENTER, KEL_POS_CENTER) != 0)
      return false;
    processos_inicia();
    KelSetFunction("kel-idle", KelToCallback(IdleVigiado::idle));
    return true;
  }
  void fecha()
  {
    esvaziaProcessos();
    KelSetFunction("kel-idle", nullptr);
    KelDestroy(dialogo);
    KelClose();
  }
};

// The toolkit's loop run while some work is held at a gate: once retida says the hold began, an
// event reaches the loop (a timeout that notes the loop's calls of the idle function); once the
// loop, after that event, answered that it has nothing to do (it then sleeps), the gate opens from
// another thread, so that nothing but the work's end can wake the loop afterwards. The loop runs
// until the dialog is hidden, or for 60 s at the most.
struct LacoRetido {
  int resultado = -1;        // KelMainLoop's
  int chamadasNoEvento = -1; // the loop's idle calls when the event came; -1: it never came
  bool dormiu = false;       // the loop slept after the event
  bool esgotado = false;     // the bound ended the loop, not the work

  LacoRetido(KelElement* dialogo, const std::atomic<bool>& retida, Portao& portao, guint intervaloMs)
  {
    std::atomic<int> chamadas{-1};
    struct Evento {
      std::atomic<int>* chamadas;
      const std::atomic<bool>* retida;
    } evento{&chamadas, &retida};
    const guint idEvento = g_timeout_add(
        intervaloMs,
        [](gpointer d) -> gboolean {
          Evento* e = static_cast<Evento*>(d);
          if (!e->retida->load())
            return G_SOURCE_CONTINUE;
          e->chamadas->store(IdleVigiado::chamadas.load());
          return G_SOURCE_REMOVE;
        },
        &evento);
    std::atomic<bool> sono{false}, encerrar{false};
    std::thread abridor([&] {
      sono = IdleVigiado::esperaDormir(chamadas, encerrar);
      portao.abre();
    });
    {
      LimiteDoLaco limite(dialogo, 60);
      resultado = KelMainLoop();
      esgotado = limite.esgotado;
    }
    encerrar = true;
    abridor.join();
    if (chamadas.load() < 0)
      g_source_remove(idEvento);
    chamadasNoEvento = chamadas.load();
    dormiu = sono;
  }
};

// Records every message box while it lives.
class GravadorMensagens {
public:
  GravadorMensagens() { anterior = defineTratadorMensagem(&GravadorMensagens::grava); }
  ~GravadorMensagens()
  {
    defineTratadorMensagem(anterior);
    lista().clear();
  }
  static std::vector<std::pair<std::string, std::string>>& lista()
  {
    static std::vector<std::pair<std::string, std::string>> l;
    return l;
  }

private:
  static void grava(const char* titulo, const char* texto) { lista().emplace_back(titulo, texto); }
  TratadorMensagem anterior;
};

#endif
