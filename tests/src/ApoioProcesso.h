// Helpers of the process tests: a process that counts its steps and can be told to end, throw
// or run an action at a given step; an observer that records the states it was told of; and
// a recorder of the message boxes shown.
#ifndef APOIOPROCESSO_H
#define APOIOPROCESSO_H

#include "ExcecaoBase.h"
#include "Observador.h"
#include "Processo.h"
#include "Relogio.h"
#include "mensagem.h"
#include "processos.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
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

// Passes of the scheduler until the process ends (at most 10000); answers how many were given.
// Between passes this thread sleeps, as the toolkit's loop does, while every running process
// only waits for a date less than a second away (work going on on threads of their own).
inline int rodaAteOFim(Processo& p)
{
  int passes = 0;
  while (p.getEstado() != Processo::ENCERRADO && passes < 10000) {
    processos_executa_passo();
    ++passes;
    int64_t prazo = Processo::SEM_PRAZO;
    if (p.getEstado() != Processo::ENCERRADO && processos_aguardam(&prazo) && prazo != Processo::SEM_PRAZO) {
      const int64_t falta = prazo - Relogio::agoraMs();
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
