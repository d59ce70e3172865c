#include "processos.h"

#include "ExcecaoBase.h"
#include "Processo.h"
#include "kel.h"
#include "mensagem.h"

#include <exception>
#include <string>

namespace {

Processo* tabela[PROCESSOS_MAXIMO];
int numero = 0;

bool emPasso = false;       // a pass is under way
bool passoRecusado = false; // a pass was asked for during it

int indiceDe(const Processo* p)
{
  for (int i = 0; i < numero; ++i)
    if (tabela[i] == p)
      return i;
  return -1;
}

bool algumExecutando()
{
  for (int i = 0; i < numero; ++i)
    if (tabela[i]->getEstado() == Processo::EXECUTANDO)
      return true;
  return false;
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
  while (numero > 0) {
    Processo* p = tabela[0];
    processos_remove_indice(0);
    delete p;
  }
}

int processos_numero()
{
  return numero;
}

Processo* processos_processo(int indice)
{
  return indice >= 0 && indice < numero ? tabela[indice] : nullptr;
}

bool processos_adiciona(Processo* p)
{
  if (p == nullptr)
    return false;
  if (indiceDe(p) >= 0)
    return true;
  if (numero >= PROCESSOS_MAXIMO)
    return false;
  tabela[numero++] = p;
  return true;
}

bool processos_remove(Processo* p)
{
  return processos_remove_indice(indiceDe(p));
}

bool processos_remove_indice(int indice)
{
  if (indice < 0 || indice >= numero)
    return false;
  for (int i = indice; i + 1 < numero; ++i)
    tabela[i] = tabela[i + 1];
  tabela[--numero] = nullptr;
  return true;
}

int processos_executa_passo()
{
  if (emPasso) {
    passoRecusado = true;
    return 0;
  }
  emPasso = true;
  int passos = 0;
  int i = 0;
  while (i < numero) {
    Processo* p = tabela[i];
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
    if (!falhou)
      continue;
    mostraMensagem("Erro na execucao de Processo.", mensagem.c_str());
    // The message box may have run events that ended or deleted the process: it is looked up
    // again, and ended only if it is still registered.
    if (indiceDe(p) >= 0) {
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

int processos_idle_cb()
{
  if (emPasso) {
    passoRecusado = true;
    return KEL_RESULT_WAIT;
  }
  const int passos = processos_executa_passo();
  return passos > 0 || algumExecutando() ? KEL_RESULT_DEFAULT : KEL_RESULT_WAIT;
}
