/*
 * Keeps the message as one heap string owned by the object, with a null pointer standing for no
 * message. Allocation never throws, so running out of memory while an error is being reported
 * costs text and does not raise a second exception.
 */
#include "ExcecaoBase.h"

#include <cstring>
#include <new>

namespace {

char* copiaTexto(const char* texto)
{
  if (texto == nullptr || texto[0] == '\0')
    return nullptr;
  size_t n = std::strlen(texto);
  char* copia = new (std::nothrow) char[n + 1];
  if (copia != nullptr)
    std::memcpy(copia, texto, n + 1);
  return copia;
}

} // namespace

ExcecaoBase::ExcecaoBase() : mensagem(nullptr) {}

ExcecaoBase::ExcecaoBase(const char* texto) : mensagem(copiaTexto(texto)) {}

ExcecaoBase::ExcecaoBase(const ExcecaoBase& outra) : mensagem(copiaTexto(outra.mensagem)) {}

ExcecaoBase& ExcecaoBase::operator=(const ExcecaoBase& outra)
{
  if (this != &outra)
    setMensagem(outra.mensagem);
  return *this;
}

ExcecaoBase::~ExcecaoBase()
{
  delete[] mensagem;
}

const char* ExcecaoBase::getMensagem() const
{
  return mensagem != nullptr ? mensagem : "";
}

bool ExcecaoBase::setMensagem(const char* texto)
{
  // Copied before the old buffer is freed, so the text may point into the current message. When
  // the copy fails, the old message is dropped all the same.
  char* nova = copiaTexto(texto);
  delete[] mensagem;
  mensagem = nova;
  return nova != nullptr || texto == nullptr || texto[0] == '\0';
}

bool ExcecaoBase::acrescentaMensagem(const char* texto)
{
  if (texto == nullptr || texto[0] == '\0')
    return true;
  if (mensagem == nullptr) {
    mensagem = copiaTexto(texto);
    return mensagem != nullptr;
  }
  size_t n1 = std::strlen(mensagem);
  size_t n2 = std::strlen(texto);
  char* nova = new (std::nothrow) char[n1 + n2 + 1];
  if (nova == nullptr)
    return false; // the old message stays
  std::memcpy(nova, mensagem, n1);
  // The extra byte carries the terminator along: "ab" and "cd" fill 5 bytes. The old buffer is
  // freed only afterwards, so a message can be appended to itself.
  std::memcpy(nova + n1, texto, n2 + 1);
  delete[] mensagem;
  mensagem = nova;
  return true;
}

bool ExcecaoBase::acrescentaMensagemSistema(int erro)
{
  if (mensagem != nullptr)
    acrescentaMensagem("\n\n");
  acrescentaMensagem("Mensagem do sistema operacional:\n");
  acrescentaMensagem("\"");
  acrescentaMensagem(std::strerror(erro));
  acrescentaMensagem("\"");
  return true;
}
