#include "processos.h"

#include "ExcecaoBase.h"
#include "Processo.h"
#include "Relogio.h"
#include "kel.h"
#include "mensagem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

namespace {

bool emPasso = false;       // a pass is under way
bool passoRecusado = false; // a pass was asked for during it
int passosUteis = 0;        // steps of the last pass that did more than wait
PassoMaisLongo maisLongo;   // the longest step since it was cleared

// What the thread said of the step it is in: each thread's own, so that a worker's note (the
// stepped geometry scan's thread keeps count of its own blocks of traces) names that worker's
// work and never the step the loop is giving.
thread_local const char* etapaAtual = nullptr;
thread_local bool emPassoNestaThread = false;
thread_local bool aguardaTrabalho = false;
thread_local int64_t prazoTrabalho = Processo::SEM_PRAZO;

struct Tarefa {
  const char* nome;
  TarefaDoLaco funcao;
  void* dados;
};
Tarefa tarefas[PROCESSOS_MAXIMO];
int numeroTarefas = 0;
bool emTarefas = false; // the tasks are being called

// The longest step so far is this one when it took longer.
void notaDuracao(std::chrono::steady_clock::time_point inicio, const char* nome)
{
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
  if (ms > maisLongo.ms) {
    maisLongo.ms = ms;
    maisLongo.processo = nome;
    maisLongo.etapa = etapaAtual != nullptr ? etapaAtual : "passo";
  }
}

const char NOME_DESPERTADOR[] = "processos_despertador";
const char ACAO_DESPERTADOR[] = "processos_desperta_cb";

// The one-shot timer's tick: the loop, asleep since every process only waited, is woken once.
int desperta(KelElement* relogio)
{
  KelSetAttribute(relogio, "RUN", "NO");
  KelIdleWake();
  return KEL_RESULT_DEFAULT;
}

// Arms the one-shot timer to wake the loop in ms milliseconds. It is found by its handle name
// on every call, since the toolkit forgets names and functions when it is closed and reopened.
// False when no timer can be had (the toolkit is not open).
bool armaDespertador(int64_t ms)
{
  KelSetFunction(ACAO_DESPERTADOR, KelToCallback(desperta));
  KelElement* relogio = KelGetHandle(NOME_DESPERTADOR);
  if (relogio == nullptr) {
    relogio = KelTimer();
    if (relogio == nullptr)
      return false;
    KelSetHandleName(NOME_DESPERTADOR, relogio);
    KelSetAttribute(relogio, "ACTION_CB", ACAO_DESPERTADOR);
  }
  const int64_t limite = 24 * 3600 * 1000; // a tick a day at the least: GLib takes 32-bit delays
  char tempo[32];
  std::snprintf(tempo, sizeof tempo, "%lld", static_cast<long long>(ms < 1 ? 1 : ms > limite ? limite : ms));
  KelStoreAttribute(relogio, "TIME", tempo);
  KelSetAttribute(relogio, "RUN", "YES");
  return true;
}

} // namespace

void processos_inicia()
{
  KelSetFunction("kel-idle", KelToCallback(processos_idle_cb));
}

void processos_finaliza()
{
  // Each entry is let go before its process is deleted, so that the table shrinks even if a
  // destructor did not reach the scheduler.
  while (processos_numero() > 0) {
    Processo* p = processos_processo(0);
    processos_remove_indice(0);
    delete p;
  }
  if (KelElement* relogio = KelGetHandle(NOME_DESPERTADOR)) {
    KelSetAttribute(relogio, "RUN", "NO");
    KelDestroy(relogio);
  }
}

Processo* processos_usando(const Item* objeto)
{
  for (int i = 0; objeto != nullptr && i < processos_numero(); ++i) {
    Processo* p = processos_processo(i);
    if (p->getEstado() != Processo::ENCERRADO && p->usa(objeto))
      return p;
  }
  return nullptr;
}

int processos_executa_passo()
{
  if (emPasso) {
    passoRecusado = true;
    return 0;
  }
  emPasso = true;
  int passos = 0;
  passosUteis = 0;
  int i = 0;
  while (i < processos_numero()) {
    Processo* p = processos_processo(i);
    const int estado = p->getEstado();
    if (estado == Processo::ENCERRADO) {
      processos_remove_indice(i);
      continue;
    }
    ++i;
    if (estado != Processo::EXECUTANDO)
      continue;

    ++passos;
    bool falhou = true;
    std::string mensagem;
    p->aguardando = false;
    // The name is taken before the step, which may end and delete the process.
    char nome[Processo::TAMANHO_NOME];
    p->getNome(nome);
    etapaAtual = nullptr;
    aguardaTrabalho = false;
    emPassoNestaThread = true;
    const auto inicio = std::chrono::steady_clock::now();
    try {
      p->executaPasso();
      falhou = false;
    } catch (const ExcecaoBase& e) {
      mensagem = e.getMensagem();
    } catch (const std::exception& e) {
      // Not the program's own kind, but it must not reach the toolkit's loop either.
      mensagem = e.what();
    } catch (...) {
      mensagem = "Erro desconhecido.";
    }
    emPassoNestaThread = false;
    notaDuracao(inicio, nome);
    // A process no longer registered (it ended, perhaps deleted by an observer) is not read.
    const bool registrado = processos_contem(p);
    if (!falhou && registrado && aguardaTrabalho) {
      // Its threads wake the loop when they are done: until then only their progress is due.
      p->prazo = p->aguardando && p->prazo < prazoTrabalho ? p->prazo : prazoTrabalho;
      p->aguardando = true;
    }
    if (falhou || !registrado || !p->aguardando)
      ++passosUteis;
    if (!falhou)
      continue;
    mostraMensagem("Erro na execucao de Processo.", mensagem.c_str());
    // The message box may have run events that ended or deleted the process: it is looked up
    // again, and ended only if it is still registered.
    if (processos_contem(p)) {
      p->setEstado(Processo::ENCERRADO);
      processos_remove(p);
      p->notificaObservadores(nullptr);
    }
    // The next entry was at i + 1 when the step began and may now sit at i: it gets its step
    // at the next pass, as if this pass had gone on after the failed process.
  }
  emPasso = false;
  if (passoRecusado) {
    // A refused pass told the loop there was nothing to do; the loop is woken so that the
    // processes still running are not left waiting for an event.
    passoRecusado = false;
    KelIdleWake();
  }
  return passos;
}

