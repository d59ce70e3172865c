/*
 * Keeps a process's state, name and wait date, and gives the defaults that kinds of process
 * override. inicia enters the object in the scheduler's table, pausa and continua switch its
 * state, and termina or the destructor takes it out. Except in setEstado, a state is written
 * before the observers are notified, so they read the new one.
 */
#include "Processo.h"

#include "ExcecaoBase.h"
#include "kel.h"
#include "kelcore.h"
#include "tabelaDeProcessos.h"

#include <cstdio>
#include <cstring>

namespace {

const char NOME_PADRAO[] = "<sem_nome>";

} // namespace

Processo::Processo() : Processo(0) {}

Processo::Processo(int v) : valor(v), estado(PRONTO), aguardando(false), prazo(SEM_PRAZO)
{
  std::memcpy(nome, NOME_PADRAO, sizeof NOME_PADRAO);
}

Processo::~Processo()
{
  processos_remove(this);
}

bool Processo::inicia()
{
  // Registered first: a process the scheduler refused must not show itself running.
  if (!processos_adiciona(this))
    return false;
  estado = EXECUTANDO;
  // A wait declared by a step of an earlier run must not count for this one.
  aguardando = false;
  notificaObservadores(nullptr);
  KelIdleWake();
  return true;
}

void Processo::getNomeCom(const char* complemento, char* destino) const
{
  if (destino == nullptr)
    return;
  // A full name (1023 bytes) and the separator still fit, so the cut that matters is
  // kelCopyText's.
  char texto[2 * TAMANHO_NOME];
  std::snprintf(texto, sizeof texto, "%s - %s", nome, complemento != nullptr ? complemento : "");
  kelCopyText(destino, TAMANHO_NOME, texto);
}

void Processo::iniciaOuLanca()
{
  if (!inicia())
    throw ExcecaoBase("A tabela de processos está cheia: o processo não foi iniciado.");
}

void Processo::executaPasso()
{
  estado = EXECUTANDO;
  notificaObservadores(nullptr);
}

void Processo::termina()
{
  estado = ENCERRADO;
  processos_remove(this);
  // Nothing may touch the object after this call, since an observer may have deleted it.
  notificaObservadores(nullptr);
}

void Processo::pausa()
{
  if (estado != EXECUTANDO)
    return;
  estado = SUSPENSO;
  notificaObservadores(nullptr);
}

void Processo::continua()
{
  // The state is tested first, so only a suspended process is registered; if the table refuses it,
  // it stays SUSPENSO and nobody is notified.
  if (estado != SUSPENSO || !processos_adiciona(this))
    return;
  estado = EXECUTANDO;
  aguardando = false;
  notificaObservadores(nullptr);
  KelIdleWake();
}

void Processo::cancela()
{
  // The call is virtual, so a kind that overrides termina gets its own ending here.
  termina();
}

void Processo::interrompe() {}

void Processo::encerraSaidas() {}

void Processo::getNome(char* destino) const
{
  if (destino != nullptr)
    std::memcpy(destino, nome, std::strlen(nome) + 1);
}

double Processo::getProgresso()
{
  return 0.0;
}

void Processo::setNome(const char* texto)
{
  if (texto == nullptr)
    texto = "";
  size_t n = std::strlen(texto);
  if (n > TAMANHO_NOME - 1) {
    // If a two-byte character fills bytes 1022 and 1023 of a longer text, n starts at 1023, on its
    // second byte, and backs off to 1022, dropping the character whole.
    n = TAMANHO_NOME - 1;
    // Not inside a UTF-8 sequence: back off over continuation bytes to the character's start.
    while (n > 0 && (static_cast<unsigned char>(texto[n]) & 0xC0) == 0x80)
      --n;
  }
  std::memcpy(nome, texto, n);
  nome[n] = '\0';
}

int Processo::getEstado() const
{
  return estado;
}

int Processo::getValor() const
{
  return valor;
}

const char* Processo::getTextoEstado(int e)
{
  switch (e) {
  case PRONTO:
    return "PRONTO";
  case EXECUTANDO:
    return "EXECUTANDO";
  case SUSPENSO:
    return "SUSPENSO";
  case ENCERRADO:
    return "ENCERRADO";
  default:
    return "";
  }
}

bool Processo::soAguardou() const
{
  return aguardando;
}

int64_t Processo::getPrazo() const
{
  return prazo;
}

void Processo::aguardaAte(int64_t p)
{
  aguardando = true;
  prazo = p;
}

void Processo::setEstado(int e)
{
  estado = e;
}

bool Processo::usa(const Item*) const
{
  return false;
}

bool Processo::gravaArquivos() const
{
  return true;
}

bool Processo::atualizaProdutos(bool)
{
  return false;
}

void Processo::entregaProdutos(std::vector<Item*>*) {}

void Processo::soltaProdutos(std::vector<Item*>*) {}

bool Processo::isDeQuemObserva() const
{
  return false;
}