PassoMaisLongo processos_passo_mais_longo()
{
  return maisLongo;
}

void processos_zera_passo_mais_longo()
{
  maisLongo = PassoMaisLongo();
}

void processos_nota_etapa(const char* etapa)
{
  etapaAtual = etapa;
}

bool processos_em_passo()
{
  return emPassoNestaThread;
}

void processos_aguarda_trabalho(int64_t prazo)
{
  if (!emPassoNestaThread)
    return;
  prazoTrabalho = aguardaTrabalho && prazoTrabalho < prazo ? prazoTrabalho : prazo;
  aguardaTrabalho = true;
}

void processos_desperta()
{
  KelIdleWake();
}

void processos_interrompe()
{
  for (int i = 0; i < processos_numero(); ++i)
    processos_processo(i)->interrompe();
}

void processos_encerra_saidas()
{
  for (int i = 0; i < processos_numero(); ++i)
    processos_processo(i)->encerraSaidas();
}

bool processos_aguardam(int64_t* prazo)
{
  int64_t primeiro = Processo::SEM_PRAZO;
  for (int i = 0; i < processos_numero(); ++i) {
    const Processo* p = processos_processo(i);
    if (p->getEstado() != Processo::EXECUTANDO)
      continue;
    if (!p->soAguardou())
      return false;
    if (p->getPrazo() < primeiro)
      primeiro = p->getPrazo();
  }
  if (prazo != nullptr)
    *prazo = primeiro;
  return true;
}

bool processos_adiciona_tarefa(const char* nome, TarefaDoLaco tarefa, void* dados)
{
  for (int i = 0; i < numeroTarefas; ++i)
    if (tarefas[i].funcao == tarefa && tarefas[i].dados == dados)
      return true;
  if (tarefa == nullptr || numeroTarefas >= PROCESSOS_MAXIMO)
    return false;
  tarefas[numeroTarefas++] = {nome, tarefa, dados};
  return true;
}

void processos_remove_tarefa(TarefaDoLaco tarefa, void* dados)
{
  for (int i = 0; i < numeroTarefas; ++i)
    if (tarefas[i].funcao == tarefa && tarefas[i].dados == dados) {
      for (int k = i; k + 1 < numeroTarefas; ++k)
        tarefas[k] = tarefas[k + 1];
      --numeroTarefas;
      return;
    }
}

int64_t processos_executa_tarefas()
{
  int64_t primeiro = Processo::SEM_PRAZO;
  // A task that runs a loop of its own (a message) does not have the tasks called inside it.
  if (emTarefas)
    return primeiro;
  struct Em {
    Em() { emTarefas = true; }
    ~Em() { emTarefas = false; }
  } em;
  // A task may remove itself (or another) when called: the table is walked from a copy.
  Tarefa copia[PROCESSOS_MAXIMO];
  const int n = numeroTarefas;
  std::copy(tarefas, tarefas + n, copia);
  for (int i = 0; i < n; ++i) {
    bool ainda = false;
    for (int k = 0; k < numeroTarefas && !ainda; ++k)
      ainda = tarefas[k].funcao == copia[i].funcao && tarefas[k].dados == copia[i].dados;
    if (!ainda)
      continue;
    etapaAtual = nullptr;
    const auto inicio = std::chrono::steady_clock::now();
    const int64_t prazo = copia[i].funcao(copia[i].dados);
    notaDuracao(inicio, copia[i].nome);
    primeiro = std::min(primeiro, prazo);
  }
  return primeiro;
}

int processos_idle_cb()
{
  if (emPasso) {
    passoRecusado = true;
    // Between two steps (a failed step's message on the screen) the loop's own work goes on: the
    // tasks are no process, and a step that runs no longer holds the objects they read.
    if (emPassoNestaThread || emTarefas)
      return KEL_RESULT_WAIT;
    const int64_t prazo = processos_executa_tarefas();
    if (prazo == Processo::SEM_PRAZO)
      return KEL_RESULT_WAIT;
    const int64_t falta = prazo - Relogio::agoraMs();
    return falta > 0 && armaDespertador(falta) ? KEL_RESULT_WAIT : KEL_RESULT_DEFAULT;
  }
  processos_executa_passo();
  const int64_t prazoTarefas = processos_executa_tarefas();
  int64_t prazo = Processo::SEM_PRAZO;
  if (passosUteis > 0 || !processos_aguardam(&prazo))
    return KEL_RESULT_DEFAULT;
  prazo = std::min(prazo, prazoTarefas);
  if (prazo == Processo::SEM_PRAZO)
    return KEL_RESULT_WAIT;
  // Something is due: the loop sleeps only when a timer will wake it in time.
  const int64_t falta = prazo - Relogio::agoraMs();
  return falta > 0 && armaDespertador(falta) ? KEL_RESULT_WAIT : KEL_RESULT_DEFAULT;
}
